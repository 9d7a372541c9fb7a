#include "sequence/SequenceTable.h"

#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/Contract.h"
#include "foundation/JsonIntegers.h"
#include "foundation/debugx.h"

namespace {

const char* soleElementMessage(const SETElem& elem) {
  if (elem.is_instance<SETOther>()) return "'Other' must be sole element of timeslot.";
  if (elem.is_instance<SETDelay>()) return "Delay must be sole element of timeslot.";
  if (elem.is_instance<SETQFilter>()) return "Q-filter must be sole element of timeslot.";
  return "Only one pulse per channel per timeslot possible.";
}

SETDelayUnit readUnit(const json& value) {
  return static_cast<SETDelayUnit>(value.contains("unit") ? jsonInteger<int>(value.at("unit"), "delay unit") : 0);
}

// Reads one slot; empty when the slot holds no element.
std::shared_ptr<SETElem> readSlot(const json& document, const json& slot) {
  if (!slot.is_object()) throw std::runtime_error("Sequence elements must be objects.");
  std::shared_ptr<SETElem> elem;
  std::shared_ptr<SETPulseSel> pulses;
  bool noDrift = false;
  for (const auto& [key, value] : slot.items()) {
    if (key.size() < 2) throw std::runtime_error("Channel name too short");
    if (key == "delay") {
      const double duration = value.at("duration").get<double>();
      const SETDelayUnit unit = readUnit(value);
      if (elem) throw std::runtime_error("Delay must be sole element of timeslot.");
      elem = std::make_shared<SETDelay>(duration, unit);
    } else if (key[0] == 'f') {
      const bool zaxis = key.size() > 2 && key[1] == 'z';
      const int channel = key[zaxis ? 2 : 1] - '1';
      const double angle = value.at("angle").get<double>();
      // The phase keeps its fraction, so a saved table reloads unchanged.
      const double phase = value.contains("phase") ? value.at("phase").get<double>() : 0.0;
      if (channel < 0 || channel > 2) throw std::runtime_error("Only three channels possible.");
      if (pulses && !(pulses->_angle[channel] == 0))
        throw std::runtime_error("Only one pulse per channel per timeslot possible.");
      if (!pulses) {
        if (elem) throw std::runtime_error(soleElementMessage(*elem));
        pulses = std::make_shared<SETPulseSel>(0, 0, 0, 0, 0, 0);
        elem = pulses;
      }
      pulses->_angle[channel] = angle;
      pulses->_phase[channel] = phase;
      pulses->_zaxis[channel] = zaxis;
      if (zaxis && phase != 0) throw std::runtime_error("Z-axis pulses must have 0 phase.");
      if (value.contains("shape")) pulses->_shape[channel] = value.at("shape").get<std::string>();
    } else if (key == "qfilter") {
      if (elem) throw std::runtime_error("Q-filter must be sole element of timeslot.");
      auto filter = std::make_shared<SETQFilter>();
      if (!value.contains("order")) throw std::runtime_error("Q-filter missing 'order'.");
      for (const auto& order : value.at("order")) filter->_orders.insert(jsonInteger<int>(order, "coherence order"));
      elem = filter;
    } else if (key == "no-drift") {
      noDrift = value.get<bool>();
    } else if (value.is_object() && value.contains("duration")) {
      const double duration = value.at("duration").get<double>();
      const SETDelayUnit unit = readUnit(value);
      if (elem) throw std::runtime_error("'Other' must be sole element of timeslot.");
      if (!document.contains("channels") || !document.at("channels").contains(key))
        throw std::runtime_error("Special channel missing Hamiltonian definition.");
      const std::string hamiltonian = document.at("channels").at(key).get<std::string>();
      elem = std::make_shared<SETOther>(key, hamiltonian, duration, unit);
    } else {
      QVLOG(ERROR, "Ignoring Sequence unknown row: ", bounded_text::CappedDump(slot), "\n");
    }
  }
  if (elem && noDrift) elem->set_no_drift(true);
  return elem;
}

}  // namespace

void from_json(const json& document, std::vector<std::shared_ptr<SETElem>>& rows) {
  rows.clear();
  for (const json& slot : document.at("table"))
    if (auto elem = readSlot(document, slot)) rows.push_back(std::move(elem));
}

SequenceTable::SequenceTable(const json& document) : Sequence(document), _document(document) { from_json(document); }

SequenceTable::~SequenceTable() = default;

void SequenceTable::from_json(const json& document) {
  if (!document.contains("table") || !document.at("table").is_array())
    throw std::runtime_error("Invalid SequenceTable, missing 'table'");
  std::vector<std::shared_ptr<SETElem>> rows;
  ::from_json(document, rows);
  _table = std::move(rows);
  if (document.contains("channels")) _channels = document.at("channels");
  const auto spins = document.find("Spin System");
  _homonuclear = spins != document.end() && spins->is_string() && spins->get<std::string>() == "Homonuclear";
}

void SequenceTable::to_json(json& document) const {
  Sequence::_to_json(document);
  if (document.contains("ppg")) {
    QVLOG(WARN, "setting table of ppg sequence\n");
    document.erase("ppg");
  }
  if (!_channels.is_null()) document["channels"] = _channels;
  json rows = json::array();
  for (const auto& elem : _table) {
    rows.push_back(elem->to_json());
    if (const auto* other = elem->safe_cast<SETOther>(); other && !other->_hamiltonian.empty())
      document["channels"][other->_name] = other->_hamiltonian;
    if (elem->no_drift()) rows.back()["no-drift"] = true;
  }
  document["table"] = std::move(rows);
}

std::shared_ptr<SETElem>& SequenceTable::row(unsigned row) {
  QV_CONTRACT(row < _table.size());
  return _table[row];
}

bool SequenceTable::insert_row(unsigned pos, std::shared_ptr<SETElem> elem) {
  QV_CONTRACT(pos <= _table.size());
  _table.insert(_table.begin() + pos, std::move(elem));
  set_modified(true);
  return true;
}

bool SequenceTable::replace_row(unsigned row, std::shared_ptr<SETElem> elem) {
  QV_CONTRACT(row < _table.size());
  _table[row] = std::move(elem);
  set_modified(true);
  return true;
}

bool SequenceTable::delete_row(unsigned row) {
  QV_CONTRACT(row < _table.size());
  _table.erase(_table.begin() + row);
  set_modified(true);
  return true;
}

bool SequenceTable::move_row(unsigned from, unsigned to) {
  if (from == to) return true;
  std::shared_ptr<SETElem> moved = _table.at(from);
  if (to >= _table.size()) throw std::out_of_range("move_row: target row out of range");
  _table.erase(_table.begin() + from);
  _table.insert(_table.begin() + to, std::move(moved));
  set_modified(true);
  return true;
}

bool SequenceTable::swap_rows(unsigned a, unsigned b) {
  std::swap(_table.at(a), _table.at(b));
  set_modified(true);
  return true;
}

void SequenceTable::registerKind() {
  Sequence::registerKind(OBJ_TABLE, [](const json& record) -> std::unique_ptr<Sequence> {
    return std::make_unique<SequenceTable>(record);
  });
}
