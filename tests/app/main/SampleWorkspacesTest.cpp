// The sample workspaces of the "Standard" library: one per droplet layout and
// kind of coupling, each loading as a teacher expects and listed in the File
// menu; the program shows each one (PNG files under sample_workspaces/).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "support/Display.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/BuiltProgram.h"
#include "app/main/MainFrame.h"
#include "app/main/MenuItems.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "math/Expectation.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "sequence/Bseq.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"

namespace {

enum class Coupling { None, Weak, Strong };

struct Sample {
  const char* name;
  const char* group;  // the File menu's sub-menu, the layout's group
  unsigned spins;
  int layout;
  bool heteronuclear;
  Coupling coupling;
  const char* initial_state;
  bool j13;          // three spins: whether the end spins couple (triangle) or not (chain)
  double shot_time;  // seconds into the sequence where the picture is taken
};

constexpr Sample kSamples[] = {
    {"Workspace-1Spin-Echo", "1-Spin", 1, 1, false, Coupling::None, "I1z", false, 0.04},
    {"Workspace-2Spin-WeakHomo", "2-Spin", 2, 2, false, Coupling::Weak, "I1z + I2z", false, 0.1},
    {"Workspace-2Spin-WeakHetero", "2-Spin", 2, 2, true, Coupling::Weak, "I1z", false, 0.0265},
    {"Workspace-2Spin-StrongHomo", "2-Spin", 2, 2, false, Coupling::Strong, "I1z + I2z", false, 0.2},
    {"Workspace-3Chain", "3-Spin Chain", 3, 3, false, Coupling::Weak, "I1z + I2z + I3z", false, 0.1},
    {"Workspace-3Triangle", "3-Spin Triangle", 3, 4, false, Coupling::Weak, "I1z + I2z + I3z", true, 0.15},
};

std::string FullName(const Sample& sample) { return std::string("Standard/") + sample.name; }

class SampleWorkspaces : public apptest::AppTest {
 protected:
  SampleWorkspaces() {
    // Known, as the built-in preferences make it: a workspace sets only known preferences.
    g_prefs.SetValue("Current Layout", 4, false);
    SequenceTable::registerKind();
    ppg::registerSequenceKind();
    g_library.RegisterPulseClass<ShapedPulse>();
    if (g_library.GetOwnerType("Standard") == ObjectLibrary::OWNER_NONE)
      g_library.AddLibraryFile(std::string(QV_SOURCE_DIR) + "/x/resources/sequences.json", "Standard", false);
  }
  ~SampleWorkspaces() override { delete frame; }

  static Eigen::MatrixXcd Op(const std::string& text, unsigned spins) {
    return Ieval(text, static_cast<int>(spins), false, op_globals());
  }
  // Coefficient of rho along B: trace(rho B^+) / trace(B B^+).
  static double Coefficient(const Eigen::MatrixXcd& rho, const Eigen::MatrixXcd& B) {
    return expectation(rho, B).real() / expectation(B, B).real();
  }

  MainFrame* frame = nullptr;

 private:
  apptest::SimulationKeeper keeper_;
};

TEST_F(SampleWorkspaces, EachLoadsWithItsSpinsLayoutStateAndSequence) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    ASSERT_EQ(g_library.GetObjectType(FullName(sample)), ObjectLibraryThing::OBJ_PROJECT);
    std::string description;
    EXPECT_TRUE(g_library.GetObjectDescription(FullName(sample), description));
    EXPECT_GT(description.size(), 80u);

    ASSERT_TRUE(g_sim.loadProject(FullName(sample)));
    EXPECT_EQ(g_sim.getProjectName(), FullName(sample));
    EXPECT_EQ(g_sim.getNumSpins(), sample.spins);
    EXPECT_EQ(g_prefs.GetInt("Current Layout", 0, false), sample.layout);
    EXPECT_EQ(g_sim.getRhoInitialExpr(), sample.initial_state);
    const std::shared_ptr<Sequence> sequence = g_sim.getSequence();
    ASSERT_TRUE(sequence);
    EXPECT_TRUE(sequence->is_instance<SequenceTable>());
    EXPECT_TRUE(g_sim.timeline().isValid());
    EXPECT_TRUE(sequence->get_errors().empty());
    EXPECT_GT(g_sim.maxTick(), 0u);

