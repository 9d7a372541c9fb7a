#pragma once
// The tests a library record must pass for a library file's loader to keep it.
// The loader drops a record that fails one; whatever stores a record applies the
// same tests first, so that nothing the library takes is lost at the next start.
#include <string>

#include "library/ObjectLibraryThing.h"

namespace record_validity {

// Why the loader drops the record, naming the member in words for the user
// ("its \"desc\" is neither text nor an array"); empty when it passes.
std::string invalidMember(const json& record);

// A "type" that is a whole number of 0 or more, in the form the loader reads: 2.0
// becomes 2. Any other value stays, for invalidMember to name.
void normaliseType(json& record);

}  // namespace record_validity
