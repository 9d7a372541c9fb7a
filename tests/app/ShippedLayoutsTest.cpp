// Every layout file the program ships, inflated with the program's widget
// factories: a widget name nobody registered is an error in the log, and a
// layout value the toolkit cannot read is reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AppWidgets.h"
#include "foundation/debugx.h"
#include "platform/ToolkitLog.h"
#include "support/LogCapture.h"
#include "support/ScopedLogLevel.h"
#include "tb/tb_debug.h"
#include "tb/tb_system.h"
#include "tb/tb_widget.h"
#include "tb/tb_widgets_reader.h"
#include "testing/tb_test_support.h"

namespace {

std::vector<std::filesystem::path> ShippedLayoutFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/x/resources/ui"))
    if (entry.path().string().ends_with(".tb.txt")) files.push_back(entry.path());
  return files;
}

class ShippedLayouts : public ::testing::Test {
 protected:
  ShippedLayouts() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    RegisterAppWidgetFactories();
    RouteToolkitMessagesToLog();
  }
  ~ShippedLayouts() override {
    tb::TBSetDebugSink(nullptr);
    tb::TBSystem::SetRoot("");
  }
  tbtest::ToolkitEnvironment env;
  testsupport::ScopedLogLevel level{WARN};
};

}  // namespace

TEST_F(ShippedLayouts, AnUnknownWidgetNameIsLoggedAsAnError) {
  tb::TBWidget root;
  testsupport::LogCapture log;
  EXPECT_TRUE(tb::g_widgets_reader->LoadData(&root, "TBLayout\n\tlp: width: 20\n\tNoSuchWidget: id:lost\n"));
  EXPECT_TRUE(log.Has("ERROR", "TBWidgetsReader: unknown widget \"NoSuchWidget\"")) << log.Text();
  EXPECT_EQ(log.CountOf("ERROR:"), 1) << log.Text();
}

TEST_F(ShippedLayouts, EveryShippedLayoutInflatesWithoutAnErrorAndIsReadAsWritten) {
  const std::vector<std::filesystem::path> files = ShippedLayoutFiles();
  ASSERT_GE(files.size(), 5u);
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    tb::TBWidget root;
    root.SetRect(tb::TBRect(0, 0, 1280, 800));
    testsupport::LogCapture log;
    const bool read = tb::g_widgets_reader->LoadFile(&root, ("x/resources/ui/" + file.filename().string()).c_str());
    const std::string text = log.Text();
    EXPECT_TRUE(read) << tb::g_widgets_reader->GetLastError();
    EXPECT_EQ(text.find("ERROR:"), std::string::npos) << text;
    EXPECT_EQ(text.find("TBLayout: cannot read"), std::string::npos) << text;
    EXPECT_NE(root.GetFirstChild(), nullptr) << "nothing was built";
  }
}
