#pragma once
// What the commands share: how a file's failure is told, where an output
// goes, and the refusal to write over a file the command reads.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "screen_data/raw_file.h"

// The output name that stands for standard output.
inline constexpr char kStandardOutput[] = "-";

// "tilequill: FILE: reason" on err, FILE as the user wrote it; returns 1.
// The readers' reasons start with the base name, which the full name replaces.
int FileError(std::ostream& err, const std::string& path, const std::string& reason);

// The whole new content of path, through a temporary file and a rename; for
// "-", the bytes on out instead.
raw_file::Result WriteOutput(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                             std::ostream& out);

// 0 when no output is one of the inputs (the same file by device and inode,
// however it is named or linked). Otherwise 1, after saying
// "tilequill: OUTPUT: the output would overwrite an input" of the first such
// output, as given.
int RefuseOverwritingInputs(std::ostream& err, const std::vector<std::string>& outputs,
                            const std::vector<std::string>& inputs);
