#pragma once
// The emphasis sets of a 1,536-byte master palette: eight sets of 64 RGB
// triples, set e for PPUMASK emphasis bits e (red in bit 0). Plain C++.

#include <memory>
#include <string>

#include "scene/nes_view.h"

// The sets of the master palette file at path; null for a 192-byte file, or
// any file that can't be read as one of 1,536 bytes (ReadMasterPalette says
// why such a file is no master palette).
std::shared_ptr<const EmphasisSets> ReadEmphasisSets(const std::string& path);
