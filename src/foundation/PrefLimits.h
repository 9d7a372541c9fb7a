#pragma once
// Preferences that size the interface come from prefs.json, the command line and
// workspaces alike; each is range-checked where it is read, so that no stored value
// can keep the program from starting or make it unusable.

namespace pref_limits {

// Beyond these the skin is unreadably small, or so large that the main window no
// longer fits a display (the zoom keys stop at the same largest value).
inline constexpr int kMinDpi = 48;
inline constexpr int kMaxDpi = 384;

// Reads the integer preference `name` (`def` when missing) and, when it lies outside
// [low, high], logs a WARN naming the value, stores the nearest bound (without change
// notice) and returns it.
int ReadBoundedInt(const char* name, int def, int low, int high, bool editable);

// "DPI" and "DefaultDPI": values below 1 mean "the platform's" and pass unchanged;
// others are bounded to [kMinDpi, kMaxDpi].
int ReadDpi(const char* name, int def, bool editable);

// A DPI worked out from the platform, bounded the same way.
int BoundedDpi(int dpi);

}  // namespace pref_limits
