#include <gtest/gtest.h>

#include <sstream>

#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "sim/Timeline.h"

namespace {

json tableDoc(json slots, json extra = json::object()) {
  json doc = {{"name", "t"}, {"table", std::move(slots)}};
  doc.update(extra);
  return doc;
}

std::string readError(const json& doc) {
  try {
    SequenceTable table(doc);
  } catch (const std::exception& ex) {
    return ex.what();
  }
  return "";
}

TEST(SequenceTableRead, MalformedSlotsGiveTheirMessages) {
  const struct {
    json slots;
    const char* message;
  } cases[] = {
      {json::array({1}), "Sequence elements must be objects."},
      {json::array({{{"x", 1}}}), "Channel name too short"},
      {json::array({{{"delay", {{"duration", 1}}}, {"f1", {{"angle", 90}}}}}),
       "Delay must be sole element of timeslot."},
      {json::array({{{"Ch", {{"duration", 1}}}, {"delay", {{"duration", 1}}}}}),
       "Delay must be sole element of timeslot."},
      {json::array({{{"f4", {{"angle", 90}}}}}), "Only three channels possible."},
      {json::array({{{"f0", {{"angle", 90}}}}}), "Only three channels possible."},
      {json::array({{{"fz", {{"angle", 90}}}}}), "Only three channels possible."},
      {json::array({{{"f1", {{"angle", 90}}}, {"fz1", {{"angle", 90}}}}}),
       "Only one pulse per channel per timeslot possible."},
      {json::array({{{"fz2", {{"angle", 90}, {"phase", 90}}}}}), "Z-axis pulses must have 0 phase."},
      {json::array({{{"f2", {{"angle", 90}}}, {"qfilter", {{"order", {1}}}}}}),
       "Q-filter must be sole element of timeslot."},
      {json::array({{{"Cx", {{"duration", 1}}}}}), "Special channel missing Hamiltonian definition."},
      // numbers beyond int: once undefined conversions
      {json::array({{{"delay", {{"duration", 1}, {"unit", 1e30}}}}}),
       "delay unit 1e+30 is not an integer from -2147483648 to 2147483647."},
      {json::array({{{"qfilter", {{"order", {1e30}}}}}}),
       "coherence order 1e+30 is not an integer from -2147483648 to 2147483647."},
  };
  const json channels = {{"channels", {{"Ch", "Ix"}}}};
  for (const auto& c : cases) EXPECT_EQ(readError(tableDoc(c.slots, channels)), c.message) << c.slots.dump();
  EXPECT_EQ(readError({{"name", "t"}}), "Invalid SequenceTable, missing 'table'");
  EXPECT_EQ(readError({{"name", "t"}, {"table", json::object()}}), "Invalid SequenceTable, missing 'table'");
}

TEST(SequenceTableRead, RowsRoundTripThroughTheDocument) {
  const json doc =
      tableDoc(json::array({
                   {{"delay", {{"duration", 5}}}},
                   {{"f1", {{"angle", 90}, {"phase", 45.5}}}, {"f3", {{"angle", 180}, {"shape", "User/p"}}}},
                   {{"fz2", {{"angle", 30}}}},
                   {{"qfilter", {{"order", {2, -2, 2}}}}},
                   {{"delay", {{"duration", 1}, {"unit", 1}}}, {"no-drift", true}},
                   {{"Ch", {{"duration", 2}, {"unit", 1}}}},
                   {{"no-drift", true}},
                   json::object(),
                   {{"f1", {{"angle", 0}}}, {"fz1", {{"angle", 45}}}},
               }),
               {{"channels", {{"Ch", "Ix"}}}, {"Spin System", "homonuclear"}});
  SequenceTable table(doc);
  ASSERT_EQ(table.table().size(), 7u);
  EXPECT_FALSE(table.isHomonuclear());
  const auto* delay = table.table()[0]->safe_cast<SETDelay>();
  ASSERT_TRUE(delay);
  EXPECT_EQ(delay->_duration, 5);
  EXPECT_EQ(delay->_unit, SETDELAY_SEC);
  const auto* pulses = table.table()[1]->safe_cast<SETPulseSel>();
  ASSERT_TRUE(pulses);
  EXPECT_EQ(pulses->maxCh(), 2);
  EXPECT_EQ(pulses->_phase[0], 45.5);  // the fraction survives
  EXPECT_TRUE(table.table()[5]->is_instance<SETOther>());
  EXPECT_FALSE(table.table()[5]->is_instance<SETDelay>());
  EXPECT_EQ(table.table()[5]->maxCh(), 0);

  json written = json::object();
  table.to_json(written);
  const json& rows = written.at("table");
  EXPECT_EQ(rows[1], json({{"f1", {{"angle", 90.0}, {"phase", 45.5}}},
                           {"f3", {{"angle", 180.0}, {"phase", 0.0}, {"shape", "User/p"}}}}));
  EXPECT_EQ(rows[2], json({{"fz2", {{"angle", 30.0}}}}));
  EXPECT_EQ(rows[3], json({{"qfilter", {{"order", {-2, 2}}}}}));
  EXPECT_EQ(rows[4].at("no-drift"), true);
  EXPECT_EQ(rows[6], json({{"fz1", {{"angle", 45.0}}}}));
  EXPECT_EQ(written.at("channels").at("Ch"), "Ix");
  SequenceTable again(written);
  json rewritten = json::object();
  again.to_json(rewritten);
  EXPECT_EQ(rewritten.at("table"), rows);
}

TEST(SequenceTableRead, WritingOverAProgramDropsIt) {
  SequenceTable table(tableDoc(json::array()));
  json doc = {{"ppg", "ze"}};
  table.to_json(doc);
  EXPECT_FALSE(doc.contains("ppg"));
  EXPECT_EQ(doc.at("table"), json::array());
}

TEST(SETElemTest, WrapAngleKeepsTheSign) {
  EXPECT_EQ(SETElem::wrapAngle(450), 90);
  EXPECT_EQ(SETElem::wrapAngle(-90), -90);
  EXPECT_EQ(SETElem::wrapAngle(720), 0);
  EXPECT_EQ(SETPulseSel(90, -450, 0, 0, 0, 0)._phase[0], -90);
}

class SequenceTableRows : public ::testing::Test {
 protected:
  void SetUp() override {
    signals = 0;
    table = std::make_shared<SequenceTable>(tableDoc(json::array()));
    for (int i = 0; i < 4; ++i) {
      rows[i] = std::make_shared<SETDelay>(i, SETDELAY_SEC);
      table->insert_row(i, rows[i]);
    }
    table->set_modified(false);
    connection = table->changed.connect([this] { ++signals; });
  }
  std::string order() const {
    std::string text;
    for (const auto& row : table->table()) text += char('A' + static_cast<int>(row->safe_cast<SETDelay>()->_duration));
    return text;
  }
  std::shared_ptr<SequenceTable> table;
  std::shared_ptr<SETElem> rows[4];
  int signals = 0;
  sigs::ScopedConnection connection;
};

TEST_F(SequenceTableRows, MovesInsertsDeletesAndSwaps) {
  const struct {
    unsigned from, to;
    const char* result;
  } moves[] = {{0, 2, "BCAD"}, {3, 1, "ADBC"}, {0, 3, "BCDA"}, {2, 2, "ABCD"}};
  for (const auto& m : moves) {
    SetUp();
    table->move_row(m.from, m.to);
    EXPECT_EQ(order(), m.result) << m.from << "->" << m.to;
    EXPECT_EQ(signals, m.from == m.to ? 0 : 1);
  }
  SetUp();
  EXPECT_THROW(table->move_row(4, 0), std::out_of_range);
  EXPECT_EQ(order(), "ABCD");
  EXPECT_FALSE(table->is_modified());
  table->swap_rows(1, 1);
  EXPECT_EQ(signals, 1);
  table->delete_row(1);
  EXPECT_EQ(order(), "ACD");
  table->replace_row(0, rows[1]);
  EXPECT_EQ(order(), "BCD");
  EXPECT_EQ(signals, 3);
}

// Rows out of range were checked only by assert, which the shipped build drops:
// they reached the vector unchecked.
TEST_F(SequenceTableRows, OutOfRangeRowsAreContractViolationsInEveryBuild) {
  const auto elem = std::make_shared<SETDelay>(9, SETDELAY_SEC);
  EXPECT_THROW(table->row(4), std::logic_error);
  EXPECT_THROW(table->insert_row(5, elem), std::logic_error);
  EXPECT_THROW(table->replace_row(4, elem), std::logic_error);
  EXPECT_THROW(table->delete_row(4), std::logic_error);
  try {
    table->delete_row(100);
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("row < _table.size()"), std::string::npos) << e.what();
  }
  EXPECT_EQ(order(), "ABCD");
  EXPECT_FALSE(table->is_modified());
  EXPECT_EQ(signals, 0);
}

