// The shipped "Standard" library: every sequence compiles with its own spin
// system and ends in the state an NMR course expects of it.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "jcampdx/ShapedPulse.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "math/Expectation.h"
#include "math/Ieval.h"
#include "math/OpGlobals.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"

namespace {

using M = Eigen::MatrixXcd;

constexpr char kStandardOwner[] = "Standard";
const char* const kLayoutGroups[] = {"1-Spin", "2-Spin", "3-Spin Chain", "3-Spin Triangle"};

class StandardLibrary : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    SequenceTable::registerKind();
    g_library.RegisterPulseClass<ShapedPulse>();
    if (g_library.GetOwnerType(kStandardOwner) == ObjectLibrary::OWNER_NONE) {
      ASSERT_TRUE(g_library.AddLibraryFile(QV_SOURCE_DIR "/x/resources/sequences.json", kStandardOwner, false));
    }
  }

  // A fresh simulation playing the sequence with its own spin system.
  static std::unique_ptr<Simulation> play(const std::string& fullname) {
    auto sim = std::make_unique<Simulation>(3);
    const auto seq = g_library.GetSequence(fullname);
    EXPECT_TRUE(seq) << fullname;
    if (!seq) return sim;
    sim->setSequence(seq, true);
    EXPECT_TRUE(sim->timeline().isValid()) << fullname;
    EXPECT_TRUE(seq->get_errors().empty()) << fullname << ": " << seq->get_errors().front();
    return sim;
  }

  // The state at the end of the (single) frame; the last tick a user can select
  // lies one nanosecond before it.
  static M endState(const Simulation& sim) { return sim.getRhoAt(sim.timeline().frameEnd(0)); }

  static M op(const std::string& text, unsigned spins) {
    return Ieval(text, static_cast<int>(spins), false, op_globals());
  }

  // Coefficient of rho along the operator B (trace(rho B^+) / trace(B B^+)).
  static double coefficient(const M& rho, const M& B) { return expectation(rho, B).real() / expectation(B, B).real(); }
};

TEST_F(StandardLibrary, RecordsAreTableSequencesOfTheLayoutGroups) {
  const std::vector<std::string> names = g_library.GetOwnerSequences(kStandardOwner);
  ASSERT_GE(names.size(), 20u);
  const std::set<std::string> groups(std::begin(kLayoutGroups), std::end(kLayoutGroups));
  for (const std::string& name : names) {
    const nlohmann::json& record = g_library.GetObjectJson(name);
    EXPECT_EQ(record.at("type"), 2) << name;
    EXPECT_EQ(record.at("modified"), false) << name;
    EXPECT_TRUE(record.contains("Spin System")) << name;
    EXPECT_FALSE(record.at("desc").empty()) << name;
    for (const auto& group : record.at("groups")) EXPECT_TRUE(groups.count(group.get<std::string>())) << name;
    EXPECT_EQ(record.at("menu_path").size(), 2u) << name;
    const auto seq = g_library.GetSequence(name);
    ASSERT_TRUE(seq) << name;
    EXPECT_TRUE(seq->is_instance<SequenceTable>()) << name;
  }
  for (const char* group : kLayoutGroups) EXPECT_GE(g_library.GetGroupSequences(group).size(), 5u) << group;
  EXPECT_EQ(g_library.GetOwnerPulses(kStandardOwner), std::vector<std::string>{"Standard/Gauss90"});
}

TEST_F(StandardLibrary, EverySequenceCompilesWithItsOwnSpinSystem) {
  for (const std::string& name : g_library.GetOwnerSequences(kStandardOwner)) {
    const auto sim = play(name);
    EXPECT_GT(sim->maxTick(), 0u) << name;
    EXPECT_EQ(sim->timeline().numFrames(), 1u) << name;
    // What the views show at the last selectable tick is the end state.
    sim->setTick(sim->maxTick());
    EXPECT_LT((sim->rho_cached(0) - endState(*sim)).norm(), 1e-5) << name;
  }
}

