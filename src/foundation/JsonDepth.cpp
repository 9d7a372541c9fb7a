#include "foundation/JsonDepth.h"

#include <utility>
#include <vector>

namespace json_depth {

void checkNesting(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  size_t line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      lineStart = i + 1;
    }
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        throw TooDeep("JSON nested deeper than " + std::to_string(maxDepth) + " levels at line " +
                      std::to_string(line) + ", column " + std::to_string(i - lineStart + 1));
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
}

nlohmann::json parse(std::string_view text, int maxDepth) {
  checkNesting(text, maxDepth);
  return nlohmann::json::parse(text);
}

int depthOf(const nlohmann::json& value) {
  int deepest = 0;
  std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [node, above] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    const int level = above + 1;
    if (level > deepest) deepest = level;
    for (const auto& child : *node) pending.emplace_back(&child, level);
  }
  return deepest;
}

}  // namespace json_depth
