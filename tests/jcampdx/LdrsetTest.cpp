#include "jcampdx/Ldrset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "foundation/debugx.h"

using jcampdx::Ldr;
using jcampdx::Ldrset;

namespace {

Ldr number(const std::string& label, double value) { return Ldr(jcampdx::REC_NUMBER, value, label); }

std::vector<std::string> order(const Ldrset& set) {
  std::vector<std::string> labels;
  for (const auto& label : set.getLabels()) labels.push_back(label);
  return labels;
}

template <typename F>
std::string thrownMessage(F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no exception";
}

// Sets DEBUG and the log level for one test and puts both back.
class TraceScope {
 public:
  TraceScope(const char* debug, DebugLevel level) : _level(g_debug_level) {
    if (debug)
      setenv("DEBUG", debug, 1);
    else
      unsetenv("DEBUG");
    g_debug_level = level;
  }
  ~TraceScope() {
    unsetenv("DEBUG");
    g_debug_level = _level;
  }

 private:
  DebugLevel _level;
};

}  // namespace

TEST(LdrsetTest, LooksUpByNormalisedLabel) {
  Ldrset set;
  set.addLdr(number("$PL", 1), true);
  for (const char* label : {"PL", "pl", "P L", "P-L", "$P_L"}) EXPECT_TRUE(set.labelExists(label)) << label;
  EXPECT_EQ(set.getLdr("pl").label(), "$PL");
}

TEST(LdrsetTest, FirstRecordOfALabelStays) {
  Ldrset set;
  set.addLdr(number("$O1", 5), true);
  set.addLdr(number("O1", 7), true);
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(set.getDouble("O1", 0), 5);
  set.addLdr("O1", number("O1", 7), true);
  EXPECT_EQ(set.getDouble("O1", 0), 5);
  EXPECT_EQ(set.getLdr("O1").label(), "O1");
  ASSERT_EQ(set.getLabels().size(), 1u);
  EXPECT_EQ(set.getLabels()[0].source(), "$O1");
}

TEST(LdrsetTest, AppendFalseAddsAtTheFront) {
  Ldrset set;
  set.addLdr(Ldr("A"), true);
  set.addLdr(Ldr("B"), true);
  set.addLdr(Ldr("C"), false);
  EXPECT_EQ(order(set), (std::vector<std::string>{"C", "A", "B"}));
  set.addLdr(Ldr("B"), false);
  EXPECT_EQ(order(set), (std::vector<std::string>{"C", "A", "B"}));
}

TEST(LdrsetTest, SettersCreateAndGrow) {
  Ldrset set;
  set.addLdr(Ldr("A"), true);
  set.setDouble("$D5", 2.5, 3, true);
  EXPECT_EQ(order(set), (std::vector<std::string>{"A", "D5"}));
  const Ldr& d5 = set.getLdr("D5");
  ASSERT_EQ(d5.size(), 4u);
  EXPECT_EQ(d5.type(0), jcampdx::REC_UNDEFINED);
  EXPECT_EQ(set.getDouble("d5", 3), 2.5);
  EXPECT_EQ(thrownMessage([&] { set.getDouble("d5", 4); }), "Ldr::num $D5 index error: '4/4'");
}

TEST(LdrsetTest, MissingLabelErrors) {
  Ldrset set;
  EXPECT_EQ(thrownMessage([&] { set.getDouble("$O9", 0); }), "Ldrset::getDouble no such label: '$O9'");
  EXPECT_EQ(thrownMessage([&] { set.getString("X", 0); }), "Ldrset::getString no such label: 'X'");
  EXPECT_EQ(thrownMessage([&] { set.setDouble("$D5", 1, 0, false); }), "Ldrset::setDouble no such label: '$D5'");
  EXPECT_EQ(thrownMessage([&] { set.setString("T", "x", 0, false); }), "Ldrset::setString no such label: 'T'");
  EXPECT_EQ(thrownMessage([&] { set.getLdr("Q"); }), "getLdr no such label:Q");
  EXPECT_EQ(set.size(), 0u);
  EXPECT_TRUE(set.getLabels().empty());
}

