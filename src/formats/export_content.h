#pragma once
// What the export rows' writers share: a table of a scene taken out as the
// content the formats write, in the shape of that table. No toolkit.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/export_table.h"
#include "scene/metatiles.h"

struct ExportContent {
  ExportShape shape = ExportShape::Bytes;
  std::vector<std::uint8_t> bytes;  // Bytes
  // Arrays: each one's name after the export's name and '_' ("tl"), and its bytes.
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> arrays;
  const SceneSprites* sprites = nullptr;  // Metasprites: the scene's
  ExportOutput problem;                   // its error and warnings
};

// request.table of the scene: its bytes, arrays or metasprites, or why there
// are none (a metamap area that is no metatile, no metasprites to place).
ExportContent TableContent(const Scene& scene, const ExportRequest& request);

// The content's single array packed with the request's codec, when it has
// one; false, with the output's error, when the codec can't pack it.
bool PackContent(const ExportCodec* codec, ExportContent& content, ExportOutput& out);

// The rows ExportRows lists, each written in a file of its own.
ExportRow BinRow();
ExportRow PackedRow(const ExportCodec& codec);
ExportRow CRow();
ExportRow AsmRow();
ExportRow NesRow();
