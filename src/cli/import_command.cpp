#include "cli/import_command.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "formats/picture_file.h"
#include "import/import_picture.h"
#include "screen_data/palette.h"
#include "screen_data/raw_file.h"

namespace {

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Say(std::ostream& err, const std::string& path, const std::string& reason) {
  std::string words = reason;
  const std::string prefix = BaseName(path) + ": ";
  if (words.compare(0, prefix.size(), prefix) == 0) words.erase(0, prefix.size());
  err << "tilequill: " << path << ": " << words << '\n';
  return 1;
}

}  // namespace

int RunImport(const std::string& picture, int maxTiles, bool exact, const std::string& stem,
              std::ostream& out, std::ostream& err) {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> argb;
  if (raw_file::Result r = ReadPicture(picture, &w, &h, &argb); !r) return Say(err, picture, r.reason);

  const tq_import::ImportResult result =
      tq_import::ImportPicture(w, h, argb.data(), BuiltInMasterColours(), maxTiles);
  if (!result.ok) return Say(err, picture, result.error);
  out << tq_import::ImportReport(result) << '\n';
  if (exact && !result.exact) {
    Say(err, picture, "can't be shown exactly (--exact); nothing written");
    return 3;
  }

  std::array<std::uint8_t, 1024> screen{};
  std::copy(result.names.begin(), result.names.end(), screen.begin());
  std::copy(result.attributes.begin(), result.attributes.end(), screen.begin() + result.names.size());
  std::array<std::uint8_t, 32> palette{};
  std::copy(result.background.begin(), result.background.end(), palette.begin());

  const struct {
    std::string path;
    const std::uint8_t* bytes;
    std::size_t size;
  } files[] = {{stem + ".chr", result.chr.data(), result.chr.size()},
               {stem + ".nam", screen.data(), screen.size()},
               {stem + ".pal", palette.data(), palette.size()}};
  for (const auto& f : files) {
    if (auto res = raw_file::WriteWhole(f.path, f.bytes, f.size); !res) return Say(err, f.path, res.reason);
  }
  return 0;
}
