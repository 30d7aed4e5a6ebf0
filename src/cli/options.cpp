#include "cli/options.h"
#include "screen_data/names.h"

#include <charconv>
#include <limits>

namespace cli {

Parsed ParseOptions(int argc, char** argv, int first, const std::vector<OptionKind>& kinds) {
  Parsed parsed;
  for (int i = first; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      parsed.help = true;
      return parsed;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      parsed.positional.push_back(arg);
      continue;
    }
    std::string name = arg;
    std::optional<std::string> inlineValue;
    if (arg.compare(0, 2, "--") == 0) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        inlineValue = arg.substr(eq + 1);
      }
    }
    const OptionKind* kind = nullptr;
    for (const OptionKind& k : kinds) {
      if (name == k.name) kind = &k;
    }
    if (!kind) throw UsageError{"unknown option '" + name + "'"};
    if (!kind->takesValue) {
      if (inlineValue) throw UsageError{"option '" + name + "' takes no value"};
      parsed.values[name] = "";
      continue;
    }
    std::optional<std::string> value = inlineValue;
    if (!value && i + 1 < argc) value = argv[++i];
    if (!value || (value->empty() && !kind->mayBeEmpty)) throw UsageError{"option '" + name + "' needs a value"};
    parsed.values[name] = *value;
  }
  return parsed;
}

int Number(const Parsed& p, const std::string& name, int lo, int hi, int fallback) {
  const auto text = p.get(name);
  if (!text) return fallback;
  int value = 0;
  const char* begin = text->data();
  const char* end = begin + text->size();
  const auto [stop, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || stop != end || value < lo || value > hi) {
    const std::string range = hi == std::numeric_limits<int>::max()
                                  ? std::to_string(lo) + " or more"
                                  : "from " + std::to_string(lo) + " to " + std::to_string(hi);
    throw UsageError{name + " must be a whole number " + range + ", not '" + *text + "'"};
  }
  return value;
}

int Choice(const Parsed& p, const std::string& name, const std::vector<std::string>& words) {
  const auto text = p.get(name);
  if (!text) return 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (*text == words[i]) return static_cast<int>(i);
  }
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    list += words[i];
    list += i + 2 < words.size() ? ", " : (i + 2 == words.size() ? " or " : "");
  }
  throw UsageError{name + " must be " + list + ", not '" + *text + "'"};
}

std::string Required(const Parsed& p, const std::string& name, const std::string& shown) {
  const auto value = p.get(name);
  if (!value) throw UsageError{"missing " + shown};
  return *value;
}

std::optional<std::uint8_t> PpuMaskOption(const Parsed& p) {
  const auto text = p.get("--ppumask");
  if (!text) return std::nullopt;
  const std::optional<unsigned> value = ParseNumber(*text);
  if (!value || *value > 0xFF) throw UsageError{"--ppumask must be a byte, 0x00 to 0xFF, not '" + *text + "'"};
  return static_cast<std::uint8_t>(*value);
}

}  // namespace cli
