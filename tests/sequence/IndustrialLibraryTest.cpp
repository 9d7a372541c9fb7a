// The shipped "Industrial" library: classic experiments as pulse programs. Every
// record compiles with its own spin system and reaches, at the start of its
// acquisition window, the state a product-operator calculation by hand gives.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/debugx.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "math/Expectation.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "sequence/Bseq.h"
#include "sim/Channel.h"
#include "sim/Simulation.h"

namespace {

using M = Eigen::MatrixXcd;
constexpr char kOwner[] = "Industrial";
// Without an "ACQ" parameter every go writes a 1 ms receiver window and ends the scan.
constexpr uint64_t kAcquisitionTicks = 1'000'000;

class IndustrialLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ppg::registerSequenceKind();
    g_library.RegisterPulseClass<ShapedPulse>();
    if (g_library.GetOwnerType(kOwner) == ObjectLibrary::OWNER_NONE) {
      ASSERT_TRUE(g_library.AddLibraryFile(QV_SOURCE_DIR "/x/resources/ppgseqs.json", kOwner, false));
    }
  }
  static std::unique_ptr<Simulation> play(const std::string& fullname) {
    auto sim = std::make_unique<Simulation>(2);
    const auto seq = g_library.GetSequence(fullname);
    EXPECT_TRUE(seq) << fullname;
    if (!seq) return sim;
    sim->setSequence(seq, true);
    EXPECT_TRUE(sim->timeline().isValid()) << fullname;
    for (const std::string& error : seq->get_errors()) ADD_FAILURE() << fullname << ": " << error;
    return sim;
  }
  // The record's spin system with its program text edited: `from` replaced by `to`.
  static std::unique_ptr<Simulation> playEdited(const std::string& fullname, const std::string& from,
                                                const std::string& to) {
    auto sim = play(fullname);
    std::string text = g_library.GetObjectText(fullname, false);
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << fullname << ": " << from;
    if (at == std::string::npos) return sim;
    text.replace(at, from.size(), to);
    auto edited = std::make_shared<ppg::Bseq>();
    edited->parseString(text, "edited");
    sim->setSequence(edited, false);
    EXPECT_TRUE(sim->timeline().isValid()) << fullname << ": " << to;
    // The parse warns of variables that only the program's own assignments set.
    for (const std::string& error : edited->get_errors())
      if (error.find(" may have unset variable '") == std::string::npos) ADD_FAILURE() << fullname << ": " << error;
    return sim;
  }
  // Tick within the scan at which the receiver opens: the go is the last statement of each scan.
  static uint64_t acquisitionTick(const Simulation& sim) {
    const Timeline& timeline = sim.timeline();
    return timeline.frameTicks(0) - kAcquisitionTicks;
  }
  // Moves every scan to the start of its acquisition window.
  static void toAcquisition(Simulation& sim) { sim.setTick(acquisitionTick(sim)); }

  static M op(const std::string& text, unsigned spins) {
    if (text == "0") return M::Zero(1 << spins, 1 << spins);
    return Ieval(text, static_cast<int>(spins), false, op_globals());
  }
  static double coefficient(const M& rho, const std::string& text, unsigned spins) {
    const M B = op(text, spins);
    return expectation(rho, B).real() / expectation(B, B).real();
  }
};

