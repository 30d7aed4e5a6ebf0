#pragma once
// What a project file's JSON means: a ProjectFile as a JSON value and back,
// its keys, their ranges and the messages for values out of them. The text
// itself is project_json's. Plain C++, no toolkit.

#include <string>
#include <vector>

#include "formats/project_file.h"
#include "formats/project_json.h"

// The values a project's reader keeps; the rest of the text is passed over.
const JsonShape& ProjectShape();
// The arrays whose items are written one to a line: metatiles and sprites.
const std::vector<std::string>& ProjectOneLineItems();

// The project in doc, read with ProjectShape(); names resolved against
// projectPath. Metasprite names are moved out of doc into the project. Fails (kind NotProject, out untouched) with the project's
// base name first and the line and column of the value at fault.
raw_file::Result ProjectFromJson(JsonDocument& doc, const std::string& projectPath, ProjectFile* out);

// The value that is project's text; file names relative to projectPath's
// folder where they lie under it. Fails, leaving out alone, when a name is
// not UTF-8 or a table's bytes are not its size.
raw_file::Result ProjectToJson(const ProjectFile& project, const std::string& projectPath, Json* out);