    for (unsigned a = 0; a < sample.spins; ++a)
      for (unsigned b = a + 1; b < sample.spins; ++b) {
        const double j = g_sim.getJCoupling(a, b);
        const bool ends_of_chain = a == 0 && b == 2;
        if (ends_of_chain && !sample.j13) {
          EXPECT_EQ(j, 0.0);
          continue;
        }
        ASSERT_NE(j, 0.0) << a << "-" << b;
        EXPECT_EQ(g_sim.getJCouplingStrength(a, b), sample.coupling == Coupling::Strong) << a << "-" << b;
        const double shift = std::abs(g_sim.getSpinOffset(a) - g_sim.getSpinOffset(b));
        const bool same_kind = g_sim.getSpinType(a) == g_sim.getSpinType(b);
        EXPECT_EQ(same_kind, !sample.heteronuclear);
        // Weak coupling needs a shift difference many times J, strong one comparable to it.
        if (sample.coupling == Coupling::Weak && same_kind) {
          EXPECT_GE(shift, 5 * std::abs(j)) << a << "-" << b;
        }
        if (sample.coupling == Coupling::Strong) {
          EXPECT_LT(shift, 3 * std::abs(j)) << a << "-" << b;
        }
      }
  }
}

TEST_F(SampleWorkspaces, TheHeteronuclearPairHasTheOneBondCouplingOfCH) {
  ASSERT_TRUE(g_sim.loadProject("Standard/Workspace-2Spin-WeakHetero"));
  EXPECT_EQ(g_sim.getJCoupling(0, 1), 140.0);
  EXPECT_NE(g_sim.getSpinType(0), g_sim.getSpinType(1));
}

// The two samples whose sequences end in a closed-form state reach it exactly.
TEST_F(SampleWorkspaces, EchoAndINEPTEndInTheirTextbookStates) {
  const struct {
    const char* project;
    const char* expected;
  } cases[] = {
      {"Standard/Workspace-1Spin-Echo", "-I1y"},
      {"Standard/Workspace-2Spin-WeakHetero", "-2I1zI2y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    ASSERT_TRUE(g_sim.loadProject(c.project));
    const unsigned spins = g_sim.getNumSpins();
    const Eigen::MatrixXcd rho = g_sim.getRhoAt(g_sim.timeline().frameEnd(0));
    const Eigen::MatrixXcd expected = Op(c.expected, spins);
    EXPECT_NEAR(Coefficient(rho, expected), 1, 1e-9);
    EXPECT_NEAR(expectation(rho, rho).real() / expectation(expected, expected).real(), 1, 1e-9);
  }
}

TEST_F(SampleWorkspaces, TheFileMenuListsEachUnderItsLayoutAndTheWindowKeepsItsSpins) {
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
  Attach(1280, 800);
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    ASSERT_TRUE(g_sim.loadProject(FullName(sample)));
    delete frame;
    frame = new MainFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    EXPECT_EQ(g_sim.getNumSpins(), sample.spins);
    const std::vector<std::string> path = g_library.GetObjectMenuPath(FullName(sample));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0], sample.group);
    const tb::TBGenericStringItem* group = FindItemByName(frame->WorkspaceMenu(), sample.group);
    ASSERT_NE(group, nullptr);
    const auto* entries = static_cast<const tb::TBGenericStringItemSource*>(group->sub_source);
    ASSERT_NE(entries, nullptr);
    const tb::TBGenericStringItem* entry = FindItemByName(entries, path[1]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, tb::TBID(FullName(sample).c_str()));
  }
}

#ifdef QV_PROGRAM_PATH
// The main window with each sample, part way into its sequence.
TEST(SampleWorkspacesProgram, TheProgramShowsEachSample) {
  QV_REQUIRE_DISPLAY();
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.name);
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "prefs");
    const std::string shot = dir / (std::string(sample.name) + ".png");
    const boundedchild::Outcome run =
        apptest::RunScriptedProgram(dir, dir / "prefs",
                                    {R"({"action":"MainFrame","Project":")" + FullName(sample) + "\"}",
                                     R"({"action":"time","time":)" + std::to_string(sample.shot_time) + "}",
                                     apptest::SavePngAction(shot), R"({"action":"quit"})"});
    EXPECT_EQ(run.output.find("Unable to load project"), std::string::npos) << run.output;
    EXPECT_PNG_MATCHES_REFERENCE(shot, std::string("samples/") + sample.name);
  }
}
#endif

}  // namespace
