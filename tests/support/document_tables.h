#pragma once
// The GUI tests' document. Tests set up the state they start from through its
// public operations, as the windows do; these read it back.

#include "document/screen_document.h"

// Made by the test program's main, alive for every test.
ScreenDocument& TestDocument();

inline const clsPatTable& PatTable() { return TestDocument().patterns(); }
inline const clsNameTable& NameTable() { return TestDocument().names(); }
inline const clsAttTable& AttTable() { return TestDocument().attributes(); }
inline const clsPalette& Palette() { return TestDocument().palette(); }

// Back to the state of a fresh start: zero tables, no files, no history.
inline void ResetSharedTables() { TestDocument().Clear(); }
inline void SetTestGreyscale(int flag) { TestDocument().setGreyscale(flag == 1); }
