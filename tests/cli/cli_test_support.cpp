#include "cli/cli_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "cli/command_line.h"
#include "screen_data/palette.h"
#include "support/temp_dir.h"

extern char** environ;

CliRun RunCli(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"tilequill"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.status = RunCommandLine(static_cast<int>(words.size()), argv.data(), out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

CliRun RunBinary(const std::vector<std::string>& args) {
  TempDir streams;
  const std::string outPath = streams.file("stdout");
  const std::string errPath = streams.file("stderr");
  std::vector<std::string> words = {"env", "-u", "DISPLAY", "-u", "QT_QPA_PLATFORM", TILEQUILL_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "env", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("posix_spawnp env failed");
  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0) {
  }
  CliRun run;
  run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  run.out = Slurp(outPath);
  run.err = Slurp(errPath);
  return run;
}

std::vector<std::uint8_t> PatternBytes(std::size_t size, unsigned seed, unsigned bound) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random() % bound);
  return bytes;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

QRgb MasterRgb(int index) {
  const Colour c = BuiltInMasterColours()[static_cast<std::size_t>(index)];
  return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}
