#pragma once
// The command line's option parser: one command's arguments read against the
// options it takes, and the checks of values every command words alike.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// Thrown by a command when its arguments are wrong: the dispatcher says
// "tilequill COMMAND: MESSAGE", points at COMMAND --help and exits with 2.
struct UsageError {
  std::string message;
};

// One command's options as given: values by option name, flags as "",
// positional arguments in order.
struct Parsed {
  std::map<std::string, std::string> values;
  std::vector<std::string> positional;
  bool help = false;

  bool has(const std::string& name) const { return values.count(name) != 0; }
  std::optional<std::string> get(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
};

struct OptionKind {
  const char* name;
  bool takesValue;
  bool mayBeEmpty = false;  // "" is a value of its own, not a missing one
};

// Reads argv[first..] against the command's options. "--name value" and
// "--name=value" both work; a later repeat of an option wins.
Parsed ParseOptions(int argc, char** argv, int first, const std::vector<OptionKind>& kinds);

// The option's whole number from lo to hi, fallback when it isn't given.
int Number(const Parsed& p, const std::string& name, int lo, int hi, int fallback);
// Which of the words the option's value is; the first is the default.
int Choice(const Parsed& p, const std::string& name, const std::vector<std::string>& words);
// The option's value; "missing SHOWN" when it isn't given.
std::string Required(const Parsed& p, const std::string& name, const std::string& shown);
// --ppumask: 0x1E, 0X1e or 30.
std::optional<std::uint8_t> PpuMaskOption(const Parsed& p);

}  // namespace cli
