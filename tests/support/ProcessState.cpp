#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "foundation/AppPaths.h"
#include "foundation/LoggedErrors.h"
#include "foundation/Preferences.h"
#include "support/TempDir.h"
#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "render/AFont.h"
#include "sim/Simulation.h"
#include "support/HiddenGLContext.h"
#include "support/ReferenceImage.h"
#include "tb/tb_system.h"
#include "tb/tb_value_group.h"
// Only the programs above the drawing layers link the dialogs.
#if __has_include("dialogs/dialogs.h")
#include "dialogs/dialogs.h"
#define QV_TESTS_LINK_DIALOGS 1
#endif

namespace testsupport {
namespace {

struct InstallFolder {
  InstallFolder() {
    std::filesystem::create_directories(dir / "user");
    std::filesystem::create_directories(dir / "x/resources");
    std::ofstream(dir / "x/resources/prefs.json") << R"({"version": 16, "active_schema": "Default", "Default": {}})";
  }
  testsupport::TempDir dir;
};

// The simulation's settings as the program found them before its first test, for
// all three spin places (a test that shows fewer spins keeps the others' values).
class SimulationStart {
 public:
  SimulationStart()
      : sequence_(g_sim.getSequence()),
        spins_(g_sim.getNumSpins()),
        rho0_(g_sim.getRhoInitialExpr()),
        tick_(g_sim.getTick()) {
    g_sim.setNumSpins(kPlaces);
    for (unsigned i = 0; i < kPlaces; ++i) {
      types_[i] = int(g_sim.getSpinType(i));
      offsets_[i] = g_sim.getSpinOffset(i);
      for (unsigned j = i + 1; j < kPlaces; ++j) {
        couplings_[i][j] = g_sim.getJCoupling(i, j);
        strong_[i][j] = g_sim.getJCouplingStrength(i, j);
      }
    }
    Restore();
  }

  void Restore() const {
    g_sim.setSequence(sequence_, false);
    g_sim.setNumSpins(kPlaces);
    g_sim.setHomonuc();  // the spin labels
    for (unsigned i = 0; i < kPlaces; ++i) {
      g_sim.setSpinType(i, types_[i]);
      g_sim.setSpinOffset(i, offsets_[i]);
      for (unsigned j = i + 1; j < kPlaces; ++j) {
        g_sim.setJCoupling(i, j, couplings_[i][j]);
        g_sim.setJCouplingStrength(i, j, strong_[i][j]);
      }
    }
    g_sim.setNumSpins(spins_);
    g_sim.setRhoInitialExpr(rho0_);
    g_sim.setTick(tick_);
    g_sim.forgetProject();
    g_sim.reset_changed();
  }

 private:
  static constexpr unsigned kPlaces = 3;
  std::shared_ptr<Sequence> sequence_;
  unsigned spins_;
  std::string rho0_;
  uint64_t tick_;
  int types_[kPlaces] = {};
  double offsets_[kPlaces] = {};
  double couplings_[kPlaces][kPlaces] = {};
  bool strong_[kPlaces][kPlaces] = {};
};

struct LogMark {
  uint64_t errors = 0;
  bool expected = false;
};

LogMark& Mark() {
  static LogMark mark;
  return mark;
}

std::string UnexpectedErrors() {
  const LogMark& mark = Mark();
  const uint64_t logged = LoggedErrorCount() - mark.errors;
  if (logged == 0 || mark.expected) return std::string();
  return std::to_string(logged) + " ERROR record(s), the latest: " + LastLoggedError();
}

// The library as a suite's own set-up left it (owners it loads once for its tests),
// else as the program started.
class LibraryContents {
 public:
  void SuiteStarts() {
    g_library.RestoreContents(start_);
    suite_taken_ = false;
  }
  void TestStarts() {
    if (!suite_taken_) suite_ = g_library.TakeContents(), suite_taken_ = true;
    g_library.RestoreContents(suite_);
  }

 private:
  const ObjectLibrary::Contents start_ = g_library.TakeContents();
  ObjectLibrary::Contents suite_;
  bool suite_taken_ = false;
};

const SimulationStart& SimulationAtStart() {
  static const SimulationStart start;
  return start;
}

LibraryContents& Library() {
  static LibraryContents library;
  return library;
}

class ProcessStateReset : public ::testing::EmptyTestEventListener {
 public:
  // What the program holds before any suite's set-up runs is the fresh start.
  void OnTestProgramStart(const ::testing::UnitTest&) override {
    Library();
    SimulationAtStart();
  }
  void OnTestSuiteStart(const ::testing::TestSuite&) override { Library().SuiteStarts(); }
  void OnTestStart(const ::testing::TestInfo&) override {
    Library().TestStarts();
    ResetProcessState();
  }
};

[[maybe_unused]] const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateReset);
  SetUnexpectedErrorsProbe(UnexpectedErrors);
  return true;
}();

}  // namespace

const std::string& PrivateInstallPath() {
  static const InstallFolder folder;
  return folder.dir.path();
}

void ResetProcessState() {
  const SimulationStart& simulation_start = SimulationAtStart();
  g_debug_level = WARN;
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
  tb::TBSystem::SetDPI(96);
  tb::TBSystem::SetTimeSource({});
  tb::TBSystem::SetTimerHook({});
  tb::g_value_group.ResetContents();
  set_app_install_path(PrivateInstallPath());
  // The user's files of one test (preferences, library, workspaces) never reach the next.
  std::error_code ignored;
  std::filesystem::remove_all(PrivateInstallPath() + "user", ignored);
  std::filesystem::create_directories(PrivateInstallPath() + "user", ignored);
  set_app_pref_path(PrivateInstallPath() + "user/");
  g_prefs.ResetToDefaultPrefs();
  // A test that bounds the library files small bounds only its own.
  g_library.SetMaxLibraryFileBytes(library_files::kMaxLibraryFileBytes);
#ifdef QV_TESTS_LINK_DIALOGS
  dialogs::AllowHelpers();  // a quit signal of an earlier test stopped them
#endif
  std::string message;
  DebugLevel level;
  while (GetNextErrorMsg(message, level)) {}
  // The cached fonts' textures belong to the shared context.
  CurrentHiddenGLContextIfMade();
  AFont::clearCache();
  ReleaseHiddenGLContext();
  simulation_start.Restore();
  Mark() = LogMark{LoggedErrorCount(), false};
}

void ExpectLoggedErrors() { Mark().expected = true; }

}  // namespace testsupport
