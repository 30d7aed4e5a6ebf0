/*
 * Turns one or more pictures into the files of an import: a pattern table, a name and attribute
 * file for each screen, a palette and, unless there is exactly one screen, a project that ties
 * them together. RunImport reads and checks its inputs first, then hands the pixels to
 * ImportPictures and builds each output in memory as an Output. The disk is written only at the
 * end, so an error before that point leaves existing files as they were. ImportProject names the
 * files RunImport writes, so the two must agree on file names and on the layout inside a screen
 * file.
 */
#include "cli/import_command.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include "cli/cli_support.h"
#include "formats/picture_file.h"
#include "formats/project_file.h"
#include "formats/screen_files.h"
#include "import/import_picture.h"
#include "render/canvas.h"
#include "screen_data/palette.h"
#include "screen_data/raw_file.h"

namespace {

struct Output {
  std::string path;
  std::vector<std::uint8_t> bytes;
};

// The project that lists the written files: the map of the import's
// screens, every table in its file.
ProjectFile ImportProject(const tq_import::ImportResult& result, const std::vector<std::string>& screenFiles,
                          const std::string& stem, const std::optional<std::string>& master) {
  ProjectFile project;
  project.width = result.mapWidth;
  project.height = result.mapHeight;
  project.patterns.file = AbsoluteFileName(stem + ".chr");
  // The sprite table has no file among the outputs, so it is held inline as zeros of full table
  // size.
  project.sprites.bytes.assign(kPatternTableBytes, 0);
  project.palette.file = AbsoluteFileName(stem + ".pal");
  if (master) project.masterPalette = AbsoluteFileName(*master);
  for (const std::string& file : screenFiles) {
    ProjectScreen screen;
    screen.names.file = AbsoluteFileName(file);
    // One file serves both tables: the names come first and the attributes start at
    // kNameTableBytes. RunImport joins them in that order.
    screen.attributes.file = screen.names.file;
    screen.attributes.offset = kNameTableBytes;
    project.screens.push_back(screen);
  }
  return project;
}

}  // namespace

