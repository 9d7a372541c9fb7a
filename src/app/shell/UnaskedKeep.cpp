#include "app/shell/UnaskedKeep.h"

#include "foundation/BoundedText.h"
#include "foundation/Preferences.h"
#include "foundation/debugx.h"

namespace {

// The save's messages as one clause: their lines joined, without the last line end.
std::string OneClause(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  for (char& c : text)
    if (c == '\n') c = ';';
  return text;
}

}  // namespace

void FinishUnaskedKeep(const UnaskedKeep& keep, const std::string& why_not) {
  const std::string shipped = bounded_text::QuotedName(keep.shipped);
  if (!keep.kept.empty() && why_not.empty()) {
    g_prefs.SetValue("Project", keep.kept, false);
    QVLOG(WARN, "Nobody could be asked about the changes to workspace ", shipped, "; they are kept as ",
          bounded_text::QuotedName(keep.kept), "\n");
  } else {
    QVLOG(WARN, "Nobody could be asked about the changes to workspace ", shipped,
          ", and they could not be kept: ", bounded_text::Capped(OneClause(why_not)), "\n");
  }
}
