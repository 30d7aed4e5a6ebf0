#include "screen_data/att_table.h"

#include "screen_data/raw_file.h"

bool clsAttTable::Load(const std::string& newfilename) {
  filename = newfilename;
  return raw_file::ReadPrefix(filename, bytes_);
}

bool clsAttTable::Save() { return raw_file::WritePrefix(filename, bytes_); }
