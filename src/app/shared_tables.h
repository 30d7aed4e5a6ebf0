#pragma once
// The one process-wide instance of each table, created zero-filled on first
// use. Every window and renderer reaches the tables through these.

#include "screen_data/att_table.h"
#include "screen_data/name_table.h"
#include "screen_data/palette.h"
#include "screen_data/pat_table.h"

clsPatTable& PatTable();
clsNameTable& NameTable();
clsAttTable& AttTable();
clsPalette& Palette();

// Puts every shared table and the greyscale flag back to their start-up state.
void ResetSharedTables();
