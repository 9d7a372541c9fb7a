#include "app/main/DetailText.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <sstream>
#include <string_view>

#include "app/shell/StyledText.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"

namespace {

std::string Format(const char* format, auto... args) {
  const int size = std::snprintf(nullptr, 0, format, args...);
  std::string text(static_cast<size_t>(size > 0 ? size : 0) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, args...);
  text.pop_back();
  return text;
}

constexpr size_t kMaxFailureChars = 160;

// The first line of a failure, short enough for the detail text.
std::string FailureLine(const std::string& failure) {
  return bounded_text::CappedAsIs(std::string_view(failure).substr(0, failure.find('\n')), kMaxFailureChars);
}

}  // namespace

int RateExponent(double rate) { return static_cast<int>(std::log2(rate)); }

std::string BuildDetailText(const DetailInputs& in) {
  // Every text of the inputs comes from outside or may (a schema, workspace or sequence
  // name, a description, an expression, a failure): shown as written, amid the markup
  // of the red lines.
  using styled_text::AsWritten;
  std::string text;
  if (in.magnetization_only) text += "<color #f00>[Only showing magnetization]</color>\n";
  if (!in.sequence_failure.empty())
    text += "<color #f00>[Sequence stopped: " + AsWritten(FailureLine(in.sequence_failure)) + "]</color>\n";
  if (!in.show_details) return text;
  std::string description = in.description;
  if (!description.empty() && description.back() != '\n') description += '\n';
  text += Format(
      "Schema: %s, Separation: %s\nWorkspace: %s\nSequence: %s%s [%sideal pulses]\n%sTimeWarp = 2^%d x\n"
      "H = %s\nρ(0) = %s",
      AsWritten(in.schema).c_str(), AsWritten(in.separation).c_str(), AsWritten(in.workspace).c_str(),
      AsWritten(in.sequence).c_str(), in.modified ? "*" : "", in.ideal_pulses ? "" : "non-",
      AsWritten(description).c_str(), RateExponent(in.rate), AsWritten(in.hamiltonian).c_str(),
      AsWritten(in.rho0).c_str());
  if (in.debug_level >= INFO2) {
    text += Format("\n\nDebug Level=%d\n", in.debug_level);
    for (const auto& [name, count] : in.counters)
      text += AsWritten(name) + " = " + Format("%8llu", static_cast<unsigned long long>(count)) + "\n";
  }
  return text;
}

std::string TimeFieldText(uint64_t tick, uint64_t max_frame_ticks) {
  return Format("%.3f s / %.3f s ", static_cast<double>(tick) * 1e-9, static_cast<double>(max_frame_ticks) * 1e-9);
}

double TimeFraction(uint64_t tick, uint64_t max_frame_ticks) {
  if (max_frame_ticks == 0) return 0.0;
  return 10000.0 * static_cast<double>(tick) / static_cast<double>(max_frame_ticks);
}

uint64_t TickAtFraction(double fraction, uint64_t max_frame_ticks) {
  const double tick = static_cast<double>(max_frame_ticks) * (fraction / 10000.0);
  // Converting NaN, a negative or an out-of-range double to an integer is undefined.
  if (!std::isfinite(tick) || tick <= 0.0) return 0;
  if (tick >= 18446744073709551615.0) return max_frame_ticks;
  return static_cast<uint64_t>(tick);
}

std::string SafeDescription(const std::string& fullname) {
  std::string description;
  try {
    if (!g_library.GetObjectDescription(fullname, description)) return {};
  } catch (const std::exception& error) {
    QVLOG(INFO2, "no description for ", bounded_text::ShownName(fullname), ": ", bounded_text::Capped(error.what()),
          "\n");
    return {};
  }
  return description;
}

std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& texts) {
  for (size_t i = 0; i < texts.size(); ++i) out << (i ? "," : "") << texts[i];
  return out;
}

std::string ErrorsLogLine(const std::vector<std::string>& errors) {
  std::ostringstream line;
  line << errors;
  std::string text = line.str();
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}