TEST(LdrsetTest, SetStringKeepsOtherValues) {
  Ldrset set;
  Ldr title("TITLE");
  title.appendStr("a", true);
  title.appendStr("b", false);
  set.addLdr(title, true);
  set.setString("TITLE", "new", 0, false);
  EXPECT_EQ(set.getString("TITLE", 0), "new");
  EXPECT_EQ(set.getLdr("TITLE").type(0), jcampdx::REC_STRING);
  EXPECT_EQ(set.getString("TITLE", 1), "b");
  set.addLdr(number("N", 3), true);
  EXPECT_EQ(set.getString("N", 0), "3.000000");
}

TEST(LdrsetTest, NewEmptyDeleteAndClear) {
  Ldrset set;
  set.addLdr(number("X", 4), true);
  set.newEmpty("X");
  EXPECT_EQ(set.getDouble("X", 0), 4);
  set.newEmpty("Y");
  EXPECT_EQ(order(set), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(set.getLdr("Y").size(), 0u);
  set.deleteLdr("absent");
  EXPECT_EQ(set.size(), 2u);
  set.deleteLdr("$X");
  EXPECT_EQ(order(set), (std::vector<std::string>{"Y"}));

  set.addYPoint(1);
  set.addChildBlock(std::make_shared<Ldrset>());
  set.addBlock(std::make_shared<Ldrset>());
  set.clear();
  EXPECT_EQ(set.size(), 0u);
  EXPECT_TRUE(set.getLabels().empty());
  EXPECT_EQ(set.getBlockCount(), 0u);
  EXPECT_EQ(set.getYdata().size(), 1u);
  EXPECT_EQ(set.getChildBlockCount(), 1u);
  EXPECT_TRUE(set.validate());
}

TEST(LdrsetTest, CopySharesBlocksButNotRecords) {
  Ldrset set;
  set.addLdr(number("A", 1), true);
  auto neighbour = std::make_shared<Ldrset>();
  set.addBlock(neighbour);
  Ldrset copy(set);
  copy.addLdr(number("B", 2), true);
  EXPECT_FALSE(set.labelExists("B"));
  EXPECT_EQ(copy.getDouble("A", 0), 1);
  EXPECT_EQ(copy.getBlock(0).get(), neighbour.get());
}

TEST(LdrsetTest, TracesOnlyWithDebugAndInfo) {
  struct Case {
    const char* debug;
    DebugLevel level;
    bool traced;
  };
  for (const Case& c : {Case{"", INFO, true}, Case{nullptr, INFO, false}, Case{"1", WARN, false}}) {
    TraceScope scope(c.debug, c.level);
    Ldrset set;
    testing::internal::CaptureStdout();
    set.addLdr(number("A", 1), true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("addingLdr 'A' ##A= 1 ") != std::string::npos, c.traced) << out;
  }
}

TEST(LdrsetDataTest, EmptySetDefaults) {
  const Ldrset set;
  EXPECT_EQ(set.npoints(), 0u);
  EXPECT_EQ(set.dataDim(), 0);
  EXPECT_EQ(set.getFirstX(), 0);
  EXPECT_EQ(set.getLastX(), 1);
  EXPECT_EQ(set.getMinX(), 0);
  EXPECT_EQ(set.getMaxX(), 1);
  EXPECT_EQ(set.getMinY(), 0);
  EXPECT_EQ(set.getMaxY(), 0);
  EXPECT_EQ(set.getDeltaX(), 0);
  EXPECT_EQ(set.getXFactor(), 1);
  EXPECT_EQ(set.getYFactor(), 1);
}

TEST(LdrsetDataTest, YDataTakesAbscissaFromRecords) {
  Ldrset set;
  for (double y : {3.0, 1.0, 2.0}) set.addYPoint(y);
  set.addLdr(number("FIRSTX", 10), true);
  set.addLdr(number("LASTX", 20), true);
  EXPECT_EQ(set.getFirstX(), 10);
  EXPECT_EQ(set.getLastX(), 20);
  EXPECT_EQ(set.getDeltaX(), 5);
  EXPECT_EQ(set.getMinX(), 10);
  EXPECT_EQ(set.getMaxX(), 20);
  EXPECT_EQ(set.getMinY(), 1);
  EXPECT_EQ(set.getMaxY(), 3);
  EXPECT_EQ(set.dataDim(), 1);
  EXPECT_EQ(set.npoints(), 3u);

  Ldrset bare;
  bare.addYPoint(1);
  EXPECT_EQ(bare.getFirstX(), 0);
  EXPECT_EQ(bare.getDeltaX(), 0);
  EXPECT_EQ(thrownMessage([&] { bare.getMinX(); }), "getLdr no such label:FIRSTX");
}

TEST(LdrsetDataTest, XYDataDerivedValues) {
  Ldrset set;
  for (auto p : {std::complex<double>(1, 5), {3, 2}, {2, 7}}) set.addXYPoint(p);
  EXPECT_EQ(set.getFirstX(), 1);
  EXPECT_EQ(set.getLastX(), 2);
  EXPECT_EQ(set.getMinX(), 1);
  EXPECT_EQ(set.getMaxX(), 3);
  EXPECT_EQ(set.getMinY(), 2);
  EXPECT_EQ(set.getMaxY(), 7);
  EXPECT_EQ(set.getDeltaX(), 0.5);
  EXPECT_EQ(set.dataDim(), 2);

  set.addYPoint(9);  // Y data governs once present
  EXPECT_EQ(set.dataDim(), 1);
  EXPECT_EQ(set.npoints(), 1u);
  EXPECT_EQ(set.getXYdata().size(), 3u);
}

TEST(LdrsetDataTest, SetLimitsWritesDerivedRecordsInOrder) {
  Ldrset set;
  for (double y : {3.0, 1.0, 2.0}) set.addYPoint(y);
  set.setLimits();
  EXPECT_EQ(order(set),
            (std::vector<std::string>{"NPOINTS", "DELTAX", "FIRSTX", "LASTX", "MINX", "MAXX", "MINY", "MAXY"}));
  const double expected[] = {3, 0.5, 0, 1, 0, 1, 1, 3};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(set.getDouble(order(set)[i], 0), expected[i]) << order(set)[i];

  Ldrset empty;
  empty.setLimits();
  const double empty_expected[] = {0, 0, 0, 1, 0, 1, 0, 0};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(empty.getDouble(order(empty)[i], 0), empty_expected[i]);
}

TEST(LdrsetDataTest, ReplacingData) {
  Ldrset set;
  set.addXYPoint({1, 1});
  EXPECT_EQ(thrownMessage([&] { set.setYdata(0, 1, {4, 5}); }), "Ldrset::setDouble no such label: 'FIRSTX'");
  EXPECT_EQ(set.getYdata(), (std::vector<double>{4, 5}));
  EXPECT_TRUE(set.getXYdata().empty());

  const double x[] = {1, 2}, y[] = {3, 4};
  set.setXYdata(2, x, y);
  EXPECT_TRUE(set.getYdata().empty());
  EXPECT_EQ(set.getXYdata()[1], std::complex<double>(2, 4));
  set.setXYdata(0, x, y);
  EXPECT_EQ(set.dataDim(), 0);
  set.addYPoint(1);
  set.setXYdata(std::vector<std::complex<double>>{});
  EXPECT_EQ(set.dataDim(), 0);
}

TEST(LdrsetDataTest, NestedBlocksChainThroughTheFirstChild) {
  Ldrset set;
  EXPECT_EQ(set.getChildBlock(0), nullptr);
  EXPECT_EQ(set.getChildBlockCount(), 0u);
  auto a = std::make_shared<Ldrset>(), b = std::make_shared<Ldrset>(), c = std::make_shared<Ldrset>();
  set.addChildBlock(a);
  set.addChildBlock(b);
  EXPECT_EQ(set.getChildBlockCount(), 2u);
  EXPECT_EQ(set.getChildBlock(0), a);
  EXPECT_EQ(set.getChildBlock(1), b);
  EXPECT_EQ(a->getBlock(0), b);
  EXPECT_THROW(set.getChildBlock(2), std::out_of_range);
  set.addChildBlock(c);
  EXPECT_EQ(set.getChildBlock(2), c);
  EXPECT_THROW(set.getBlock(-1), std::out_of_range);
  EXPECT_THROW(set.getBlock(0), std::out_of_range);
  EXPECT_THROW(set.getChildBlock(-5), std::out_of_range);
}

TEST(LdrsetDataTest, BlockTraces) {
  TraceScope scope("1", INFO);
  Ldrset set;
  set.addChildBlock(std::make_shared<Ldrset>());
  testing::internal::CaptureStdout();
  set.addChildBlock(std::make_shared<Ldrset>());
  const std::string out = testing::internal::GetCapturedStdout();
  const size_t child = out.find("addind ChildBlock");
  const size_t block = out.find("adding Block");
  ASSERT_NE(child, std::string::npos);
  ASSERT_NE(block, std::string::npos);
  EXPECT_LT(child, block);
}

TEST(LdrsetWriterTest, BlockWithYTable) {
  Ldrset set;
  set.addLdr(Ldr(jcampdx::REC_TEXT, "t", "TITLE"), true);
  set.addLdr(Ldr("XYDATA"), true);
  set.addLdr(number("FIRSTX", 0), true);
  set.addLdr(number("LASTX", 1), true);
  set.addLdr(Ldr("END"), true);
  for (double y : {10.0, 20.0, 30.0}) set.addYPoint(y);
  std::ostringstream out;
  out << set;
  EXPECT_EQ(out.str(), "##TITLE= t \n##FIRSTX= 0 \n##LASTX= 1 \n##XYDATA=(X++(Y..Y))\n0 10\n0.5 20\n1 30\n##END= \n");
  EXPECT_EQ(out.precision(), 13);
}

TEST(LdrsetWriterTest, XYTableChildAndNeighbours) {
  Ldrset set;
  Ldr xypoints("XYPOINTS");
  xypoints.setComment("pairs");
  set.addLdr(xypoints, true);
  set.addLdr(Ldr("END"), true);
  set.addXYPoint({1, 2});
  set.addXYPoint({3, 4});
  auto child = std::make_shared<Ldrset>();
  child->addLdr(Ldr("END"), true);
  set.addChildBlock(child);
  auto neighbour = std::make_shared<Ldrset>();
  neighbour->addLdr(Ldr(jcampdx::REC_TEXT, "n", "TITLE"), true);
  set.addBlock(neighbour);
  std::ostringstream out;
  out << set;
  EXPECT_EQ(out.str(), "##XYPOINTS=(XY..XY)\n$$ pairs\n1, 2\n3, 4\n##END= \n##END= \n##TITLE= n \n");
}

TEST(LdrsetWriterTest, WithoutEndNoTablesAndMissingTableRecordThrows) {
  Ldrset set;
  set.addLdr(Ldr(jcampdx::REC_TEXT, "t", "TITLE"), true);
  set.addYPoint(5);
  std::ostringstream out;
  out << set;
  EXPECT_EQ(out.str(), "##TITLE= t \n");

  set.addLdr(Ldr("END"), true);
  std::ostringstream failing;
  EXPECT_THROW(failing << set, std::out_of_range);
  EXPECT_EQ(failing.str(), "##TITLE= t \n##XYDATA=(X++(Y..Y))\n");

  Ldrset defaults;
  defaults.addLdr(Ldr("XYDATA"), true);
  defaults.addLdr(Ldr("End"), true);
  for (double y : {5.0, 6.0, 7.0}) defaults.addYPoint(y);
  std::ostringstream text;
  text << defaults;
  EXPECT_EQ(text.str(), "##XYDATA=(X++(Y..Y))\n0 5\n0.5 6\n1 7\n##End= \n");
}