// ---- compilation ----

class SequenceTableCompile : public ::testing::Test {
 protected:
  const Timeline& compile(const json& slots, json extra = json::object(), unsigned spins = 1) {
    sim = std::make_unique<Simulation>(spins);
    sequence = std::make_shared<SequenceTable>(tableDoc(slots, extra));
    sim->setSequence(sequence, false);
    return sim->timeline();
  }
  std::string error() const { return sequence->get_errors().empty() ? "" : sequence->get_errors().front(); }
  static std::vector<std::pair<uint64_t, double>> periods(const Timeline& tl, Channel ch) {
    std::vector<std::pair<uint64_t, double>> out;
    if (const auto* list = tl.periodsOf(ch))
      for (const auto& p : *list) out.emplace_back(p.ticks, p.value);
    return out;
  }
  std::unique_ptr<Simulation> sim;
  std::shared_ptr<SequenceTable> sequence;
};

using Periods = std::vector<std::pair<uint64_t, double>>;

TEST_F(SequenceTableCompile, EmptyTableHasOneUnusedChannel) {
  const Timeline& tl = compile(json::array());
  EXPECT_TRUE(tl.isValid());
  EXPECT_EQ(tl.allocatedChannels(), std::set<Channel>{CH_RFnx(1)});
  EXPECT_EQ(tl.getChannelLabel(CH_RFnx(1)), "f1");
  EXPECT_EQ(tl.totalTicks(), 0u);
  EXPECT_EQ(tl.numFrames(), 1u);
}