TEST_F(IndustrialLibrary, EveryRecordIsAPulseProgramThatCompiles) {
  const std::vector<std::string> names = g_library.GetOwnerSequences(kOwner);
  ASSERT_GE(names.size(), 7u);
  for (const std::string& name : names) {
    const nlohmann::json& record = g_library.GetObjectJson(name);
    EXPECT_EQ(record.at("type"), 3) << name;
    EXPECT_EQ(record.at("modified"), false) << name;
    const auto sim = play(name);
    const Timeline& timeline = sim->timeline();
    ASSERT_GT(timeline.numFrames(), 0u) << name;
    EXPECT_GT(sim->totalTicks(), 0u) << name;
    // Each scan ends with its receiver window: off one tick before, on from there.
    for (size_t f = 0; f < timeline.numFrames(); ++f) {
      EXPECT_EQ(timeline.frameTicks(f), timeline.frameTicks(0)) << name;
      const uint64_t open = timeline.frameStart(f) + acquisitionTick(*sim);
      uint64_t remaining = 0;
      const auto receiver = [&](uint64_t tick) {
        return std::abs(timeline.getValAtTick(CH_ACQnxy(1, false), tick, remaining)) +
               std::abs(timeline.getValAtTick(CH_ACQnxy(1, true), tick, remaining));
      };
      EXPECT_EQ(receiver(open - 1), 0) << name << " scan " << f;
      EXPECT_GT(receiver(open), 0) << name << " scan " << f;
      EXPECT_EQ(remaining, kAcquisitionTicks) << name << " scan " << f;
    }
  }
}

TEST_F(IndustrialLibrary, PulseAcquireScansAreFramesOfThePhaseCycle) {
  const auto sim = play("Industrial/PulseAcquire");
  // ns = 4 scans, one frame each, summed into the one acquisition
  EXPECT_EQ(sim->timeline().numFrames(), 4u);
  EXPECT_EQ(sim->timeline().numAcqs(), 1u);
  EXPECT_EQ(sim->timeline().getAcqFrames(0).size(), 4u);
  // The pulse turns by 90 degrees a scan, and so does the magnetisation it leaves.
  toAcquisition(*sim);
  const char* const states[] = {"-I1y", "I1x", "I1y", "-I1x"};
  for (unsigned scan = 0; scan < 4; ++scan) {
    EXPECT_LT((sim->rho_cached(scan) - op(states[scan], 1)).norm(), 1e-9) << "scan " << scan;
    EXPECT_LT(std::abs(sim->timeline().framePhase(scan) - std::polar(1.0, scan * std::numbers::pi / 2)), 1e-12);
  }
}

// Where the first scan stands when the receiver opens, and what the scans add up to.
TEST_F(IndustrialLibrary, RecordsReachTheirTextbookStatesAtTheAcquisition) {
  const struct {
    const char* name;
    const char* firstScan;
    const char* acquisitionSum;
  } cases[] = {
      // 90x from I1z; the four-step cycle keeps the +1 coherence (i/2)I1+.
      {"PulseAcquire", "-I1y", "0.5*i*(I1x + i*I1y)"},
      {"SpinEcho", "-I1y", "-I1y"},
      // Offsets +-J/2 and t1 = 1/(2J): all the diagonal moves into cross peaks.
      {"COSY", "2I1yI2z - 2I1zI2y", "2I1yI2z - 2I1zI2y"},
      {"INEPT", "-2I1zI2y", "-2I1zI2y"},
      {"DEPT", "I2x", "I2x"},
      {"HSQC", "I1x", "I1x"},
      // Each scan still holds the in-phase part; the cycle leaves the double-quantum path.
      {"DQF-COSY", "-0.7071067811865476*(I1y + I2y - 2I1xI2z - 2I1zI2x)", "0.7071067811865476*(2I1xI2z + 2I1zI2x)"},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(kOwner) + "/" + c.name;
    const auto sim = play(name);
    const unsigned spins = sim->getNumSpins();
    toAcquisition(*sim);
    EXPECT_LT((sim->rho_cached(0) - op(c.firstScan, spins)).norm(), 1e-9) << name;
    EXPECT_LT((sim->acq_cached(0) - op(c.acquisitionSum, spins)).norm(), 1e-9) << name;
  }
}

