#pragma once
// A project of one screen in memory, and its text as the project file
// writes it, for the tests of one key of the file each.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/project_file.h"

inline ProjectFile OneScreenProject() {
  ProjectFile p;
  p.patterns = {"", 0, std::vector<std::uint8_t>(4096, 0)};
  p.sprites = p.patterns;
  p.palette = {"", 0, std::vector<std::uint8_t>(32, 0)};
  p.screens = {{{"/p/r.nam", 0, {}}, {"/p/r.nam", 960, {}}}};
  return p;
}

// The text of p saved as /p/p.tilequill.
inline std::string ProjectText(const ProjectFile& p) {
  std::string text;
  EXPECT_TRUE(WriteProjectText(p, "/p/p.tilequill", &text).ok);
  return text;
}
