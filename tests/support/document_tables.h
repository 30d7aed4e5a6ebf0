#pragma once
// The GUI tests' document. Tests set up the state they start from through its
// public operations, as the windows do; these read it back.

#include <QString>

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

// --- Whole tables at once, each call one step of the history (none when no
// byte changes), so a test that fills a table is not thousands of steps.

// The shown screen's tables and the shared ones, as their files would hold them.
inline ScreenBytes TablesNow() {
  ScreenBytes tables;
  tables.names = NameTable().bytes();
  tables.attributes = AttTable().bytes();
  tables.chr = PatTable().chrBytes();
  tables.palette = Palette().bytes();
  return tables;
}

// Changes a copy of the tables with edit(ScreenBytes&) and puts back the
// ones `which` (TableBit()s) names.
template <typename Edit>
void EditTables(unsigned which, Edit edit) {
  ScreenBytes tables = TablesNow();
  edit(tables);
  TestDocument().ReplaceTables(tables, which, QStringLiteral("Set Up"));
}

// Every byte of a table from byteAt(offset).
template <typename ByteAt>
void SetNameBytes(ByteAt byteAt) {
  EditTables(TableBit(TableKind::NameTable), [&](ScreenBytes& t) {
    for (std::size_t i = 0; i < t.names.size(); ++i) {
      t.names[i] = static_cast<std::uint8_t>(byteAt(static_cast<int>(i)));
    }
  });
}
template <typename ByteAt>
void SetAttributeBytes(ByteAt byteAt) {
  EditTables(TableBit(TableKind::AttributeTable), [&](ScreenBytes& t) {
    for (std::size_t i = 0; i < t.attributes.size(); ++i) {
      t.attributes[i] = static_cast<std::uint8_t>(byteAt(static_cast<int>(i)));
    }
  });
}
template <typename ByteAt>
void SetPaletteBytes(ByteAt byteAt) {
  EditTables(TableBit(TableKind::Palette), [&](ScreenBytes& t) {
    for (std::size_t i = 0; i < t.palette.size(); ++i) {
      t.palette[i] = static_cast<std::uint8_t>(byteAt(static_cast<int>(i)));
    }
  });
}

// The pattern table after edit(clsPatTable&) changed a copy of it by pixels.
template <typename Edit>
void EditPatterns(Edit edit) {
  clsPatTable patterns = PatTable();
  edit(patterns);
  EditTables(TableBit(TableKind::PatternTable), [&](ScreenBytes& t) { t.chr = patterns.chrBytes(); });
}