// The receiver cycle picks the coherence pathway: what passes is the sum of the
// scans each turned back by its receiver phase e^(i phi).
TEST_F(IndustrialLibrary, PhaseCycledAcquisitionSumAddsOrCancels) {
  const struct {
    const char* name;
    const char* receiver;
    const char* edited;
    const char* acquisitionSum;
  } cases[] = {
      {"PulseAcquire", "ph31=0 1 2 3", "ph31=0 0 0 0", "0"},
      {"PulseAcquire", "ph31=0 1 2 3", "ph31=0 3 2 1", "-0.5*i*(I1x - i*I1y)"},
      {"COSY", "ph31=0 2", "ph31=0 0", "0"},
      // Double quantum as shipped; z magnetisation after the second pulse; no single quantum there.
      {"DQF-COSY", "ph31=0 2 0 2", "ph31=0 2 0 2", "0.7071067811865476*(2I1xI2z + 2I1zI2x)"},
      {"DQF-COSY", "ph31=0 2 0 2", "ph31=0 0 0 0", "-0.7071067811865476*(I1y + I2y)"},
      {"DQF-COSY", "ph31=0 2 0 2", "ph31=0 1 2 3", "0"},
      {"DQF-COSY", "ph31=0 2 0 2", "ph31=0 3 2 1", "0"},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(kOwner) + "/" + c.name;
    const auto sim = playEdited(name, c.receiver, c.edited);
    toAcquisition(*sim);
    EXPECT_LT((sim->acq_cached(0) - op(c.acquisitionSum, sim->getNumSpins())).norm(), 1e-9) << name << " " << c.edited;
  }
}

// Refocusing 180s make the echoes and transfers the same at any chemical shifts.
TEST_F(IndustrialLibrary, EchoesAndTransfersDoNotDependOnTheOffsets) {
  const double offsets[][2] = {{0, 0}, {3.7, -11.2}, {-25, 8.5}};
  for (const char* name : {"Industrial/SpinEcho", "Industrial/INEPT", "Industrial/DEPT"}) {
    const auto sim = play(name);
    toAcquisition(*sim);
    const M shipped = sim->rho_cached(0);
    EXPECT_GT(shipped.norm(), 0.5) << name;
    for (const auto& pair : offsets) {
      for (unsigned k = 0; k < sim->getNumSpins(); ++k) sim->setSpinOffset(k, pair[k]);
      toAcquisition(*sim);
      EXPECT_LT((sim->rho_cached(0) - shipped).norm(), 1e-9) << name << " " << pair[0] << ", " << pair[1];
    }
  }
}

// The transfer back to I1 carries the I2 offset of t1 = 2 d0 = 200 ms as
// cos(2 pi nu2 t1); the I1 offset is refocused.
TEST_F(IndustrialLibrary, HsqcSignalIsModulatedByTheHeteronucleusOffset) {
  const double t1 = 0.2;
  const double offsets[][2] = {{6, -5}, {6, 0}, {-13, 1.25}, {2, 2.5}, {0, -3}, {9.5, 0.4}};
  const auto sim = play("Industrial/HSQC");
  for (const auto& pair : offsets) {
    sim->setSpinOffset(0, pair[0]);
    sim->setSpinOffset(1, pair[1]);
    toAcquisition(*sim);
    const M rho = sim->rho_cached(0);
    EXPECT_NEAR(coefficient(rho, "I1x", 2), std::cos(2 * std::numbers::pi * pair[1] * t1), 1e-9)
        << pair[0] << ", " << pair[1];
    EXPECT_NEAR(coefficient(rho, "I1y", 2), 0, 1e-9) << pair[0] << ", " << pair[1];
  }
}

// DEPT edits by its theta pulse on I1: the I2 doublet grows as sin(theta).
TEST_F(IndustrialLibrary, DeptSignalFollowsTheEditingPulse) {
  for (const double theta : {45.0, 90.0, 135.0, 180.0}) {
    const std::string pulse = "(pulse(" + std::to_string(static_cast<int>(theta)) + " deg, auto, auto) ph2)";
    const auto sim = playEdited("Industrial/DEPT", "(pulse(90 deg, auto, auto) ph2)", pulse);
    toAcquisition(*sim);
    const M rho = sim->rho_cached(0);
    EXPECT_NEAR(coefficient(rho, "I2x", 2), std::sin(theta * std::numbers::pi / 180), 1e-9) << theta;
    EXPECT_NEAR(coefficient(rho, "I2y", 2), 0, 1e-9) << theta;
  }
}

}  // namespace
