#pragma once
#include <string>
#include <vector>

#include "engine/assets/FieldBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Development aid for map points: prints its nodes as a mapSet text ("x:z:flag;..."), and
// reads such a text back into nodes.
class MapPointEditor : public engine::Component {
 public:
  const char* typeName() const override { return "MapPointEditor"; }

  // Writes the nodes as point text to the debug log and returns it: x and y with one decimal,
  // the third value truncated to an integer (the flag), ";" between nodes.
  std::string outputPath() const;
  // Reads needParsingString into nodes; entries that are not three numbers are logged and
  // left out.
  void parsingPath();

  static void bindFields(engine::FieldBinder& b);

  std::string needParsingString;
  int nodeCount = 0;
  std::vector<engine::Vector3> nodes;
};
