#include "platform/ToolkitLog.h"

#include <string>

#include "foundation/debugx.h"
#include "tb/tb_debug.h"

void RouteToolkitMessagesToLog() {
  tb::TBSetDebugSink([](tb::TBDebugLevel level, const std::string& text) {
    if (level == tb::TBDebugLevel::Error)
      QVLOG(ERROR, text);
    else
      QVLOG(WARN, text);
  });
}
