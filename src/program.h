#pragma once
// The program's name and version, as the window title, the About box and
// `--version` show them. The version comes from the build (CMake's project
// version), so one number is changed in one place.

#ifndef TILEQUILL_VERSION
#error "TILEQUILL_VERSION comes from the build"
#endif

inline constexpr char kProgramVersion[] = TILEQUILL_VERSION;
// "Tilequill v 0.50.0"
inline constexpr char kProgramTitle[] = "Tilequill v " TILEQUILL_VERSION;
// "tilequill 0.50.0"
inline constexpr char kVersionLine[] = "tilequill " TILEQUILL_VERSION;
