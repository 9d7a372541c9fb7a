#include "sequence/ppgSystemValues.h"

#include <cmath>

#include "foundation/BoundedText.h"

namespace ppg {

namespace {

struct CouplingLabels {
  uint32_t constant;  // index under $cnst
  const char* coupling;
};
constexpr CouplingLabels kCouplingLabels[] = {{2, "$J12"}, {4, "$J13"}, {5, "$J23"}};

}  // namespace

void setNamedConstants(jcampdx::Ldrset& parameters) {
  // DEG and RAD stay names only: which way they convert is not settled.
  parameters.setDouble("$PI", M_PI, 0, true);
  parameters.setDouble("$E", M_E, 0, true);
  parameters.setDouble("$LN10", M_LN10, 0, true);
}

const char* couplingRead(const std::string& label, uint32_t index) {
  const std::string key = jcampdx::Label::normalise(label);
  for (const CouplingLabels& labels : kCouplingLabels) {
    if (key == "CNST" && index == labels.constant) return labels.coupling;
    if (index == 0 && key == jcampdx::Label::normalise(labels.coupling)) return labels.coupling;
  }
  return nullptr;
}

void layOver(jcampdx::Ldrset& parameters, const jcampdx::Ldrset& exported) {
  for (const jcampdx::Label& key : exported.getLabels()) {
    const jcampdx::Ldr& record = exported.getLdr(key);
    for (uint64_t k = 0; k < record.size(); ++k)
      if (record.type(k) == jcampdx::REC_NUMBER) parameters.setDouble(record.label(), record.num(k), k, true);
  }
}

void copyCouplingsIntoConstants(jcampdx::Ldrset& parameters) {
  for (const CouplingLabels& labels : kCouplingLabels)
    if (parameters.labelExists(labels.coupling))
      parameters.setDouble("$cnst", parameters.getDouble(labels.coupling, 0), labels.constant, true);
}

std::string unsetWarning(const std::string& source, const std::string& name) {
  return "warning: Sequence " + bounded_text::ShownName(source) + " may have unset variable " +
         bounded_text::QuotedName(name) + ", using 1";
}

}  // namespace ppg
