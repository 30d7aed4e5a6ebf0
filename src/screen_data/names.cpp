#include "screen_data/names.h"

#include <charconv>

std::string BaseName(const std::string& path) {
  const std::size_t end = path.find_last_not_of('/');
  if (end == std::string::npos) return path;
  const std::size_t slash = path.rfind('/', end);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return path.substr(start, end + 1 - start);
}

std::optional<unsigned> ParseNumber(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  if (begin == end) return std::nullopt;
  unsigned value = 0;
  const auto [stop, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (ec != std::errc() || stop != end) return std::nullopt;
  return value;
}
