// A program that reads a value its system does not supply is told so once,
// whichever way it arrives: typed, from a library record or file, from a
// workspace's sequence, or edited over an earlier program; and the recompiles
// that follow a change of the system do not tell it again.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/debugx.h"
#include "library/ObjectLibrary.h"
#include "library/Sequence.h"
#include "sequence/Bseq.h"
#include "sim/Simulation.h"
#include "support/LogCapture.h"
#include "support/ScopedLogLevel.h"
#include "support/TempDir.h"

namespace {

struct UnsuppliedRead {
  const char* name;
  unsigned spins;  // a system that does not supply it; three spins supply all but d7
};
constexpr UnsuppliedRead kReads[] = {{"p21", 1}, {"o2", 1}, {"O3", 2}, {"J13", 2}, {"cnst2", 1}, {"d7", 1}};

std::string programReading(const std::string& name) { return "\"d2=" + name + "*10\"\nd2\nexit\n"; }

nlohmann::json recordOf(const std::string& text) {
  return {{"name", "prog"}, {"type", 3}, {"ppg", string_to_jsonarray(text)}};
}

// One way a program reaches the simulation: `prepare` sets the way up (what it
// logs belongs to no arrival), with a library owner of its own where it needs
// one, and gives the step that brings the program in.
using Arrive = std::function<std::shared_ptr<Sequence>(Simulation& sim)>;
struct Arrival {
  const char* way;
  std::function<Arrive(const std::string& text, const testsupport::TempDir& dir, const std::string& owner)> prepare;
};

Arrive attaching(std::function<std::shared_ptr<Sequence>()> make) {
  return [make](Simulation& sim) {
    std::shared_ptr<Sequence> seq = make();
    if (seq) sim.setSequence(seq, false);
    return seq;
  };
}

const Arrival kArrivals[] = {
    {"typed",
     [](const std::string& text, const testsupport::TempDir&, const std::string&) {
       return attaching([text] { return std::shared_ptr<Sequence>(Sequence::fromProgramText(text, "prog")); });
     }},
    {"record",
     [](const std::string& text, const testsupport::TempDir&, const std::string&) {
       return attaching([text] { return std::shared_ptr<Sequence>(Sequence::factory(recordOf(text))); });
     }},
    {"record as a stream",
     [](const std::string& text, const testsupport::TempDir&, const std::string&) {
       return attaching([text] {
         std::istringstream in(recordOf(text).dump());
         return std::shared_ptr<Sequence>(Sequence::factory(in));
       });
     }},
    {"library record, by name",
     [](const std::string& text, const testsupport::TempDir& dir, const std::string& owner) -> Arrive {
       std::ofstream(dir / "lib.json") << nlohmann::json::array({recordOf(text)}).dump();
       EXPECT_TRUE(g_library.AddLibraryFile(dir / "lib.json", owner, false));
       return [owner](Simulation& sim) { return sim.setSequence(owner + "/prog", false); };
     }},
    {"library file",
     [](const std::string& text, const testsupport::TempDir& dir, const std::string& owner) {
       std::ofstream(dir / "prog") << text;
       EXPECT_TRUE(g_library.AddSequenceDir(dir.path(), owner, false));
       return attaching([owner] { return g_library.GetSequence(owner + "/prog"); });
     }},
    {"edited over a program that read it too",
     [](const std::string& text, const testsupport::TempDir&, const std::string&) {
       auto seq = std::make_shared<ppg::Bseq>();
       seq->parseString("d3\n" + text, "earlier");
       return attaching([seq, text] {
         std::istringstream in(text);
         seq->deserialize(in);
         return std::shared_ptr<Sequence>(seq);
       });
     }},
};

int countHolding(const std::vector<std::string>& texts, const std::string& piece) {
  int count = 0;
  for (const std::string& text : texts) count += text.find(piece) != std::string::npos ? 1 : 0;
  return count;
}

// The owners the ways add go with the test.
class PpgArrivalRemark : public ::testing::Test {
 protected:
  void SetUp() override { ppg::registerSequenceKind(); }
  void TearDown() override { g_library.RestoreContents(library_); }

 private:
  const ObjectLibrary::Contents library_ = g_library.TakeContents();
};

TEST_F(PpgArrivalRemark, AnUnsuppliedValueIsToldOnceWhicheverWayTheProgramArrives) {
  testsupport::ScopedLogLevel level(INFO);
  for (const Arrival& way : kArrivals) {
    for (const UnsuppliedRead& read : kReads) {
      SCOPED_TRACE(std::string(way.way) + ": " + read.name + " on " + std::to_string(read.spins) + " spin(s)");
      testsupport::TempDir dir;
      const std::string text = programReading(read.name);
      const std::string owner = "Remarks" + std::to_string(&way - kArrivals) + read.name;
      const Arrive arrive = way.prepare(text, dir, owner);
      const std::string remark = std::string(" may have unset variable '") + read.name + "'";
      Simulation sim(read.spins);
      std::shared_ptr<Sequence> seq;
      std::vector<std::string> logged;
      bool valid = false;
      {
        testsupport::LogCapture log;
        seq = arrive(sim);
        if (seq) {
          valid = sim.timeline().isValid();
          // Each change recompiles; on three spins the system supplies the value, then no longer.
          sim.setSpinOffset(0, 250);
          sim.timeline();
          sim.setNumSpins(3);
          sim.timeline();
          sim.setNumSpins(read.spins);
          sim.timeline();
        }
        logged = log.Messages();
      }
      ASSERT_TRUE(seq);
      EXPECT_TRUE(valid) << seq->failure();
      EXPECT_EQ(countHolding(logged, remark), 1);
      EXPECT_EQ(countHolding(seq->get_errors(), remark), 1);
    }
  }
}

// An import checks a program's text before it stores it: the remark is for the
// program played afterwards, not for the check.
TEST_F(PpgArrivalRemark, ACheckOfTheTextTellsNothing) {
  testsupport::ScopedLogLevel level(INFO);
  for (const UnsuppliedRead& read : kReads) {
    SCOPED_TRACE(read.name);
    std::optional<std::string> why;
    std::vector<std::string> logged;
    {
      testsupport::LogCapture log;
      why = Sequence::checkProgramText(programReading(read.name), "prog");
      logged = log.Messages();
    }
    EXPECT_EQ(why, std::optional<std::string>(""));
    EXPECT_EQ(countHolding(logged, " may have unset variable "), 0);
  }
}

}  // namespace