TEST_F(SequenceTableCompile, HardPulsesAreTimedAndCentred) {
  const Timeline& tl = compile(
      json::array({{{"f1", {{"angle", 90}}}, {"f2", {{"angle", 180}}}}, {{"f1", {{"angle", 30}, {"phase", 90}}}}}));
  ASSERT_TRUE(tl.isValid()) << error();
  EXPECT_EQ(periods(tl, CH_RFnx(1)), (Periods{{12500000, 0}, {25000000, 10}, {12500000, 0}, {8333333, 0}, {0, 0}}));
  EXPECT_EQ(periods(tl, CH_RFny(1)), (Periods{{12500000, 0}, {25000000, 0}, {12500000, 0}, {8333333, 10}, {0, 0}}));
  EXPECT_EQ(periods(tl, CH_RFnx(2)), (Periods{{50000000, 10}, {8333333, 0}}));
  EXPECT_EQ(tl.totalTicks(), 58333333u);
}

TEST_F(SequenceTableCompile, DelaysInEveryUnit) {
  const json extra = {{"Spin System", "Heteronuclear"}};
  const Timeline& tl = compile(json::array({{{"delay", {{"duration", 100}, {"unit", 2}}}},
                                            {{"delay", {{"duration", 0.5}, {"unit", 3}}}},
                                            {{"delay", {{"duration", 2}, {"unit", 9}}}}}),
                               extra, 2);
  sim->setJCoupling(0, 1, 5);
  const Timeline& again = sim->timeline();
  ASSERT_TRUE(again.isValid()) << error();
  EXPECT_EQ(tl.allocatedChannels(),
            (std::set<Channel>{CH_RFnx(1), CH_RFny(1), CH_RFnx(2), CH_RFny(2), CH_RFnz(1), CH_RFnz(2)}));
  EXPECT_EQ(again.getChannelLabel(CH_RFnz(2)), "f2");
  EXPECT_EQ(again.totalTicks(), 99999u + 100000000u + 2000000000u);
  EXPECT_EQ(sequence->dependent_vars(), std::set<std::string>{"J12"});
}

