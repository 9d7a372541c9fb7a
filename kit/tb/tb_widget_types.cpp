#include "tb_widget_types.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tb_skin.h"

namespace tb {

std::vector<std::string> LayoutValueWords(const char* text) {
  std::vector<std::string> words;
  if (!text) return words;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t' || *p == ',') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') break;
    } else {
      word += *p;
    }
  }
  return words;
}

WIDGET_GRAVITY StringToGravity(const char* text, WIDGET_GRAVITY def) {
  const std::vector<std::string> words = LayoutValueWords(text);
  int gravity = 0;
  for (const std::string& w : words) {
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
  }
  return words.empty() ? def : WIDGET_GRAVITY(gravity);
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
  for (const std::string& w : LayoutValueWords(text)) {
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
  }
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
