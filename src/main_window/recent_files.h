#pragma once
// The files opened last, newest first, kept between runs: every file loaded
// through the File menu, dropped on the window or named on the command line
// that the extension rule of the editor can open again.

#include <QString>
#include <QStringList>

namespace recent_files {

constexpr int kMaxFiles = 10;

// Newest first, whole paths.
QStringList List();
// Puts path first (a repeat moves up); the oldest beyond kMaxFiles go.
void Note(const QString& path);
void Remove(const QString& path);
void Clear();
// True for the extensions the editor opens files by (.nat, .chr, .png, ...).
bool OpensByExtension(const QString& path);

}  // namespace recent_files
