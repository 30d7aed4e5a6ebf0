// tilequill build: every export of a project's build list, written in one
// run, for a Makefile's one rule; --list and --depfile tell make what the
// rule makes and reads.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/sources.h"
#include "formats/project_build.h"
#include "formats/project_file.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBuildHelp =
    "Usage: tilequill build PROJECT [--list] [--depfile FILE] [--allow-outside]\n"
    "\n"
    "Writes every export of the project's build (its \"exports\", each an object of\n"
    "the options of tilequill export: {\"table\": \"names\", \"format\": \"c\",\n"
    "\"output\": \"level.c\", ...}; File > Export... > Add to Project Build adds one).\n"
    "Each output is written whole, and only when its bytes change, so make and ninja\n"
    "see an unchanged file as unchanged; a line tells each: \"wrote level.rle (287\n"
    "bytes)\" or \"unchanged level.chr\". When one export can't be made, nothing is\n"
    "written. Outputs are named relative to the project's folder.\n"
    "\n"
    "Options:\n"
    "  --list          print the outputs, one a line, and build nothing\n"
    "  --depfile FILE  also write a Make depfile: every output, ':', the project and\n"
    "                  every file it reads\n"
    "  --allow-outside write outputs that lie outside the project's folder (an absolute\n"
    "                  name elsewhere, or one that climbs out with ..); without it they\n"
    "                  are refused\n"
    "  --help          show this help\n";

// A name of the build as the user can find it from here: under the folder
// the project was named in, as the project's own files are.
std::string Shown(const std::string& project, const std::string& absoluteProject, const std::string& file) {
  const std::string name = fs::path(file).is_absolute() ? ProjectFileName(absoluteProject, file) : file;
  if (fs::path(name).is_absolute()) return name;
  const fs::path folder = fs::path(project).parent_path();
  return folder.empty() ? name : (folder / name).string();
}

// The depfile, written as the outputs are: whole, and only when it changes.
int WriteDepfile(const std::string& path, const std::string& text, std::ostream& err) {
  BuildPlan plan;
  plan.files.push_back({path, path, std::vector<std::uint8_t>(text.begin(), text.end())});
  const BuildResult written = WriteBuild(plan);
  return written.ok() ? 0 : FileError(err, path, written.error);
}

}  // namespace

int Build(int argc, char** argv, std::ostream& out, std::ostream& err) {
  const Parsed p = ParseOptions(argc, argv, 2, {{"--list", false}, {"--depfile", true}, {"--allow-outside", false}});
  if (p.help) {
    out << kBuildHelp;
    return 0;
  }
  const std::optional<std::string> given = ProjectArgument(p);
  if (!given) throw UsageError{"missing PROJECT, the .tilequill file whose exports to write"};
  const std::string& project = *given;
  const std::optional<std::string> depfile = p.get("--depfile");
  if (depfile && *depfile == kStandardOutput) throw UsageError{"--depfile needs a file name"};

  ProjectFile file;
  if (auto res = ReadProjectFile(project, &file); !res) return ProjectFileError(err, project, res.reason);
  const std::string absolute = AbsoluteFileName(project);
  const auto shown = [&](const std::string& name) { return Shown(project, absolute, name); };
  const std::vector<std::string> names = BuildOutputs(file.exports);

  if (p.has("--list")) {
    for (const std::string& name : names) out << shown(name) << '\n';
    if (!depfile) return 0;
  }
  if (file.exports.empty() && !p.has("--list")) {
    err << "tilequill: " << project << " has no exports to build (File > Export... > Add to Project Build adds them)\n";
  }
  // Listing writes none of them, so only a build asks where they go.
  if (!p.has("--allow-outside") && !p.has("--list")) {
    for (const std::string& name : names) {
      if (OutsideProjectFolder(absolute, name)) {
        err << "tilequill: " << shown(name) << ": outside the project's folder; give --allow-outside to write it\n";
        return 1;
      }
    }
  }

  ProjectScene loaded;
  if (auto res = LoadProjectScene(file, absolute, &loaded); !res) return ProjectFileError(err, project, res.reason);
  if (!loaded.unreadable.empty()) {
    for (const std::string& line : loaded.unreadable) err << "tilequill: " << project << ": " << line << '\n';
    return 1;
  }
  const std::vector<std::string> inputs = BuildInputs(loaded.scene, absolute, file.masterPalette);
  std::vector<std::string> shownOutputs, shownInputs;
  for (const std::string& name : names) shownOutputs.push_back(shown(name));
  for (const std::string& input : inputs) shownInputs.push_back(shown(input));
  if (depfile) {
    std::vector<std::string> taken = inputs;
    for (const std::string& name : names) taken.push_back(BuildOutputPath(absolute, name));
    for (const std::string& path : taken) {
      if (AbsoluteFileName(*depfile) == AbsoluteFileName(path) || raw_file::SameFile(*depfile, path)) {
        err << "tilequill: " << *depfile << ": the depfile would overwrite a file of the build\n";
        return 1;
      }
    }
  }
  if (p.has("--list")) return WriteDepfile(*depfile, BuildDepfile(shownOutputs, shownInputs), err);

  const BuildPlan plan = PlanBuild(loaded.scene, file.exports, absolute, inputs);
  for (const std::string& warning : plan.warnings) err << "tilequill: warning: " << warning << '\n';
  if (!plan.ok()) {
    err << "tilequill: " << (plan.failed.empty() ? project : shown(plan.failed)) << ": " << plan.error << '\n';
    return 1;
  }
  const BuildResult written = WriteBuild(plan);
  if (!written.ok()) return FileError(err, shown(written.failed), written.error);
  for (std::size_t i = 0; i < plan.files.size(); ++i) {
    out << BuildLine(shown(plan.files[i].name), plan.files[i].bytes.size(), written.changed[i]) << '\n';
  }
  return depfile ? WriteDepfile(*depfile, BuildDepfile(shownOutputs, shownInputs), err) : 0;
}

}  // namespace cli
