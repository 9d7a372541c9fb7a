// The states of every frame at the current tick, when memory runs out while they are
// made: the sequence stops with one message, the initial state shows, and playback
// does not try again until something the propagation depends on changes.
#include "sim/SimTestSupport.h"
#include "support/FailingAllocations.h"
#include "support/ShownMessages.h"

namespace sim_test {
namespace {

// `frames` frames of two 10-tick pulses each on RF channel 1 x.
std::shared_ptr<ScriptedSequence> manyFrames(size_t frames) {
  json script = json::array();
  for (size_t frame = 0; frame < frames; ++frame) {
    if (frame > 0) script.push_back({"frame", 1, 0, 0});
    script.push_back({2, 10, 1e7});
    script.push_back({2, 10, -3e7});
  }
  return scripted(std::move(script));
}

class PerFrameStatesMemory : public SimTest {};

TEST_F(PerFrameStatesMemory, StatesWithoutMemoryStopTheSequenceOnceUntilItsInputsChange) {
  constexpr size_t kFrames = 60000;  // their states' list alone takes more than a megabyte
  Simulation sim(1);
  sim.setSequence(manyFrames(kFrames), false);
  sim.setTick(5);
  sim.update_timecache();
  ASSERT_EQ(sim.timecache().size(), 2 * kFrames);
  const M initial = sim.getRhoInitial();
  size_t refused = 0;
  {
    const testsupport::FailingAllocations starved(size_t(1) << 20);
    EXPECT_NO_THROW(EXPECT_TRUE(near(sim.rho_cached(0), initial)));
    EXPECT_NO_THROW(EXPECT_TRUE(near(sim.acq_cached(0), initial)));
    // Playback asks again at every tick.
    sim.setTick(15);
    EXPECT_NO_THROW(EXPECT_TRUE(near(sim.rho_cached(kFrames - 1), initial)));
    refused = starved.refused();
  }
  EXPECT_EQ(refused, 1u);
  EXPECT_TRUE(sim.timecache().empty());
  EXPECT_TRUE(near(sim.getCurU(0), M::Identity(2, 2)));
  EXPECT_EQ(testsupport::TakeShownMessages(),
            std::vector<std::string>{"Not enough memory for the states of the sequence's 60000 frames; the sequence "
                                     "is not propagated.\n"});

  sim.setSpinOffset(0, 5);
  EXPECT_FALSE(near(sim.rho_cached(kFrames - 1), initial, 1e-3));
  EXPECT_EQ(sim.timecache().size(), 2 * kFrames);
  EXPECT_EQ(testsupport::TakeShownMessages(), std::vector<std::string>{});
}

}  // namespace
}  // namespace sim_test
