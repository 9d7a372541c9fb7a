// Platform services: clock, timer wake-up for delayed messages, DPI, resource
// root, clipboard. The implementations (kit/tb_sdl) use SDL2; tests replace the
// clock and the timer through the seams below.
#pragma once
#include <functional>
#include <string>

#include "tb_str.h"
#include "tb_widget_tuning.h"

namespace tb {

// GetNextMessageFireTime's "nothing pending".
constexpr double TB_NOT_SOON = 4294967295.0;

class TBSystem {
 public:
  // Milliseconds from an arbitrary origin (SDL performance counter).
  static double GetTimeMS();
  // Arms the single wake-up timer for `fire_time` (GetTimeMS clock); any armed
  // timer is removed first; TB_NOT_SOON only removes. On firing, an
  // SDL_USEREVENT with code 3 is pushed for the main loop.
  static void RescheduleTimer(double fire_time);

  // Stored unchanged, also values below 1; default 96.
  static void SetDPI(int dpi);
  static int GetDPI();

  // Installation directory ending in "/": SDL's base path, fetched once.
  static const std::string& GetRoot();

  // Input tuning (values in tb_widget_tuning.h).
  static int GetLongClickDelayMS() { return tuning::kLongClickDelayMS; }
  static int GetPanThreshold() { return tuning::kPanThreshold; }
  static int GetPixelsPerLine() { return tuning::kPixelsPerWheelStepDp; }

  // Test seams: a null function restores the default.
  static void SetTimeSource(std::function<double()> source);
  static void SetTimerHook(std::function<void(double fire_time)> hook);
  static void SetRoot(const std::string& root);
};

// The SDL user-event code the wake-up timer posts.
constexpr int TB_TIMER_USER_EVENT_CODE = 3;

class TBClipboard {
 public:
  static void Empty();
  static bool HasText();
  static bool SetText(const char* text);
  static bool GetText(TBStr& text);
};

}  // namespace tb
