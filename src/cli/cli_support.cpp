#include "cli/cli_support.h"
#include "screen_data/names.h"

#include <ostream>

namespace {

}  // namespace

int FileError(std::ostream& err, const std::string& path, const std::string& reason) {
  std::string words = reason;
  const std::string prefix = BaseName(path) + ": ";
  if (words.compare(0, prefix.size(), prefix) == 0) words.erase(0, prefix.size());
  err << "tilequill: " << path << ": " << words << '\n';
  return 1;
}

raw_file::Result WriteOutput(const std::string& path, const std::uint8_t* bytes, std::size_t size,
                             std::ostream& out) {
  if (path != kStandardOutput) return raw_file::WriteWhole(path, bytes, size);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  out.flush();
  if (!out) return {raw_file::ErrorKind::Other, "could not write to standard output"};
  return {};
}

int RefuseOverwritingInputs(std::ostream& err, const std::vector<std::string>& outputs,
                            const std::vector<std::string>& inputs) {
  for (const std::string& output : outputs) {
    if (output == kStandardOutput) continue;
    for (const std::string& input : inputs) {
      if (raw_file::SameFile(output, input)) {
        err << "tilequill: " << output << ": the output would overwrite an input\n";
        return 1;
      }
    }
  }
  return 0;
}