TEST_F(SequenceTableCompile, CouplingErrors) {
  compile(json::array({{{"delay", {{"duration", 1}, {"unit", 4}}}}}), json::object(), 2);
  EXPECT_FALSE(sim->timeline().isValid());
  EXPECT_EQ(error(),
            "J13 is not defined for this system. Please choose a different pulse sequence or select a larger spin "
            "system in the 'Spin System' menu.\n");
  compile(json::array({{{"delay", {{"duration", 1}, {"unit", 3}}}}}), json::object(), 2);
  sim->setJCoupling(0, 1, 0);
  EXPECT_FALSE(sim->timeline().isValid());
  EXPECT_EQ(error(),
            "A delay in the pulse sequence requires division by J12, which is currently 0!  Set J12 to a non-zero "
            "value, or edit the pulse sequence to remove the J12-dependent delay, or select another  pulse "
            "sequence.\n");
}

TEST_F(SequenceTableCompile, CompileErrorsAreRecorded) {
  const struct {
    json slots;
    json extra;
    std::string message;
  } cases[] = {
      {json::array({{{"fz", {{"angle", 90}}}}}), json::object(), "Only three channels possible."},
      {json::array({{{"delay", {{"duration", 700000}}}}}), json::object(),
       "Time slot of 700000 seconds is out of range (it must be shorter than 7 days).\n"},
      {json::array({{{"f1", {{"angle", 90}, {"shape", "User/none"}}}}}), json::object(),
       "Shaped pulse 'User/none' missing or invalid.\n"},
  };
  for (const auto& c : cases) {
    try {
      compile(c.slots, c.extra);
      EXPECT_FALSE(sim->timeline().isValid());
      EXPECT_EQ(error(), c.message);
    } catch (const std::exception& ex) {
      EXPECT_EQ(ex.what(), c.message);  // the reader refused it already
    }
  }
}

TEST_F(SequenceTableCompile, UserChannelsAndNoDrift) {
  json slots = json::array({{{"Ch", {{"duration", 2}, {"unit", 1}}}},
                            {{"Dd", {{"duration", 1}, {"unit", 1}}}},
                            {{"Ch", {{"duration", 1}, {"unit", 1}}}},
                            {{"f1", {{"angle", 90}}}, {"no-drift", true}},
                            {{"delay", {{"duration", 3}, {"unit", 1}}}, {"no-drift", true}}});
  const Timeline& tl = compile(slots, {{"channels", {{"Ch", "Ix"}, {"Dd", "Iz"}}}});
  ASSERT_TRUE(tl.isValid()) << error();
  EXPECT_EQ(tl.getChannelLabel(CH_USERn(0)), "Ch");
  EXPECT_EQ(tl.getChannelLabel(CH_USERn(1)), "Dd");
  EXPECT_EQ(tl.getChannelHam(CH_USERn(1)), "Iz");
  EXPECT_EQ(periods(tl, CH_USERn(0)), (Periods{{2000000, 1}, {1000000, 0}, {1000000, 1}, {28000000, 0}}));
  // The marker covers the pulse slot and the whole delay, which lasts once.
  EXPECT_EQ(periods(tl, CH_RFONLY), (Periods{{4000000, 0}, {25000000, 1}, {3000000, 1}, {0, 0}}));
  EXPECT_EQ(tl.totalTicks(), 4000000u + 25000000u + 3000000u);
}

TEST_F(SequenceTableCompile, CoherenceFilterSlotsAct) {
  const Timeline& tl =
      compile(json::array({{{"f1", {{"angle", 90}}}}, {{"qfilter", {{"order", {1, -1}}}}}}), json::object(), 2);
  ASSERT_TRUE(tl.isValid()) << error();
  EXPECT_EQ(periods(tl, CH_QFpm1), (Periods{{25000000, 0}, {1, 1}, {0, 0}}));
  compile(json::array({{{"qfilter", {{"order", {1, 2}}}}}}));
  EXPECT_FALSE(sim->timeline().isValid());
  EXPECT_EQ(error(),
            "Coherence filter orders [1,2] are not supported: choose one order, or a pair of opposite orders, from -3 "
            "to 3.\n");
}

TEST_F(SequenceTableCompile, TooManyUserChannels) {
  json slots = json::array();
  json channels = json::object();
  for (int i = 0; i < 65; ++i) {
    const std::string name = "U" + std::to_string(i);
    slots.push_back({{name, {{"duration", 1}, {"unit", 2}}}});
    channels[name] = "Iz";
  }
  compile(slots, {{"channels", channels}});
  EXPECT_FALSE(sim->timeline().isValid());
  EXPECT_EQ(error(), "Too many user channels: at most 64 names are possible.\n");
}

}  // namespace
