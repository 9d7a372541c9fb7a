#include "sequence/ppgSystemValues.h"

#include <cmath>

#include "foundation/BoundedText.h"

namespace ppg {

namespace {

// Every record the export of a three-spin system writes; fewer spins write a part.
constexpr SystemRecord kExported[] = {
    {"$PL", 1, nullptr}, {"$PL", 2, nullptr}, {"$PL", 3, nullptr}, {"$O1", 0, "O1"},   {"$P", 1, nullptr},
    {"$P", 2, nullptr},  {"$P", 3, nullptr},  {"$P", 4, nullptr},  {"$O2", 0, "O2"},   {"$J12", 0, "J12"},
    {"$P", 21, nullptr}, {"$P", 22, nullptr}, {"$O3", 0, "O3"},    {"$J13", 0, "J13"}, {"$J23", 0, "J23"},
};

// Program variables a compile fills from an exported record: the couplings'
// constants and the offsets' lower-case names.
struct ProgramCopy {
  const char* label;
  uint32_t index;
  const char* from;
};
constexpr ProgramCopy kCopies[] = {{"$cnst", 2, "$J12"}, {"$cnst", 4, "$J13"}, {"$cnst", 5, "$J23"},
                                   {"$o", 1, "$O1"},     {"$o", 2, "$O2"},     {"$o", 3, "$O3"}};

bool sameLabel(const std::string& key, const char* label) { return key == jcampdx::Label::normalise(label); }

const SystemRecord* exportedRecord(const std::string& key, uint32_t index) {
  for (const SystemRecord& record : kExported)
    if (record.index == index && sameLabel(key, record.label)) return &record;
  return nullptr;
}

}  // namespace

void setNamedConstants(jcampdx::Ldrset& parameters) {
  // DEG and RAD stay names only: which way they convert is not settled.
  parameters.setDouble("$PI", M_PI, 0, true);
  parameters.setDouble("$E", M_E, 0, true);
  parameters.setDouble("$LN10", M_LN10, 0, true);
}

const SystemRecord* systemSource(const std::string& label, uint32_t index) {
  const std::string key = jcampdx::Label::normalise(label);
  for (const ProgramCopy& copy : kCopies)
    if (copy.index == index && sameLabel(key, copy.label))
      return exportedRecord(jcampdx::Label::normalise(copy.from), 0);
  return exportedRecord(key, index);
}

bool holds(const jcampdx::Ldrset& exported, const SystemRecord& record) {
  const jcampdx::Ldr* found = exported.find(record.label);
  return found && record.index < found->size() && found->type(record.index) == jcampdx::REC_NUMBER;
}

void layOver(jcampdx::Ldrset& parameters, const jcampdx::Ldrset& exported) {
  for (const jcampdx::Label& key : exported.getLabels()) {
    const jcampdx::Ldr& record = exported.getLdr(key);
    for (uint64_t k = 0; k < record.size(); ++k)
      if (record.type(k) == jcampdx::REC_NUMBER) parameters.setDouble(record.label(), record.num(k), k, true);
  }
}

void copySystemValuesIntoProgramNames(jcampdx::Ldrset& parameters) {
  for (const ProgramCopy& copy : kCopies)
    if (parameters.labelExists(copy.from))
      parameters.setDouble(copy.label, parameters.getDouble(copy.from, 0), copy.index, true);
}

std::string unsetWarning(const std::string& source, const std::string& name) {
  return "Sequence " + bounded_text::ShownName(source) + " may have unset variable " + bounded_text::QuotedName(name);
}

}  // namespace ppg
