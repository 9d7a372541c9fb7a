#include "platform/Registration.h"

#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/WorkspaceCheck.h"

void RegisterProgramKinds() {
  SequenceTable::registerKind();
  ppg::registerSequenceKind();
  g_library.RegisterPulseClass<ShapedPulse>();
  registerRecordChecks(g_library);
}
