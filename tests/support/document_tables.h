#pragma once
// The GUI tests' document, and direct access to its tables so a test can set
// up the state it starts from without going through the history.

#include "document/screen_document.h"

struct DocumentTestAccess {
  static clsNameTable& names(ScreenDocument& d) { return d.names_; }
  static clsAttTable& attributes(ScreenDocument& d) { return d.attributes_; }
  static clsPatTable& patterns(ScreenDocument& d) { return d.patterns_; }
  static clsPalette& palette(ScreenDocument& d) { return d.palette_; }
  // Back to the state of a fresh start: zero tables, no files, no history.
  static void Reset(ScreenDocument& d) {
    d.history_.clear();
    d.names_ = clsNameTable{};
    d.attributes_ = clsAttTable{};
    d.patterns_ = clsPatTable{};
    d.palette_ = clsPalette{};
    d.master_ = BuiltInMasterColours();
    d.look_ = ColourLook{&d.master_, false};
    d.bindings_ = {};
    d.saved_ = TableSnapshot{};
    d.modified_ = {};
    d.anyModified_ = false;
    d.gestureOpen_ = false;
  }
  // Points a table at a file without reading it.
  static void SetPath(ScreenDocument& d, TableKind kind, const std::string& path) {
    auto bindings = d.bindings_;
    bindings[static_cast<int>(kind)].path = path;
    d.ApplyBindings(bindings);
  }
  // After a test changed tables directly: what is there now counts as saved.
  static void MarkSaved(ScreenDocument& d) {
    d.SetSavedState(kAllTables);
    d.UpdateModified();
  }
};

// Made by the test program's main, alive for every test.
ScreenDocument& TestDocument();

inline clsPatTable& PatTable() { return DocumentTestAccess::patterns(TestDocument()); }
inline clsNameTable& NameTable() { return DocumentTestAccess::names(TestDocument()); }
inline clsAttTable& AttTable() { return DocumentTestAccess::attributes(TestDocument()); }
inline clsPalette& Palette() { return DocumentTestAccess::palette(TestDocument()); }

inline void ResetSharedTables() { DocumentTestAccess::Reset(TestDocument()); }
inline void SetTestGreyscale(int flag) { TestDocument().setGreyscale(flag == 1); }
