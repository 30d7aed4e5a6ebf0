#pragma once
// CLEAN-UP: the pattern table's clean-ups a command runs for that run only,
// as the editor's Edit > Tiles items do.

#include <vector>

#include "cli/options.h"
#include "scene/scene.h"

namespace cli {

// The command's own options, then --remove-duplicates, --remove-unused and --pack.
std::vector<OptionKind> WithCleanupOptions(std::vector<OptionKind> own);
// Whether any clean-up is asked for.
bool WantsCleanup(const Parsed& p);
// The clean-ups asked for, always in the same order whatever the order given.
void CleanUp(const Parsed& p, Scene& scene);

}  // namespace cli