TEST_F(StandardLibrary, DefaultSequenceIsA90PulseAnd100msDelay) {
  Simulation sim(1);
  sim.setRhoInitialExpr("I1z");
  sim.setSequence(g_library.GetSequence("Standard/PulDel100msec"), true);
  ASSERT_TRUE(sim.timeline().isValid());
  EXPECT_EQ(sim.getNumSpins(), 1u);                         // the default keeps the workspace's spin count
  EXPECT_EQ(sim.totalTicks(), 25'000'000u + 100'000'000u);  // 90 degrees at 10 Hz, then 100 ms
  const M rho = endState(sim);
  EXPECT_NEAR(coefficient(rho, op("I1z", 1)), 0, 1e-9);
  EXPECT_NEAR(std::hypot(coefficient(rho, op("I1x", 1)), coefficient(rho, op("I1y", 1))), 1, 1e-9);
}

// Each sequence's textbook end state, reached exactly (delays are whole turns,
// echoes refocus, couplings turn through multiples of 90 degrees).
TEST_F(StandardLibrary, SequencesEndInTheirTextbookStates) {
  const struct {
    const char* name;
    const char* expected;
    double tolerance;
  } cases[] = {
      {"1Spin-PulseAcquire", "-I1y", 1e-9},
      {"1Spin-Nutation", "-I1z", 1e-9},
      {"1Spin-SpinEcho", "-I1y", 1e-9},
      {"1Spin-CompositeInversion", "-I1z", 1e-9},
      {"1Spin-CompositeInversionOffset", "I1z", 1e-9},
      {"1Spin-ShapedPulse", "-I1y", 1e-6},
      {"1Spin-InversionRecovery", "I1y", 1e-9},
      {"2Spin-PulseAcquire", "-I1y - I2y", 1e-9},
      {"2Spin-JEvolution", "2I1xI2z", 1e-9},
      {"2Spin-SpinEchoJ", "-I1y", 1e-9},
      {"2Spin-INEPT", "-2I1zI2y", 1e-9},
      {"2Spin-RefocusedINEPT", "I2x", 1e-9},
      {"2Spin-DQF", "-0.7071067811865476*(2I1xI2z + 2I1zI2x)", 1e-6},
      {"2Spin-HartmannHahn", "I2z", 1e-9},
      {"3Chain-PulseAcquire", "-I1y - I2y - I3y", 1e-9},
      {"3Chain-JEvolution", "4I1zI2yI3z", 1e-9},
      {"3Chain-INEPT", "-2I1zI2y", 1e-9},
      {"3Chain-Relay", "I3x", 1e-9},
      {"3Tri-PulseAcquire", "-I1y - I2y - I3y", 1e-9},
  };
  for (const auto& c : cases) {
    const std::string name = std::string(kStandardOwner) + "/" + c.name;
    const auto sim = play(name);
    const unsigned n = sim->getNumSpins();
    const M rho = endState(*sim);
    const M expected = op(c.expected, n);
    // Along the expected operator with weight 1, and nothing beside it.
    EXPECT_NEAR(coefficient(rho, expected), 1, c.tolerance) << name;
    EXPECT_NEAR(expectation(rho, rho).real() / expectation(expected, expected).real(), 1, c.tolerance) << name;
  }
}

TEST_F(StandardLibrary, EchoesDoNotDependOnTheOffsets) {
  for (const char* name :
       {"Standard/1Spin-SpinEcho", "Standard/2Spin-SpinEchoJ", "Standard/2Spin-INEPT", "Standard/3Tri-SpinEcho"}) {
    const auto sim = play(name);
    const M withOffsets = endState(*sim);
    for (unsigned k = 0; k < sim->getNumSpins(); ++k) sim->setSpinOffset(k, 0);
    EXPECT_LT((endState(*sim) - withOffsets).norm(), 1e-9) << name;
    EXPECT_GT(withOffsets.norm(), 0.5) << name;
  }
}

