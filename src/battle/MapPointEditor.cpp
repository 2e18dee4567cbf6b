/*
 * Converts between an editable list of points and the compact text form of a map's points.
 * outputPath walks the nodes and builds the text, and parsingPath goes the other way, from
 * needParsingString to nodes and nodeCount. bindFields exposes the text and the nodes, but not the
 * count, which comes from parsing.
 */
#include "battle/MapPointEditor.h"

#include "data/ListField.h"
#include "engine/core/Log.h"
#include "frame/TextFormat.h"

std::string MapPointEditor::outputPath() const {
  std::string text;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const engine::Vector3& n = nodes[i];
    // A node (1.5, -2, 1.9) becomes "1.5:-2.0:1", because the cast cuts the fraction off instead
    // of rounding.
    text += formatText("{0:f1}:{1:f1}:{2:d}{3:s}", n.x, n.y, static_cast<int>(n.z),
                       i + 1 < nodes.size() ? ";" : "");
  }
  engine::Log::Debug(text);
  return text;
}

void MapPointEditor::parsingPath() {
  const auto entries = ListField::split(needParsingString, ';');
  // Without entries the current nodes and count stay as they were.
  if (entries.empty()) return;
  std::vector<engine::Vector3> parsed;
  for (const std::string& entry : entries) {
    const auto v = ListField::split(entry, ':');
    engine::Vector3 node(0.0f);
    // The size test comes first, so the three indexes below it are in range.
    if (v.size() != 3 || !ListField::parseFloat(v[0], node.x) ||
        !ListField::parseFloat(v[1], node.y) || !ListField::parseFloat(v[2], node.z)) {
      engine::Log::Warning("MapPointEditor: \"", entry, "\" is not three numbers x:y:z");
      continue;
    }
    parsed.push_back(node);
  }
  // Counted before the move, which gives the vector's contents away.
  nodeCount = static_cast<int>(parsed.size());
  nodes = std::move(parsed);
}

void MapPointEditor::bindFields(engine::FieldBinder& b) {
  b.field("needParsingString", &MapPointEditor::needParsingString)
      .field("nodes", &MapPointEditor::nodes);
}
