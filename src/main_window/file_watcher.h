#pragma once
// Follows the files the document's tables are bound to. When another program
// changes one, a table without unsaved changes reloads it at once (one undo
// step); a table with unsaved changes asks first. The document's own saves
// are not changes, and a file that disappears is left alone. A file has at
// most one box up at a time (a question or a failed reload); changes of it
// while its box is up are looked at once the box has closed.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

class ScreenDocument;
struct DocumentChange;

class FileWatcher : public QObject {
  Q_OBJECT

 public:
  explicit FileWatcher(ScreenDocument& doc, QObject* parent = nullptr);

  // Bursts of changes within this time are taken once.
  static constexpr int kSettleMs = 200;

  // Looks at every bound file now, as the timer would.
  void CheckNow();

 private:
  // What a file looked like when last seen: a change of any of these is a change.
  struct Signature {
    bool exists = false;
    long long inode = 0;
    long long size = 0;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const Signature& o) const {
      return exists == o.exists && inode == o.inode && size == o.size && mtimeNs == o.mtimeNs &&
             ctimeNs == o.ctimeNs;
    }
  };
  static Signature SignatureOf(const std::string& path);

  void Rewatch();
  void Rewatch(const std::vector<std::string>& bound);
  void OnBindingsChanged(const DocumentChange& change);
  void OnWrote(const QString& path);
  void OnEvent();
  // Takes every change of path since it was last seen, one after the other.
  void Follow(const std::string& path);
  void HandleChange(const std::string& path);

  ScreenDocument& doc_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
  std::map<std::string, Signature> seen_;  // every bound file, as last seen
  std::set<std::string> boxOpen_;          // files whose question or error box is up
};