// Overlaps of rho with every product of `rank` distinct spins' x/y/z operators.
double largestOverlapOfRank(const M& rho, unsigned spins, unsigned rank) {
  const char axes[] = {'x', 'y', 'z'};
  double largest = 0;
  for (unsigned mask = 1; mask < (1u << spins); ++mask) {
    if (static_cast<unsigned>(__builtin_popcount(mask)) != rank) continue;
    std::vector<unsigned> members;
    for (unsigned k = 0; k < spins; ++k)
      if (mask & (1u << k)) members.push_back(k + 1);
    unsigned combos = 1;
    for (unsigned i = 0; i < rank; ++i) combos *= 3;
    for (unsigned combo = 0; combo < combos; ++combo) {
      std::string text = rank > 1 ? std::to_string(1u << (rank - 1)) : "";
      for (unsigned i = 0, c = combo; i < rank; ++i, c /= 3) text += "I" + std::to_string(members[i]) + axes[c % 3];
      const M B = Ieval(text, static_cast<int>(spins), false, op_globals());
      largest = std::max(largest, std::abs(expectation(rho, B).real() / expectation(B, B).real()));
    }
  }
  return largest;
}

TEST_F(StandardLibrary, MultipleQuantumFiltersKeepOnlyFilteredTerms) {
  {
    const auto sim = play("Standard/3Tri-DQF");
    const M rho = endState(*sim);
    // Double-quantum coherence spans two or three spins; no in-phase magnetisation is left.
    EXPECT_LT(largestOverlapOfRank(rho, 3, 1), 1e-6);
    EXPECT_GT(largestOverlapOfRank(rho, 3, 2), 0.05);
  }
  {
    const auto sim = play("Standard/3Tri-TQF");
    const M rho = endState(*sim);
    // Triple-quantum coherence needs all three spins.
    EXPECT_LT(largestOverlapOfRank(rho, 3, 1), 1e-6);
    EXPECT_LT(largestOverlapOfRank(rho, 3, 2), 1e-6);
    EXPECT_GT(largestOverlapOfRank(rho, 3, 3), 0.05);
  }
  {
    // Without its filter slot the DQF sequence keeps in-phase magnetisation.
    const auto seq = g_library.GetSequence("Standard/2Spin-DQF");
    auto& table = dynamic_cast<SequenceTable&>(*seq);
    ASSERT_TRUE(table.row(3)->is_instance<SETQFilter>());
    table.delete_row(3);
    Simulation sim(2);
    sim.setSequence(seq, true);
    EXPECT_GT(largestOverlapOfRank(endState(sim), 2, 1), 0.5);
  }
}

TEST_F(StandardLibrary, ShapedPulseLastsLongerThanTheHardPulse) {
  const auto sim = play("Standard/1Spin-ShapedPulse");
  const auto pulse = g_library.GetPulse("Standard/Gauss90");
  ASSERT_TRUE(pulse);
  EXPECT_GT(pulse->getRelHz(), 1.5);
  const uint64_t hard = 25'000'000u;
  EXPECT_EQ(sim->totalTicks(), static_cast<uint64_t>(static_cast<double>(hard) * pulse->getRelHz()) + 50'000'000u);
}

TEST_F(StandardLibrary, DelaysFollowTheCouplings) {
  const auto seq = g_library.GetSequence("Standard/3Chain-Relay");
  ASSERT_TRUE(seq);
  EXPECT_EQ(seq->dependent_vars(), (std::set<std::string>{"J12", "J23"}));
  Simulation sim(3);
  sim.setSequence(seq, true);
  const uint64_t before = sim.totalTicks();
  sim.setJCoupling(1, 2, 16.0);  // J23 doubled: its four 1/(4 J23) delays halve
  EXPECT_EQ(before - sim.totalTicks(), 4u * 15'625'000u);
}

}  // namespace
