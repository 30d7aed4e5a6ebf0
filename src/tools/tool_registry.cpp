#include "tools/tool_registry.h"

namespace {
// Made on first use: tools register from their files' static initialisers,
// in whatever order the linker chose.
std::vector<ToolInfo>& Tools() {
  static std::vector<ToolInfo> tools;
  return tools;
}
}  // namespace

bool RegisterTool(ToolInfo info) {
  if (FindTool(info.id) || !info.make) return false;
  Tools().push_back(std::move(info));
  return true;
}

const std::vector<ToolInfo>& RegisteredTools() { return Tools(); }

const ToolInfo* FindTool(const std::string& id) {
  for (const ToolInfo& t : Tools()) {
    if (t.id == id) return &t;
  }
  return nullptr;
}
