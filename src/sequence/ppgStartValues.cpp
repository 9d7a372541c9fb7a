#include "sequence/ppgStartValues.h"

#include <cstring>
#include <string>

namespace ppg {

namespace {

bool sameNumber(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameRecord(const jcampdx::Ldr& a, const jcampdx::Ldr& b) {
  if (a.size() != b.size()) return false;
  for (uint64_t k = 0; k < a.size(); ++k) {
    const jcampdx::Ldr::Record& x = a.value(k);
    const jcampdx::Ldr::Record& y = b.value(k);
    if (x.type() != y.type() || !sameNumber(x.num(), y.num()) || x.str() != y.str() || x.hasGroup() != y.hasGroup())
      return false;
    if (x.hasGroup() && &x.group() != &y.group()) return false;
  }
  return true;
}

void put(jcampdx::Ldrset& target, const std::string& key, const jcampdx::Ldr& record) {
  if (target.find(key))
    target.getLdr(key) = record;
  else
    target.addLdr(jcampdx::Ldr(record), key, true);
}

void copyInto(jcampdx::Ldrset& target, const jcampdx::Ldrset& source) {
  target.clear();
  for (const jcampdx::Label& key : source.getLabels()) target.addLdr(jcampdx::Ldr(source.getLdr(key)), key, true);
}

}  // namespace

void StartValues::keepOutsideChanges(jcampdx::Ldrset& base, jcampdx::Ldrset& parameters) {
  for (const jcampdx::Label& key : parameters.getLabels()) {
    const jcampdx::Ldr& record = parameters.getLdr(key);
    const jcampdx::Ldr* left = _left ? _left->find(key) : nullptr;
    if (!left || !sameRecord(*left, record)) put(base, key, record);
  }
  copyInto(parameters, base);
  _left.emplace(parameters);
}

void StartValues::beginParse(jcampdx::Ldrset& parameters) {
  if (_found) keepOutsideChanges(*_found, parameters);
  _found.emplace(parameters);
  _left.emplace(parameters);
}

void StartValues::take(const jcampdx::Ldrset& parameters) {
  _start.emplace(parameters);
  _left.emplace(parameters);
}

void StartValues::restore(jcampdx::Ldrset& parameters) {
  if (_start) keepOutsideChanges(*_start, parameters);
}

void StartValues::compiled(const jcampdx::Ldrset& parameters) { _left.emplace(parameters); }

}  // namespace ppg
