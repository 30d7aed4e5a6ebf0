#include <gtest/gtest.h>

#include "cli/command_line.h"
