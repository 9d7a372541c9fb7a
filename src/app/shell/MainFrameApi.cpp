#include "app/shell/MainFrameApi.h"

MainFrameApi* FindMainFrame(tb::TBWidget* root) {
  // A dying main window may linger while a new one is built: it does not count.
  for (tb::TBWidget* w = root; w; w = w->GetNextDeep(root))
    if (uint32_t(w->GetID()) == uint32_t(tb::TBID("MainFrame")) && !w->GetIsDying())
      if (auto* frame = w->SafeCastTo<MainFrameApi>()) return frame;
  return nullptr;
}
