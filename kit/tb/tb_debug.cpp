#include "tb_debug.h"

#include <cstdio>

namespace tb {

TBDebugInfo g_tb_debug;

namespace {
TBDebugSink& Sink() {
  static auto* sink = new TBDebugSink();
  return *sink;
}
}  // namespace

void TBSetDebugSink(TBDebugSink sink) { Sink() = std::move(sink); }

void TBDebugOut(const std::string& text, TBDebugLevel level) {
  if (Sink())
    Sink()(level, text);
  else
    std::fputs(text.c_str(), stderr);
}

const char* TBDebugInfo::SettingName(SETTING s) {
  switch (s) {
    case LAYOUT_BOUNDS:
      return "Layout bounds";
    case LAYOUT_CLIPPING:
      return "Layout clipping";
    case LAYOUT_PS_DEBUGGING:
      return "Layout size calculation";
    case RENDER_BATCHES:
      return "Render batches";
    case RENDER_SKIN_BITMAP_FRAGMENTS:
      return "Render skin bitmap fragments";
    case RENDER_FONT_BITMAP_FRAGMENTS:
      return "Render font bitmap fragments";
    default:
      return "";
  }
}

}  // namespace tb
