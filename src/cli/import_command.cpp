#include "cli/import_command.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "cli/cli_support.h"
#include "formats/picture_file.h"
#include "formats/screen_files.h"
#include "import/import_picture.h"
#include "screen_data/palette.h"
#include "screen_data/raw_file.h"

int RunImport(const ImportRequest& request, std::ostream& out, std::ostream& err) {
  const std::string& picture = request.picture;
  const std::vector<std::string> outputs = {request.stem + ".chr", request.stem + ".nam", request.stem + ".pal"};
  std::vector<std::string> inputs = {picture};
  if (request.master) inputs.push_back(*request.master);
  if (int status = RefuseOverwritingInputs(err, outputs, inputs); status != 0) return status;

  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> argb;
  if (raw_file::Result r = ReadPicture(picture, &w, &h, &argb); !r) return FileError(err, picture, r.reason);
  MasterColours master = BuiltInMasterColours();
  if (request.master) {
    if (raw_file::Result r = ReadMasterPalette(*request.master, master); !r) {
      return FileError(err, *request.master, r.reason);
    }
  }

  const tq_import::ImportResult result = tq_import::ImportPicture(w, h, argb.data(), master, request.maxTiles);
  if (!result.ok) return FileError(err, picture, result.error);
  if (request.exact && !result.exact) {
    out << tq_import::ImportReport(result) << '\n';
    FileError(err, picture, "can't be shown exactly (--exact); nothing written");
    return 3;
  }

  const ScreenBytes tables = tq_import::ImportedTables(result);
  std::array<std::uint8_t, kScreenFileBytes> screen{};
  std::copy(tables.names.begin(), tables.names.end(), screen.begin());
  std::copy(tables.attributes.begin(), tables.attributes.end(), screen.begin() + tables.names.size());

  // All three files are written beside their targets before any is put in
  // place: a disk that fills up on the second leaves no new first one next
  // to the old others. Whatever was prepared goes when the writes go out of
  // scope.
  const struct {
    const std::string& path;
    const std::uint8_t* bytes;
    std::size_t size;
  } files[] = {{outputs[0], tables.chr.data(), tables.chr.size()},
               {outputs[1], screen.data(), screen.size()},
               {outputs[2], tables.palette.data(), tables.palette.size()}};
  raw_file::PreparedWrite writes[3];
  for (std::size_t i = 0; i < 3; ++i) {
    if (auto r = writes[i].Prepare(files[i].path, files[i].bytes, files[i].size); !r) {
      return FileError(err, files[i].path, r.reason);
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (auto r = writes[i].Commit(); !r) return FileError(err, files[i].path, r.reason);
  }
  out << tq_import::ImportReport(result) << '\n';
  return 0;
}
