#pragma once
// Every tool a host can choose by name. A tool's file registers it with one
// line, TILEQUILL_TOOL(Class, "id", "Caption"); nothing else needs to know
// of it. (The tools library is linked whole, so no registration is dropped.)

#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "tools/tool.h"

using ToolMaker = std::unique_ptr<Tool> (*)(ToolHost& host);

struct ToolInfo {
  std::string id;   // "paint"
  QString caption;  // "Paint"
  ToolMaker make;
};

// False, registering nothing, when a tool already has that id.
bool RegisterTool(ToolInfo info);
// In the order they were registered.
const std::vector<ToolInfo>& RegisteredTools();
const ToolInfo* FindTool(const std::string& id);

#define TILEQUILL_TOOL_JOIN2(a, b) a##b
#define TILEQUILL_TOOL_JOIN(a, b) TILEQUILL_TOOL_JOIN2(a, b)
#define TILEQUILL_TOOL(Class, id, caption)                                                            \
  namespace {                                                                                        \
  const bool TILEQUILL_TOOL_JOIN(kRegistered, __LINE__) = RegisterTool(                              \
      {id, QStringLiteral(caption), [](ToolHost& host) -> std::unique_ptr<Tool> {                    \
         return std::make_unique<Class>(host);                                                       \
       }});                                                                                          \
  }
