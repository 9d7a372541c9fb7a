#include "tb_widget_types.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tb_skin.h"

namespace tb {

namespace {
// Calls fn for each blank-separated word.
template <class Fn>
void ForEachWord(const char* text, Fn fn) {
  if (!text) return;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == ',') {
      if (!word.empty()) fn(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
}
}  // namespace

WIDGET_GRAVITY StringToGravity(const char* text, WIDGET_GRAVITY def) {
  int gravity = 0;
  bool any = false;
  ForEachWord(text, [&](const std::string& w) {
    any = true;
    if (w == "left")
      gravity |= WIDGET_GRAVITY_LEFT;
    else if (w == "right")
      gravity |= WIDGET_GRAVITY_RIGHT;
    else if (w == "top")
      gravity |= WIDGET_GRAVITY_TOP;
    else if (w == "bottom")
      gravity |= WIDGET_GRAVITY_BOTTOM;
    else if (w == "left-right")
      gravity |= WIDGET_GRAVITY_LEFT_RIGHT;
    else if (w == "top-bottom")
      gravity |= WIDGET_GRAVITY_TOP_BOTTOM;
    else if (w == "all")
      gravity |= WIDGET_GRAVITY_ALL;
  });
  return any ? WIDGET_GRAVITY(gravity) : def;
}

WIDGET_VISIBILITY StringToVisibility(const char* text, WIDGET_VISIBILITY def) {
  if (!text) return def;
  if (!std::strcmp(text, "visible")) return WIDGET_VISIBILITY_VISIBLE;
  if (!std::strcmp(text, "invisible")) return WIDGET_VISIBILITY_INVISIBLE;
  if (!std::strcmp(text, "gone")) return WIDGET_VISIBILITY_GONE;
  return def;
}

uint32_t StringToState(const char* text) {
  uint32_t state = 0;
  ForEachWord(text, [&](const std::string& w) {
    if (w == "disabled")
      state |= WIDGET_STATE_DISABLED;
    else if (w == "focused")
      state |= WIDGET_STATE_FOCUSED;
    else if (w == "pressed")
      state |= WIDGET_STATE_PRESSED;
    else if (w == "selected")
      state |= WIDGET_STATE_SELECTED;
    else if (w == "hovered")
      state |= WIDGET_STATE_HOVERED;
  });
  return state;
}

SizeConstraints SizeConstraints::ConstrainByPadding(int horizontal, int vertical) const {
  SizeConstraints sc = *this;
  if (sc.available_w != NO_RESTRICTION) sc.available_w = std::max(0, sc.available_w - horizontal);
  if (sc.available_h != NO_RESTRICTION) sc.available_h = std::max(0, sc.available_h - vertical);
  return sc;
}

PaintProps::PaintProps() { text_color = g_tb_skin ? g_tb_skin->GetDefaultTextColor() : TBColor(255, 255, 255); }

}  // namespace tb
