#pragma once
// Nesting limits for every JSON text the program reads. Copies, comparisons and
// dumps of a JSON value recurse once per level, so a value nested without limit
// would exhaust the stack; a text is refused before any value is built from it.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace json_depth {

// Files the program writes itself and reads back: the preferences and the library.
inline constexpr int kMaxFileDepth = 256;
// Values that come from outside and are stored inside those files (imports,
// workspaces, "-s" values, scripted actions): far shallower, so that whatever is
// stored from them still reads back within the file limit.
inline constexpr int kMaxValueDepth = 64;

// A text nested deeper than its limit. The message names the limit and where the
// text passes it ("line 3, column 7").
class TooDeep : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws TooDeep when brackets outside strings nest deeper than maxDepth.
void checkNesting(std::string_view text, int maxDepth);

// checkNesting, then the JSON library's parser (which throws its parse errors).
nlohmann::json parse(std::string_view text, int maxDepth);

// Levels of brackets in the value: 0 for a scalar, 1 for a flat array or object.
// Walked without recursion, so any value can be measured.
int depthOf(const nlohmann::json& value);

}  // namespace json_depth
