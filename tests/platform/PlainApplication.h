#pragma once
// An application with no window of its own and nothing to do on entering the background.
#include "platform/Application.h"

class PlainApplication : public Application {
 public:
  PlainApplication() : Application(0, 0) {}
  SaveOutcome OnWillEnterBackground() override { return SaveOutcome::Saved; }
};