int RunImport(const ImportRequest& request, std::ostream& out, std::ostream& err) {
  std::vector<std::string> inputs = request.pictures;
  if (request.master) inputs.push_back(*request.master);
  if (request.palette) inputs.push_back(*request.palette);

  // Each picture is read, and its screens counted, before anything else.
  struct Read {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;
  };
  // Sized once and then left alone, because the views made below hold pointers into these pixel
  // buffers until the error map is done.
  std::vector<Read> read(request.pictures.size());
  int screens = 0;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::string& picture = request.pictures[i];
    if (raw_file::Result r = ReadPicture(picture, &read[i].w, &read[i].h, &read[i].argb); !r) {
      return FileError(err, picture, r.reason);
    }
    int across = 0, down = 0;
    tq_import::ScreensOfPicture(read[i].w, read[i].h, &across, &down);
    screens += across * down;
  }
  // Screens are counted across and down, so two pictures of 2 by 2 screens need a row of 8. A
  // single picture skips this check.
  if (read.size() > 1 && screens > kMaxMapSide) {
    return FileError(err, request.pictures.back(),
                     "the pictures make " + std::to_string(screens) +
                         " screens; several pictures make a map one row high, of at most " +
                         std::to_string(kMaxMapSide));
  }
  const bool oneScreen = screens == 1;

  std::vector<std::string> screenFiles;
  if (oneScreen) {
    screenFiles.push_back(request.stem + ".nam");
  } else {
    // With the stem "map" and three screens the outputs are map.chr, map-0.nam, map-1.nam,
    // map-2.nam, map.pal and map.tilequill. A lone screen gets map.nam and no project.
    for (int s = 0; s < screens; ++s) screenFiles.push_back(request.stem + "-" + std::to_string(s) + ".nam");
  }
  std::vector<std::string> outputs = {request.stem + ".chr"};
  outputs.insert(outputs.end(), screenFiles.begin(), screenFiles.end());
  outputs.push_back(request.stem + ".pal");
  if (!oneScreen) outputs.push_back(request.stem + ".tilequill");
  if (request.errorMap) outputs.push_back(*request.errorMap);
  // Has to see every path that is later added to files, so a new kind of output must be listed in
  // outputs too.
  if (int status = RefuseOverwritingInputs(err, outputs, inputs); status != 0) return status;

  MasterColours master = BuiltInMasterColours();
  if (request.master) {
    if (raw_file::Result r = ReadMasterPalette(*request.master, master); !r) {
      return FileError(err, *request.master, r.reason);
    }
  }
  tq_import::ImportOptions options;
  options.maxTiles = request.maxTiles;
  options.background = request.background;
  if (request.palette) {
    std::uint64_t size = 0;
    if (raw_file::Result r = raw_file::FileSize(*request.palette, &size); !r) return FileError(err, *request.palette, r.reason);
    // The size must match exactly; otherwise a longer file would pass, with only its first
    // kPaletteBytes read.
    if (size != kPaletteBytes) {
      return FileError(err, *request.palette,
                       "a palette is " + std::to_string(kPaletteBytes) + " bytes, not " + std::to_string(size));
    }
    std::uint64_t got = 0;
    if (raw_file::Result r = raw_file::ReadAt(*request.palette, 0, options.palette.data(), kPaletteBytes, &got); !r) {
      return FileError(err, *request.palette, r.reason);
    }
    options.fixedPalette = true;
  }

  std::vector<tq_import::PictureView> views;
  for (const Read& r : read) views.push_back({r.w, r.h, r.argb.data()});
  const tq_import::ImportResult result = tq_import::ImportPictures(views, master, options);
  // The error covers the import as a whole but is reported under the first picture's name.
  if (!result.ok) return FileError(err, request.pictures.front(), result.error);
  // The report still goes to out, to show how the import turned out, while the refusal goes to
  // err. Status 3 replaces whatever FileError returns.
  if (request.exact && !result.exact) {
    out << tq_import::ImportReport(result) << '\n';
    const std::string what = request.palette ? "can't be shown exactly in " + *request.palette + " (--exact)"
                                             : std::string("can't be shown exactly (--exact)");
    FileError(err, request.pictures.size() == 1 ? request.pictures.front() : std::string("the pictures"),
              what + "; nothing written");
    return 3;
  }

  const ScreenBytes tables = tq_import::ImportedTables(result);
  std::vector<Output> files;
  files.push_back({outputs[0], std::vector<std::uint8_t>(tables.chr.begin(), tables.chr.end())});
  // Relies on the import making as many screens, in the same order, as were counted from the
  // picture sizes.
  for (std::size_t s = 0; s < screenFiles.size(); ++s) {
    const tq_import::ImportedScreen& screen = result.screens[s];
    std::vector<std::uint8_t> bytes(screen.names.begin(), screen.names.end());
    bytes.insert(bytes.end(), screen.attributes.begin(), screen.attributes.end());
    files.push_back({screenFiles[s], std::move(bytes)});
  }
  files.push_back({request.stem + ".pal", std::vector<std::uint8_t>(tables.palette.begin(), tables.palette.end())});
  if (!oneScreen) {
    std::string text;
    const std::string projectPath = request.stem + ".tilequill";
    if (raw_file::Result r = WriteProjectText(ImportProject(result, screenFiles, request.stem, request.master),
                                              AbsoluteFileName(projectPath), &text);
        !r) {
      return FileError(err, projectPath, r.reason);
    }
    files.push_back({projectPath, std::vector<std::uint8_t>(text.begin(), text.end())});
  }
  if (request.errorMap) {
    // Index 0 picks the first picture, the only one mapped even when several are imported.
    const std::vector<std::uint8_t> grey = tq_import::ImportErrorMap(result, views, 0, master);
    // At least 1 by 1, even for a picture with no pixels, where the loops below do nothing.
    Canvas canvas(std::max(1, read[0].w), std::max(1, read[0].h));
    for (int y = 0; y < read[0].h; ++y) {
      for (int x = 0; x < read[0].w; ++x) {
        // Rows follow each other without gaps: in a picture 256 wide, x 3 and y 2 is entry 2 * 256
        // + 3 = 515. The cast makes the product a size_t rather than an int.
        const int g = grey[static_cast<std::size_t>(y) * read[0].w + x];
        canvas.SetPixel(x, y, RGBColour(g, g, g));
      }
    }
    std::vector<std::uint8_t> png;
    if (raw_file::Result r = CanvasPng(canvas, 1, &png); !r) return FileError(err, *request.errorMap, r.reason);
    files.push_back({*request.errorMap, std::move(png)});
  }

  // Every file is written beside its target before any is put in place: a
  // disk that fills up on the second leaves no new first one next to the
  // old others. Whatever was prepared goes when the writes go out of scope.
  std::vector<raw_file::PreparedWrite> writes(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (auto r = writes[i].Prepare(files[i].path, files[i].bytes.data(), files[i].bytes.size()); !r) {
      return FileError(err, files[i].path, r.reason);
    }
  }
  // Commits in list order: patterns, screens, palette, project, error map. The first failure ends
  // the run, with the earlier files already in place.
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (auto r = writes[i].Commit(); !r) return FileError(err, files[i].path, r.reason);
  }
  out << tq_import::ImportReport(result) << '\n';
  return 0;
}
