#include "ImportOutcome.h"

#include "jcampdx/ShapedPulse.h"
#include "library/ImportOffer.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"

namespace corpus {

void prepareImport() {
  SequenceTable::registerKind();
  ppg::registerSequenceKind();
  g_library.RegisterPulseClass<ShapedPulse>();
}

ImportOutcome importOutcome(const std::string& path, const std::string& text) {
  ImportOutcome outcome;
  outcome.kind = classifyImportText(text);
  try {
    offerImportFile(g_library, path);
    outcome.offered = true;
  } catch (const ImportRefused& refused) {
    outcome.refusal = refused.what();
  }
  return outcome;
}

const char* kindName(ImportKind kind) {
  switch (kind) {
    case ImportKind::Record:
      return "record";
    case ImportKind::JcampData:
    case ImportKind::JcampUnknown:
      return "JCAMP-DX";
    case ImportKind::JcampShape:
      return "shape";
    case ImportKind::VarianRf:
      return "RF";
    case ImportKind::PulseProgram:
      return "pulse program";
    case ImportKind::Empty:
    case ImportKind::Binary:
      return "other";
  }
  return "?";
}

}  // namespace corpus
