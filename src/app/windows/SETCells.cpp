#include "app/windows/SETCells.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "sequence/SequenceTable.h"

namespace {

// Delay and user-channel slots share the duration and its unit.
SETDelay* AsTimed(SETElem& elem) {
  if (auto* other = elem.safe_cast<SETOther>()) return other;
  return elem.safe_cast<SETDelay>();
}

std::shared_ptr<SETElem> EditedTimed(const SETElem& elem, SETCell cell, double value) {
  std::shared_ptr<SETElem> copy = elem.Copy();
  SETDelay* timed = AsTimed(*copy);
  if (!timed) return nullptr;
  if (cell == SETCell::Duration) {
    if (value < 0 || timed->_duration == value) return nullptr;
    timed->_duration = value;
    return copy;
  }
  if (cell != SETCell::Unit || value != std::floor(value) || value < 0 || value >= double(DelayUnitNames().size()) ||
      double(timed->_unit) == value)
    return nullptr;
  timed->_unit = static_cast<SETDelayUnit>(int(value));
  return copy;
}

std::shared_ptr<SETElem> EditedPulse(const SETElem& elem, SETCellRef ref, double value) {
  if (ref.channel < 0 || ref.channel >= kSETMaxChannels) return nullptr;
  std::shared_ptr<SETElem> copy = elem.Copy();
  auto* pulses = copy->safe_cast<SETPulseSel>();
  if (!pulses) return nullptr;
  const auto ch = size_t(ref.channel);
  if (ref.cell == SETCell::Angle) {
    if (pulses->_angle[ch] == value) return nullptr;
    pulses->_angle[ch] = value;
    return copy;
  }
  if (ref.cell != SETCell::Phase) return nullptr;
  const double phase = SETElem::wrapAngle(value);
  if (pulses->_phase[ch] == phase || (pulses->_zaxis[ch] && phase != 0)) return nullptr;
  pulses->_phase[ch] = phase;
  return copy;
}

}  // namespace

std::optional<double> ParseCellNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || !std::isfinite(value)) return std::nullopt;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return std::nullopt;
  return value;
}

std::string CellText(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value == 0 ? 0.0 : value);  // no "-0"
  return buffer;
}

const std::vector<std::string>& DelayUnitNames() {
  static const std::vector<std::string> names = {"s", "ms", "µs", "1/J12", "1/J13", "1/J23"};
  return names;
}

std::string SlotKindName(const SETElem& elem) {
  if (const auto* other = elem.safe_cast<SETOther>()) return other->_name;
  if (elem.is_instance<SETDelay>()) return "Delay";
  if (const auto* pulses = elem.safe_cast<SETPulseSel>()) {
    const auto& shapes = pulses->_shape;
    const bool shaped = std::any_of(shapes.begin(), shapes.end(), [](const std::string& s) { return !s.empty(); });
    return shaped ? "Shaped" : "Pulse";
  }
  if (elem.is_instance<SETQFilter>()) return "Q-filter";
  return "?";
}

std::string FilterOrdersText(const SETElem& elem) {
  const auto* filter = elem.safe_cast<SETQFilter>();
  if (!filter) return "";
  std::string text = "orders";
  const char* separator = " ";
  for (int order : filter->_orders) {
    text += separator + std::to_string(order);
    separator = ", ";
  }
  return text;
}

std::optional<double> CellValue(const SETElem& elem, SETCellRef ref) {
  if (ref.cell == SETCell::Duration || ref.cell == SETCell::Unit) {
    const SETDelay* timed = elem.safe_cast<SETOther>();
    if (!timed) timed = elem.safe_cast<SETDelay>();
    if (!timed) return std::nullopt;
    return ref.cell == SETCell::Duration ? timed->_duration : double(timed->_unit);
  }
  const auto* pulses = elem.safe_cast<SETPulseSel>();
  if (!pulses || ref.channel < 0 || ref.channel >= kSETMaxChannels) return std::nullopt;
  const auto ch = size_t(ref.channel);
  if (ref.cell == SETCell::Angle) return pulses->_angle[ch];
  if (pulses->_zaxis[ch]) return std::nullopt;
  return pulses->_phase[ch];
}

std::shared_ptr<SETElem> EditedElement(const SETElem& elem, SETCellRef ref, double value) {
  if (!std::isfinite(value)) return nullptr;
  if (ref.cell == SETCell::Duration || ref.cell == SETCell::Unit) return EditedTimed(elem, ref.cell, value);
  return EditedPulse(elem, ref, value);
}

int PulseChannelCount(const SequenceTable& table, const std::vector<unsigned>& spin_channels) {
  if (table.isHomonuclear()) return 1;
  int count = 1;
  for (const auto& elem : table.table())
    if (elem && elem->is_instance<SETPulseSel>()) count = std::max(count, elem->maxCh() + 1);
  for (unsigned channel : spin_channels)
    if (channel >= 1) count = std::max(count, int(std::min<unsigned>(channel, kSETMaxChannels)));
  return std::min(count, kSETMaxChannels);
}
