#include "sim/SpinSystemCheck.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/JsonIntegers.h"
#include "sim/Simulation.h"

namespace {

// The spin a coupling entry names, or nothing for a negative number or one
// beyond what an index holds; a value that is no number raises the type error.
std::optional<int> couplingSpin(const nlohmann::json& value) {
  try {
    const int spin = jsonInteger<int>(value, "coupled spin");
    if (spin >= 0) return spin;
  } catch (const std::out_of_range&) {}
  return std::nullopt;
}

}  // namespace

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

bool isValidSpinSystemDescription(const nlohmann::json& j) {
  if (!j.is_object()) return false;
  if (!j.contains(CHANNELS_KEY) || !j.contains(NUCLEI_KEY) || !j.contains(OFFSETS_KEY)) return false;
  const size_t channels = j.at(CHANNELS_KEY).size();
  const size_t nuclei = j.at(NUCLEI_KEY).size();
  return channels >= 1 && channels <= 3 && nuclei >= 1 && nuclei <= 3 && j.at(OFFSETS_KEY).size() == nuclei;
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
      // Only the type: a number that names no spin skips its entry when applied.
      (void)entry.at(1).get<double>();
      (void)entry.at(2).get<double>();
      (void)entry.at(3).get<double>();
      if (entry.size() == 5) (void)entry.at(4).get<bool>();
    }
  }
  if (j.contains(TICK_KEY) && !isTickValue(j.at(TICK_KEY)))
    throw std::out_of_range("\"Tick\" is not a non-negative number: " + bounded_text::CappedDump(j.at(TICK_KEY)));
}

std::map<std::string, int> spinSystemChannels(const nlohmann::json& j) {
  std::map<std::string, int> channels;
  int position = 0;
  for (const auto& channel : j.at(CHANNELS_KEY)) {
    ++position;
    if (channel.is_string()) {
      channels[channel.get<std::string>()] = position;
    } else {
      const int code = jsonInteger<int>(channel, "\"Channels\" entry");
      channels["n" + std::to_string(code)] = code;
    }
  }
  return channels;
}

namespace {

// What the reader would stop at part way, once the shape and the types are sound:
// a nucleus that no channel names. A coupling entry it cannot apply is skipped
// alone, with its report, and the rest loads as saved.
std::string appliedProblem(const nlohmann::json& j) {
  const std::map<std::string, int> channels = spinSystemChannels(j);
  for (const auto& nucleus : j.at(NUCLEI_KEY))
    if (!channels.count(nucleus.get<std::string>()))
      return "no entry of \"" + std::string(CHANNELS_KEY) + "\" names the nucleus " +
             bounded_text::QuotedName(nucleus.get<std::string>());
  return "";
}

}  // namespace

std::string spinSystemDescriptionProblem(const nlohmann::json& j) {
  if (j.is_string()) {
    const std::string& form = j.get_ref<const std::string&>();
    if (form == "Homonuclear" || form == "Heteronuclear") return "";
    return "the text " + bounded_text::QuotedName(form) + " is neither \"Homonuclear\" nor \"Heteronuclear\"";
  }
  if (!isValidSpinSystemDescription(j))
    return std::string("it is not an object with \"") + CHANNELS_KEY + "\" and \"" + NUCLEI_KEY +
           "\" of 1 to 3 elements and as many \"" + OFFSETS_KEY + "\" as \"" + NUCLEI_KEY + "\"";
  try {
    checkSpinSystemTypes(j);
    return appliedProblem(j);
  } catch (const std::exception& e) {
    return e.what();
  }
}

std::string couplingEntryFault(const nlohmann::json& entry) {
  const std::optional<int> a = couplingSpin(entry.at(1));
  const std::optional<int> b = couplingSpin(entry.at(2));
  for (const auto& [spin, value] : {std::pair{a, &entry.at(1)}, std::pair{b, &entry.at(2)}})
    if (!spin) return "spin " + bounded_text::CappedDump(*value) + " does not exist; spins are numbered from 0";
  if (*a == *b) return "spin " + std::to_string(*a) + " is coupled to itself";
  return "";
}
