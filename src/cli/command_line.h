#pragma once
// The command-line commands: render, import, export, --help, --version.
// They run without a display and without widgets.

#include <iosfwd>

// Runs the command that argv names and returns its exit status, or -1 when
// argv names no command (no arguments, or files for the editor to open).
// Exit statuses: 0 done, 1 a file that can't be read or written or has bad
// content, 2 a usage error, 3 an --exact import that can't be exact.
int RunCommandLine(int argc, char** argv);
// The same, printing to out and err instead of standard output and error.
int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err);
