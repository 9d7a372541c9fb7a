#include "sim/SpinSystemCheck.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/JsonIntegers.h"
#include "sim/Simulation.h"

bool isTickValue(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return true;
  if (value.is_number_integer()) return value.get<int64_t>() >= 0;
  if (value.is_number_float()) {
    // Below 2^64, so that the conversion to a tick count is defined.
    const double tick = value.get<double>();
    return std::isfinite(tick) && tick >= 0 && tick < 18446744073709551616.0;
  }
  return false;
}

void checkSpinSystemTypes(const nlohmann::json& j) {
  if (!j.is_object()) return;
  for (const char* key : {CHANNELS_KEY, NUCLEI_KEY, OFFSETS_KEY})
    if (!j.contains(key)) return;
  if (j.contains(INITIALRHO_KEY)) (void)j.at(INITIALRHO_KEY).get<std::string>();
  for (const auto& channel : j.at(CHANNELS_KEY))
    if (!channel.is_string()) (void)jsonInteger<int>(channel, "\"Channels\" entry");
  const auto& nuclei = j.at(NUCLEI_KEY);
  const size_t n = std::min<size_t>(nuclei.size(), 3);
  for (size_t i = 0; i < n; ++i) {
    (void)nuclei.at(i).get<std::string>();
    (void)j.at(OFFSETS_KEY).at(i).get<double>();
  }
  if (j.contains(LABELS_KEY)) {
    const auto& labels = j.at(LABELS_KEY);
    for (size_t i = 0; i < std::min(n, labels.size()); ++i) (void)labels.at(i).get<std::string>();
  }
  if (j.contains(COUPLING_KEY)) {
    for (const auto& entry : j.at(COUPLING_KEY)) {
      if (entry.size() != 4 && entry.size() != 5) continue;  // reported and skipped when applied
      if (entry.at(0).get<std::string>() != "jcoupling") continue;
      (void)jsonInteger<int>(entry.at(1), "coupled spin");
      (void)jsonInteger<int>(entry.at(2), "coupled spin");
      (void)entry.at(3).get<double>();
      if (entry.size() == 5) (void)entry.at(4).get<bool>();
    }
  }
  if (j.contains(TICK_KEY) && !isTickValue(j.at(TICK_KEY)))
    throw std::out_of_range("\"Tick\" is not a non-negative number: " + bounded_text::CappedDump(j.at(TICK_KEY)));
}

std::string spinSystemCouplingFault(const nlohmann::json& j) {
  if (!j.is_object() || !j.contains(COUPLING_KEY)) return {};
  size_t number = 0;
  for (const auto& entry : j.at(COUPLING_KEY)) {
    ++number;
    // Malformed entries are reported and skipped when the description is applied.
    if ((entry.size() != 4 && entry.size() != 5) || entry.at(0).get<std::string>() != "jcoupling") continue;
    const auto a = jsonInteger<int64_t>(entry.at(1), "coupled spin");
    const auto b = jsonInteger<int64_t>(entry.at(2), "coupled spin");
    const std::string where = "\"" + std::string(COUPLING_KEY) + "\" entry " + std::to_string(number) + ": ";
    // A spin beyond the system's count is passed on: the values of all three spins
    // exist whatever the count, and the setters handle any other index.
    for (const int64_t spin : {a, b})
      if (spin < 0) return where + "spin " + std::to_string(spin) + " does not exist; spins are numbered from 0";
    if (a == b) return where + "spin " + std::to_string(a) + " is coupled to itself";
  }
  return {};
}
