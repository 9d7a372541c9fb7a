// The shipped "Industrial" library: classic experiments as pulse programs; every
// record compiles with its own spin system.
#include <gtest/gtest.h>

#include <Eigen/Dense>

#include "foundation/debugx.h"
#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "math/Expectation.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "sequence/Bseq.h"
#include "sim/Simulation.h"

namespace {

using M = Eigen::MatrixXcd;
constexpr char kOwner[] = "Industrial";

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
  static double coefficient(const M& rho, const std::string& op, unsigned spins) {
    const M B = Ieval(op, static_cast<int>(spins), false, op_globals());
    return expectation(rho, B).real() / expectation(B, B).real();
  }
};

TEST_F(IndustrialLibrary, EveryRecordIsAPulseProgramThatCompiles) {
  const std::vector<std::string> names = g_library.GetOwnerSequences(kOwner);
  ASSERT_GE(names.size(), 7u);
  for (const std::string& name : names) {
    EXPECT_EQ(g_library.GetObjectJson(name).at("type"), 3) << name;
    const auto sim = play(name);
    EXPECT_GT(sim->timeline().numFrames(), 0u) << name;
    EXPECT_GT(sim->totalTicks(), 0u) << name;
  }
}

TEST_F(IndustrialLibrary, PulseAcquireScansAreFramesOfThePhaseCycle) {
  const auto sim = play("Industrial/PulseAcquire");
  // ns = 4 scans, one frame each, summed into the one acquisition
  EXPECT_EQ(sim->timeline().numFrames(), 4u);
  EXPECT_EQ(sim->timeline().numAcqs(), 1u);
  EXPECT_EQ(sim->timeline().getAcqFrames(0).size(), 4u);
}

// A four-step cycle of the pulse phase: with a receiver that turns with the
// signal every scan adds, with the other sense the four scans cancel exactly.
TEST_F(IndustrialLibrary, PhaseCycledAcquisitionSumAddsOrCancels) {
  const auto cycled = play("Industrial/PulseAcquire");
  const double withCycle = cycled->acq_cached(0).norm();

  std::string text = g_library.GetObjectText("Industrial/PulseAcquire", false);
  const size_t receiver = text.find("ph31=0 1 2 3");
  ASSERT_NE(receiver, std::string::npos);
  text.replace(receiver, std::string("ph31=0 1 2 3").size(), "ph31=0 0 0 0");
  auto fixed = std::make_shared<ppg::Bseq>();
  fixed->parseString(text, "fixed");
  Simulation sim(2);
  sim.setSequence(g_library.GetSequence("Industrial/PulseAcquire"), true);
  sim.setSequence(fixed, false);
  ASSERT_TRUE(sim.timeline().isValid());
  const double withFixed = sim.acq_cached(0).norm();
  EXPECT_LT(std::min(withCycle, withFixed), 1e-9);
  EXPECT_NEAR(std::max(withCycle, withFixed), std::sqrt(0.5), 1e-6);
}

}  // namespace
