// Record store half of Ldrset: add, find, typed get/set by label and index.
#include "jcampdx/Ldrset.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"

namespace jcampdx {

// The level first: it is a load, while the environment is searched, and every record added asks.
bool ldrsetTraceOn(int level) { return level <= static_cast<int>(g_debug_level) && std::getenv("DEBUG") != nullptr; }

Ldrset::Ldrset(const Ldrset& other)
    : _records(other._records),
      _ydata(other._ydata),
      _xydata(other._xydata),
      _blocks(other._blocks),
      _child(other._child) {}

std::vector<Label> Ldrset::getLabels() const {
  std::vector<Label> labels;
  labels.reserve(_records.size());
  for (const auto& [label, record] : _records) labels.push_back(label);
  return labels;
}

namespace {
// A typical block has about a dozen records: room for them at once spares the steps of growing.
constexpr size_t kTypicalRecords = 16;
}  // namespace

Ldr& Ldrset::insert(Label&& key, Ldr&& record, bool append) {
  if (_records.empty()) _records.reserve(kTypicalRecords);
  const auto end = append ? _records.cend() : _records.cbegin();
  return _records.try_emplace_at_position(end, std::move(key), std::move(record)).first.value();
}

const Ldr* Ldrset::find(const std::string& label) const {
  // Readers ask with labels written in normal form ("NPOINTS"): those need no copy.
  const auto at = Label::isNormal(label) ? _records.find(label) : _records.find(Label::normalise(label));
  return at == _records.end() ? nullptr : &at->second;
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
  QVLOG(INFO, "addingLdr ", bounded_text::QuotedName(label), " ", bounded_text::Capped(text.str()), "\n");
}
}  // namespace

void Ldrset::addLdr(const std::string& label, const Ldr& record, bool append) {
  if (ldrsetTraceOn(INFO)) traceAdd(label, record);
  Ldr* target = findMutable(label);
  if (!target) target = &insert(Label(label), Ldr(record), append);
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

void Ldrset::deleteLdr(const std::string& label) { _records.erase(Label::normalise(label)); }

void Ldrset::clear() {
  _records.clear();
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
