// Debug output and the run-time debug settings of the toolkit.
#pragma once
#include <functional>
#include <string>

namespace tb {

// Where the toolkit writes its warnings and errors (default: stderr). The
// program may route them into its own log.
enum class TBDebugLevel { Warning, Error };
using TBDebugSink = std::function<void(TBDebugLevel level, const std::string& text)>;
void TBSetDebugSink(TBDebugSink sink);
void TBDebugOut(const std::string& text, TBDebugLevel level = TBDebugLevel::Warning);

class TBDebugInfo {
 public:
  enum SETTING {
    LAYOUT_BOUNDS,  // "Layout bounds": outline every widget's rectangle
    LAYOUT_CLIPPING,
    LAYOUT_PS_DEBUGGING,
    RENDER_BATCHES,
    RENDER_SKIN_BITMAP_FRAGMENTS,
    RENDER_FONT_BITMAP_FRAGMENTS,
    NUM_SETTINGS
  };
  int settings[NUM_SETTINGS] = {};
  static const char* SettingName(SETTING s);
};

extern TBDebugInfo g_tb_debug;

}  // namespace tb
