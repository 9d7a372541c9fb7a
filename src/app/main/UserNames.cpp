#include "app/main/UserNames.h"

#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"

bool RefusesUnlistedName(const std::string& fullname) {
  if (!is_unlisted_name(fullname)) return false;
  QVLOG(ERROR, "Cant save to ", bounded_text::QuotedName(fullname), ": ", kUnlistedNameReason,
        "; choose another name\n");
  return true;
}
