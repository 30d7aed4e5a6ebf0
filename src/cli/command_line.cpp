#include "cli/command_line.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/help.h"
#include "cli/options.h"
#include "program.h"

namespace {

// Each command's usage lines stand here as its own help gives them, so the
// two can't come to differ.
constexpr const char* kMainHelp =
    "Usage: tilequill [FILE...]\n"
    "%USAGES%"
    "       tilequill --help | --version | COMMAND --help\n"
    "\n"
    "With no command, the editor starts and opens the FILEs (a .tilequill project opens its whole map).\n"
    "CLEAN-UP is any of --remove-duplicates, --remove-unused and --pack, and --keep RANGE\n"
    "(COMMAND --help tells more).\n"
    "\n"
    "Commands (none needs a display):\n"
    "  render     draw the screen, the pattern table or the attribute map as a PNG\n"
    "  import     turn a picture into a pattern table, a screen file and a palette\n"
    "  export     write one table as raw bytes, RLE, a C array or ca65 source, or the scene as a test ROM\n"
    "  build      write every export of a project's build list, each only when it changes\n"
    "  check      list what the NES shows differently from the editor\n"
    "  sizes      how many bytes each table takes in every codec\n"
    "\n"
    "Options:\n"
    "  --help     show this help; COMMAND --help shows a command's\n"
    "  --version  show the version\n"
    "\n"
    "Exit status: 0 done; 1 a file can't be read or written, or its content is wrong;\n"
    "2 a usage error; 3 an import with --exact that can't be exact; 4 a check that found problems.\n";

// The words that start a command, and the options a mistyped word may have
// meant, as the user would type them.
const std::pair<const char*, const char*> kCommandWords[] = {
    {"render", "render"}, {"import", "import"}, {"export", "export"}, {"build", "build"}, {"check", "check"},
    {"sizes", "sizes"}, {"help", "--help"}, {"version", "--version"}};

// Edits (insertions, deletions, substitutions, swaps of neighbours) from a to b.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The command word nearest to word, when it is near enough to be what was
// meant: at most two edits, and at most one for every three letters.
std::optional<std::string> NearestCommand(const std::string& word) {
  std::string lower = word;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::optional<std::string> best;
  std::size_t bestDistance = 3;
  for (const auto& [name, shown] : kCommandWords) {
    const std::size_t distance = EditDistance(lower, name);
    if (distance < bestDistance && distance * 3 <= std::string(name).size()) {
      best = shown;
      bestDistance = distance;
    }
  }
  return best;
}

// A file for the editor has a name the system knows, or at least a dot or a
// slash; a bare word that is no file is a command mistyped.
bool LooksLikeCommand(const std::string& word) {
  if (word.empty() || word[0] == '-' || word.find_first_of("./") != std::string::npos) return false;
  struct stat st {};
  return ::lstat(word.c_str(), &st) != 0;
}

using Command = int (*)(int, char**, std::ostream&, std::ostream&);
const std::pair<const char*, Command> kCommands[] = {{"render", cli::Render}, {"import", cli::Import},
                                                     {"export", cli::Export}, {"build", cli::Build},
                                                     {"check", cli::Check},   {"sizes", cli::Sizes}};

// The first paragraph of each command's help, "Usage: " turned into the
// indent of the lines under the main usage line.
std::string CommandUsages() {
  std::string usages;
  for (const auto& [name, command] : kCommands) {
    std::string program = "tilequill", word = name, help = "--help";
    char* args[] = {program.data(), word.data(), help.data(), nullptr};
    std::ostringstream text, ignored;
    command(3, args, text, ignored);
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line) && !line.empty();) {
      if (line.rfind("Usage: ", 0) == 0) line.replace(0, 7, 7, ' ');
      usages += line + '\n';
    }
  }
  return usages;
}

}  // namespace

int RunCommandLine(int argc, char** argv) { return RunCommandLine(argc, argv, std::cout, std::cerr); }

int RunCommandLine(int argc, char** argv, std::ostream& out, std::ostream& err) {
  if (argc < 2) return -1;
  const std::string first = argv[1];
  Command command = nullptr;
  for (const auto& [name, run] : kCommands) {
    if (first == name) command = run;
  }
  if (command) {
    try {
      return command(argc, argv, out, err);
    } catch (const cli::UsageError& e) {
      err << "tilequill " << first << ": " << e.message << '\n'
          << "Try 'tilequill " << first << " --help'.\n";
      return 2;
    }
  }
  if (first == "--help") {
    std::string help = kMainHelp;
    help.replace(help.find("%USAGES%"), 8, CommandUsages());
    out << cli::Help(help.c_str());
    return 0;
  }
  if (first == "--version") {
    out << kVersionLine << '\n';
    return 0;
  }
  if (first.size() > 1 && first[0] == '-') {
    err << "tilequill: unknown option '" << first << "'\n"
        << "Try 'tilequill --help'.\n";
    return 2;
  }
  if (LooksLikeCommand(first)) {
    err << "tilequill: unknown command '" << first << "'";
    if (const auto meant = NearestCommand(first)) err << " (did you mean '" << *meant << "'?)";
    err << '\n';
    return 2;
  }
  return -1;
}
