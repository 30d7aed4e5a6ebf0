#pragma once
// The command-line commands: render, import, export, --help, --version.
// They run without a display and without widgets.

// Runs the command that argv names and returns its exit status, or -1 when
// argv names no command (no arguments, or files for the editor to open).
int RunCommandLine(int argc, char** argv);
