// Record store half of Ldrset: add, find, typed get/set by label and index.
#include "jcampdx/Ldrset.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "foundation/debugx.h"

namespace jcampdx {

// The level first: it is a load, while the environment is searched, and every record added asks.
bool ldrsetTraceOn(int level) { return level <= static_cast<int>(g_debug_level) && std::getenv("DEBUG") != nullptr; }

Ldrset::Ldrset(const Ldrset& other)
    : _records(other._records),
      _slots(other._slots),
      _ydata(other._ydata),
      _xydata(other._xydata),
      _blocks(other._blocks),
      _child(other._child) {}

namespace {
// Blocks up to this many records are searched in order: a typical block has about a dozen.
constexpr size_t kUnindexed = 16;

uint32_t hashOf(const std::string& key) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : key) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}
}  // namespace

std::vector<Label> Ldrset::getLabels() const {
  std::vector<Label> labels;
  labels.reserve(_records.size());
  for (const Entry& entry : _records) labels.push_back(entry.label);
  return labels;
}

size_t Ldrset::indexOf(const std::string& key, uint32_t hash) const {
  const auto matches = [&](size_t i) { return _records[i].hash == hash && _records[i].label == key; };
  if (_slots.empty()) {
    for (size_t i = 0; i < _records.size(); ++i)
      if (matches(i)) return i;
    return npos;
  }
  const size_t mask = _slots.size() - 1;
  for (size_t slot = hash & mask; _slots[slot] != 0; slot = (slot + 1) & mask)
    if (matches(_slots[slot] - 1)) return _slots[slot] - 1;
  return npos;
}

void Ldrset::indexEntry(size_t entry) {
  const size_t mask = _slots.size() - 1;
  size_t slot = _records[entry].hash & mask;
  while (_slots[slot] != 0) slot = (slot + 1) & mask;
  _slots[slot] = static_cast<uint32_t>(entry + 1);
}

void Ldrset::rebuildIndex() {
  _slots.clear();
  if (_records.size() <= kUnindexed) return;
  _slots.assign(std::bit_ceil(_records.size() * 2), 0);  // at most half full
  for (size_t i = 0; i < _records.size(); ++i) indexEntry(i);
}

std::pair<size_t, bool> Ldrset::insert(Label&& key, Ldr&& record, bool append) {
  const uint32_t hash = hashOf(key);
  if (const size_t at = indexOf(key, hash); at != npos) return {at, false};
  if (_records.empty()) _records.reserve(kUnindexed);
  if (!append) {
    _records.insert(_records.begin(), Entry{std::move(key), hash, std::move(record)});
    rebuildIndex();
    return {0, true};
  }
  _records.emplace_back(std::move(key), hash, std::move(record));
  if (_records.size() * 2 > _slots.size())
    rebuildIndex();
  else
    indexEntry(_records.size() - 1);
  return {_records.size() - 1, true};
}

const Ldr* Ldrset::find(const std::string& label) const {
  // Readers ask with labels written in normal form ("NPOINTS"): those need no copy.
  size_t at = npos;
  if (Label::isNormal(label)) {
    at = indexOf(label, hashOf(label));
  } else {
    const std::string key = Label::normalise(label);
    at = indexOf(key, hashOf(key));
  }
  return at == npos ? nullptr : &_records[at].record;
}

Ldr* Ldrset::findMutable(const std::string& label) { return const_cast<Ldr*>(find(label)); }

bool Ldrset::labelExists(const std::string& label) const { return find(label) != nullptr; }

Ldr& Ldrset::getLdr(const std::string& label) {
  if (Ldr* record = findMutable(label)) return *record;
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
  Ldr* target = findMutable(label);
  if (!target) target = &_records[insert(Label(label), Ldr(record), append).first].record;
  target->setLabel(label);
}

void Ldrset::addLdr(const Ldr& record, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(record.label(), record);
  if (find(record.label())) return;
  insert(Label(record.label()), Ldr(record), append);
}

void Ldrset::addLdr(Ldr&& record, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(record.label(), record);
  Label key(record.label());
  insert(std::move(key), std::move(record), append);
}

void Ldrset::addLdr(Ldr&& record, const std::string& key, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(record.label(), record);
  insert(Label::withKey(key, record.label()), std::move(record), append);
}

void Ldrset::newEmpty(const std::string& label) {
  if (labelExists(label)) return;
  addLdr(Ldr(label), true);
}

void Ldrset::deleteLdr(const std::string& label) {
  const Label key(label);
  if (std::erase_if(_records, [&key](const Entry& entry) { return entry.label == key; }) > 0) rebuildIndex();
}

void Ldrset::clear() {
  _records.clear();
  _slots.clear();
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
  findMutable(label)->setNum(value, index);
}

void Ldrset::setString(const std::string& label, const std::string& text, uint64_t index, bool create) {
  if (!find(label)) {
    if (!create) throw std::out_of_range("Ldrset::setString no such label: '" + label + "'");
    newEmpty(label);
  }
  findMutable(label)->setStr(text, index);
}

bool Ldrset::validate() const {
  if (ldrsetTraceOn(INFO)) QVLOG(INFO, "validate\n");
  return true;
}

}  // namespace jcampdx
