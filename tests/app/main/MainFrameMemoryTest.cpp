// The main window when memory runs out while it builds the frame panels' sequence
// diagrams: the sequence stops with one message, the initial state shows, the
// window goes on, and what quitting saves is saved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "app/main/MainFrame.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/views/ColorImageWidget.h"
#include "app/views/SeqWidget.h"
#include "app/views/SeqWidgetTestSupport.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "platform/Registration.h"
#include "sim/Simulation.h"
#include "support/FailingAllocations.h"
#include "support/FileText.h"
#include "support/ShownMessages.h"
#include "tb/tb_system.h"

namespace {

using json = nlohmann::json;

constexpr int kLongShapePoints = 100000;

class MainFrameMemoryTest : public apptest::AppTest {
 protected:
  apptest::ScopedNoOperatorViews no_operator_views;  // before the main window
  MainFrameMemoryTest() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    RegisterProgramKinds();
    ColorImageWidget_RegisterWidgetFactory();
    SeqWidget_RegisterWidgetFactory();
    testsupport::WriteAll(user_file, "[]");
    apptest::AddOwnerOnce(user_file, "User", true);
    Attach(1280, 800);
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
  }
  ~MainFrameMemoryTest() override { delete frame; }
  bool Key(int key) {
    tb::TBWidgetEvent ev(tb::EVENT_TYPE_KEY_DOWN);
    ev.target = frame;
    ev.key = key;
    return frame->OnEvent(ev);
  }

  const std::string user_file = dir / "user-sequences.json";
  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(MainFrameMemoryTest, ADiagramWithoutMemoryStopsTheSequenceAndTheWindowGoesOnAndSaves) {
  std::string name = "User/long.jdx";
  {
    const apptest::LogCapture quiet;
    ASSERT_EQ(g_library.ImportObject(apptest::LongShapeText(kLongShapePoints), name), 0);
  }
  // One spin and the shape used twice: a diagram row of 200,000 bars, some megabytes.
  const json table = {{{"f1", {{"angle", 90}, {"phase", 0}, {"shape", name}}}},
                      {{"f1", {{"angle", 90}, {"phase", 90}, {"shape", name}}}}};
  const json spins = {{"Channels", {1}}, {"Nuclei", {"n1"}}, {"Offsets (Hz)", {10}}, {"Initial State", "I1z"}};
  std::shared_ptr<Sequence> sequence = Sequence::factory({{"name", "Long"}, {"table", table}, {"Spin System", spins}});
  ASSERT_TRUE(sequence);
  g_sim.setSequence(sequence, true);
  ASSERT_TRUE(g_sim.saveProjectAs("User/Default"));
  g_prefs.SetValue("Project", "User/Default", false);
  ASSERT_TRUE(g_sim.timeline().isValid());
  const size_t periods = countTimeCachePeriods(g_sim.timeline());
  ASSERT_GE(periods, size_t(2 * kLongShapePoints));

  // The window rebuilds its panels for the new sequence in its next step.
  apptest::LogCapture log;
  size_t refused = 0;
  {
    const testsupport::FailingAllocations starved(size_t(4) << 20);
    EXPECT_NO_THROW(Steps(3));
    refused = starved.refused();
  }
  EXPECT_NO_THROW(Steps(2));
  const std::string logged = log.Text();
  EXPECT_EQ(refused, 1u);
  EXPECT_EQ(testsupport::CountOf(logged, "Not enough memory"), 1) << logged;
  EXPECT_TRUE(log.Logged("ERROR:Not enough memory to draw the sequence's " + std::to_string(periods) +
                         " periods; the sequence is not propagated."))
      << logged;

  EXPECT_EQ(g_sim.rho_cached(0), g_sim.getRhoInitial());
  EXPECT_TRUE(g_sim.timecache().empty());
  const std::vector<tb::TBWidget*> panels = frame->panels();
  ASSERT_EQ(panels.size(), 1u);
  const auto* diagram = panels[0]->GetWidgetByIDAndType<SeqWidget>(tb::TBID("sequenceWidget"));
  ASSERT_NE(diagram, nullptr);
  EXPECT_FALSE(diagram->isValid());

  // Quitting saves the workspace with its sequence, and the shape.
  EXPECT_EQ(app.OnWillEnterBackground(), SaveOutcome::Saved);
  EXPECT_TRUE(apptest::KeepsWorkspaceAndPulse(user_file, name));
}

// The dump key writes the timeline with every period: without memory for it the
// sequence stops once, and later dumps leave the periods out.
TEST_F(MainFrameMemoryTest, ADumpWithoutMemoryStopsTheSequenceOnce) {
  constexpr size_t kDumpedPeriods = 10000;  // a text of more than 64 kB
  seqwidgettest::play(g_sim, [](Timeline& tl) {
    tl.allocChannels({CH_RFnx(1)});
    for (size_t k = 0; k < kDumpedPeriods; ++k) tl.addEvent(10, CH_RFnx(1), k % 2 ? 1e7 : -3e7, "p");
    tl.finalize();
  });
  g_sim.setTick(25);
  g_sim.rho_cached(0);
  ASSERT_EQ(g_sim.timecache().size(), kDumpedPeriods);
  std::string logged;
  size_t refused = 0;
  {
    apptest::LogCapture log;
    const testsupport::FailingAllocations starved(size_t(64) << 10);
    EXPECT_NO_THROW(EXPECT_TRUE(Key('p')));
    EXPECT_NO_THROW(EXPECT_TRUE(Key('p')));
    refused = starved.refused();
    logged = log.Text();
  }
  EXPECT_EQ(refused, 1u);
  EXPECT_EQ(testsupport::TakeShownMessages(),
            std::vector<std::string>{
                "Not enough memory to dump the sequence's 10000 periods; the sequence is not propagated.\n"});
  EXPECT_EQ(testsupport::CountOf(logged, "system0="), 1) << logged.substr(0, 2000);
  EXPECT_EQ(g_sim.rho_cached(0), g_sim.getRhoInitial());
  EXPECT_TRUE(g_sim.timecache().empty());
}

}  // namespace
