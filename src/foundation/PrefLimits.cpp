#include "foundation/PrefLimits.h"

#include <algorithm>

#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "foundation/debugx.h"

namespace pref_limits {

int ReadBoundedInt(const char* name, int def, int low, int high, bool editable) {
  const int value = g_prefs.GetInt(name, def, editable);
  const int bounded = std::clamp(value, low, high);
  if (bounded != value) {
    QVLOG(WARN, "Preference ", bounded_text::DoubleQuotedName(name), " ", value, " is outside ", low, " to ", high,
          "; using ", bounded, "\n");
    // Stored in the number kind it came in, which the store expects to stay.
    const bool was_unsigned = g_prefs.GetValue<nlohmann::json>(name, nlohmann::json(), editable).is_number_unsigned();
    g_prefs.SetValue(name, was_unsigned && bounded >= 0 ? nlohmann::json(unsigned(bounded)) : nlohmann::json(bounded),
                     false);
  }
  return bounded;
}

int ReadDpi(const char* name, int def, bool editable) {
  const int value = g_prefs.GetInt(name, def, editable);
  if (value < 1) return value;
  return ReadBoundedInt(name, def, kMinDpi, kMaxDpi, editable);
}

int BoundedDpi(int dpi) { return std::clamp(dpi, kMinDpi, kMaxDpi); }

}  // namespace pref_limits
