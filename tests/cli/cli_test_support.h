#pragma once
// Running the command line in the test's own process (RunCommandLine with
// string streams) or as the real program, and the small fixtures both need.

#include <QRgb>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct CliRun {
  int status = 0;
  std::string out;
  std::string err;
};

// RunCommandLine({"tilequill", args...}) with its output captured.
CliRun RunCli(const std::vector<std::string>& args);

// The built tilequill binary, started through `env -u DISPLAY -u
// QT_QPA_PLATFORM` so that no display can be found.
CliRun RunBinary(const std::vector<std::string>& args);

// Bytes that differ from neighbour to neighbour, seeded so each table gets
// its own; values limited to below `bound`.
std::vector<std::uint8_t> PatternBytes(std::size_t size, unsigned seed, unsigned bound = 256);

// The files in a folder, by name, sorted.
std::vector<std::string> FolderNames(const std::string& folder);

// Colour `index` of the built-in master palette, as a picture pixel.
QRgb MasterRgb(int index);
