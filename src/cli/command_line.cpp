#include "cli/command_line.h"

int RunCommandLine(int, char**) { return -1; }
