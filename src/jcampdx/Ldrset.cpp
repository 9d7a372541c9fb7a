// Record store half of Ldrset: add, find, typed get/set by label and index.
#include "jcampdx/Ldrset.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "foundation/debugx.h"

namespace jcampdx {

// The level first: it is a load, while the environment is searched, and every record added asks.
bool ldrsetTraceOn(int level) { return level <= static_cast<int>(g_debug_level) && std::getenv("DEBUG") != nullptr; }

Ldrset::Ldrset(const Ldrset& other)
    : _records(other._records),
      _ydata(other._ydata),
      _xydata(other._xydata),
      _order(other._order),
      _blocks(other._blocks),
      _child(other._child) {}

const Ldr* Ldrset::find(const std::string& label) const {
  auto it = _records.find(Label(label));
  return it == _records.end() ? nullptr : &it->second;
}

Ldr* Ldrset::find(const std::string& label) {
  auto it = _records.find(Label(label));
  return it == _records.end() ? nullptr : &it->second;
}

bool Ldrset::labelExists(const std::string& label) const { return find(label) != nullptr; }

Ldr& Ldrset::getLdr(const std::string& label) {
  if (Ldr* record = find(label)) return *record;
  throw std::out_of_range("getLdr no such label:" + label);
}

const Ldr& Ldrset::getLdr(const std::string& label) const {
  if (const Ldr* record = find(label)) return *record;
  throw std::out_of_range("getLdr no such label:" + label);
}

namespace {
void traceAdd(const std::string& label, const Ldr& record) {
  std::ostringstream text;
  try {
    text << record;
  } catch (const std::exception&) {
    // the record writer has logged it; a trace must not stop the add
  }
  QVLOG(INFO, "addingLdr '", label, "' ", text.str(), "\n");
}
}  // namespace

void Ldrset::addLdr(const std::string& label, const Ldr& record, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(label, record);
  Label key(label);
  auto it = _records.find(key);
  if (it == _records.end()) {
    if (append)
      _order.push_back(key);
    else
      _order.insert(_order.begin(), key);
    it = _records.emplace(key, record).first;
  }
  it->second.setLabel(label);
}

void Ldrset::addLdr(const Ldr& record, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(record.label(), record);
  Label key(record.label());
  if (_records.count(key)) return;
  if (append)
    _order.push_back(key);
  else
    _order.insert(_order.begin(), key);
  _records.emplace(key, record);
}

void Ldrset::addLdr(Ldr&& record, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(record.label(), record);
  Label key(record.label());
  const auto [it, added] = _records.try_emplace(key, std::move(record));
  if (!added) return;
  if (append)
    _order.push_back(std::move(key));
  else
    _order.insert(_order.begin(), std::move(key));
}

void Ldrset::newEmpty(const std::string& label) {
  if (labelExists(label)) return;
  addLdr(Ldr(label), true);
}

void Ldrset::deleteLdr(const std::string& label) {
  const Label key(label);
  std::erase_if(_order, [&key](const Label& entry) { return entry == key; });
  _records.erase(key);
}

void Ldrset::clear() {
  _records.clear();
  _order.clear();
  _blocks.clear();
}

std::string Ldrset::getString(const std::string& label, uint64_t index) const {
  const Ldr* record = find(label);
  if (!record) throw std::out_of_range("Ldrset::getString no such label: '" + label + "'");
  return record->str(index);
}

double Ldrset::getDouble(const std::string& label, uint64_t index) const {
  const Ldr* record = find(label);
  if (!record) throw std::out_of_range("Ldrset::getDouble no such label: '" + label + "'");
  return record->num(index);
}

void Ldrset::setDouble(const std::string& label, double value, uint64_t index, bool create) {
  if (!find(label)) {
    if (!create) throw std::out_of_range("Ldrset::setDouble no such label: '" + label + "'");
    newEmpty(label);
  }
  find(label)->setNum(value, index);
}

void Ldrset::setString(const std::string& label, const std::string& text, uint64_t index, bool create) {
  if (!find(label)) {
    if (!create) throw std::out_of_range("Ldrset::setString no such label: '" + label + "'");
    newEmpty(label);
  }
  find(label)->setStr(text, index);
}

bool Ldrset::validate() const {
  if (ldrsetTraceOn(INFO)) QVLOG(INFO, "validate\n");
  return true;
}

}  // namespace jcampdx
