// Enumerations and small value types of the widget tree.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tb_color.h"

namespace tb {

class TBPaintOcclusion;

enum WIDGET_GRAVITY {
  WIDGET_GRAVITY_NONE = 0,
  WIDGET_GRAVITY_LEFT = 1,
  WIDGET_GRAVITY_RIGHT = 2,
  WIDGET_GRAVITY_TOP = 4,
  WIDGET_GRAVITY_BOTTOM = 8,
  WIDGET_GRAVITY_LEFT_RIGHT = WIDGET_GRAVITY_LEFT | WIDGET_GRAVITY_RIGHT,
  WIDGET_GRAVITY_TOP_BOTTOM = WIDGET_GRAVITY_TOP | WIDGET_GRAVITY_BOTTOM,
  WIDGET_GRAVITY_ALL = WIDGET_GRAVITY_LEFT_RIGHT | WIDGET_GRAVITY_TOP_BOTTOM,
  WIDGET_GRAVITY_DEFAULT = WIDGET_GRAVITY_LEFT | WIDGET_GRAVITY_TOP
};
inline WIDGET_GRAVITY operator|(WIDGET_GRAVITY a, WIDGET_GRAVITY b) { return WIDGET_GRAVITY(int(a) | int(b)); }

// The words of a layout value, split at blanks, tabs and commas: "left top"
// gives "left" and "top".
std::vector<std::string> LayoutValueWords(const char* text);

// Gravity from text of blank-separated words: "all", "left", "right", "top",
// "bottom", "left-right", "top-bottom", "none" (e.g. "bottom left right").
WIDGET_GRAVITY StringToGravity(const char* text, WIDGET_GRAVITY def = WIDGET_GRAVITY_DEFAULT);

enum WIDGET_VISIBILITY {
  WIDGET_VISIBILITY_VISIBLE = 0,    // painted, takes input, takes space
  WIDGET_VISIBILITY_INVISIBLE = 1,  // not painted, no input, keeps its space in layouts
  WIDGET_VISIBILITY_GONE = 2        // not painted, no input, no space
};
WIDGET_VISIBILITY StringToVisibility(const char* text, WIDGET_VISIBILITY def = WIDGET_VISIBILITY_VISIBLE);

enum WIDGET_STATE : uint32_t {
  WIDGET_STATE_NONE = 0,
  WIDGET_STATE_DISABLED = 1,
  WIDGET_STATE_FOCUSED = 2,
  WIDGET_STATE_PRESSED = 4,
  WIDGET_STATE_SELECTED = 8,
  WIDGET_STATE_HOVERED = 16,
  WIDGET_STATE_ALL = 31
};
// "disabled", "focused", "pressed", "selected", "hovered" (blank-separated).
uint32_t StringToState(const char* text);

enum WIDGET_Z { WIDGET_Z_TOP = 0, WIDGET_Z_BOTTOM = 1 };
enum WIDGET_Z_REL { WIDGET_Z_REL_BEFORE, WIDGET_Z_REL_AFTER };
enum WIDGET_INVOKE_INFO { WIDGET_INVOKE_INFO_NORMAL, WIDGET_INVOKE_INFO_NO_CALLBACKS };
enum WIDGET_FOCUS_REASON { WIDGET_FOCUS_REASON_NAVIGATION, WIDGET_FOCUS_REASON_POINTER, WIDGET_FOCUS_REASON_UNKNOWN };
enum INVALIDATE_LAYOUT { INVALIDATE_LAYOUT_TARGET_ONLY, INVALIDATE_LAYOUT_RECURSIVE };

// How big a widget may be when asked for its preferred size.
class SizeConstraints {
 public:
  static constexpr int NO_RESTRICTION = 10000;
  SizeConstraints() = default;
  SizeConstraints(int w, int h) : available_w(w), available_h(h) {}
  bool operator==(const SizeConstraints& o) const = default;
  SizeConstraints ConstrainByPadding(int horizontal, int vertical) const;
  int available_w = NO_RESTRICTION;
  int available_h = NO_RESTRICTION;
};

enum SIZE_DEP {
  SIZE_DEP_NONE = 0,
  SIZE_DEP_WIDTH_DEPEND_ON_HEIGHT = 1,
  SIZE_DEP_HEIGHT_DEPEND_ON_WIDTH = 2,
  SIZE_DEP_BOTH = 3
};

class PreferredSize {
 public:
  static constexpr int MAX_SIZE = 10000;
  PreferredSize() = default;
  PreferredSize(int w, int h) : min_w(w), min_h(h), pref_w(w), pref_h(h) {}
  int min_w = 0, min_h = 0;
  int max_w = MAX_SIZE, max_h = MAX_SIZE;
  int pref_w = 0, pref_h = 0;
  SIZE_DEP size_dependency = SIZE_DEP_NONE;
};

// Overrides of a widget's preferred size; UNSPECIFIED keeps the computed value.
class LayoutParams {
 public:
  static constexpr int UNSPECIFIED = -1;
  LayoutParams() = default;
  LayoutParams(int w, int h) {
    SetWidth(w);
    SetHeight(h);
  }
  // Fixed size: min, max and preferred all equal.
  void SetWidth(int w) { min_w = max_w = pref_w = w; }
  void SetHeight(int h) { min_h = max_h = pref_h = h; }
  int min_w = UNSPECIFIED, min_h = UNSPECIFIED;
  int max_w = UNSPECIFIED, max_h = UNSPECIFIED;
  int pref_w = UNSPECIFIED, pref_h = UNSPECIFIED;
};

// Inherited down the tree while painting.
class PaintProps {
 public:
  PaintProps();  // text colour = the skin's default text colour
  TBColor text_color;
  // Set by the caller of the root's paint when the target starts opaque
  // everywhere (cleared with alpha 1): what an opaque widget hides can then never
  // show, not even in the alpha channel, and is left unpainted.
  bool skip_covered = false;
  // The pass's opaque widgets, made by the root's paint when skip_covered is set.
  const TBPaintOcclusion* occlusion = nullptr;
};

}  // namespace tb
