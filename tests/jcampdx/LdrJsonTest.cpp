#include "jcampdx/LdrJson.h"

#include <gtest/gtest.h>

#include "jcampdx/ParserJcampDx.h"

using jcampdx::Ldr;
using jcampdx::Ldrset;
using nlohmann::json;

TEST(LdrJsonTest, RecordDataForms) {
  Ldr empty("E");
  EXPECT_EQ(json(empty), json::parse(R"({"label":"E","data":null})"));
  const Ldr back = json(empty).get<Ldr>();
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back.type(0), jcampdx::REC_UNDEFINED);

  Ldr one("O");
  one.appendNum(2.5);
  EXPECT_EQ(json(one)["data"], 2.5);
  EXPECT_EQ(json::parse(R"({"label":"O","data":[2.5]})").get<Ldr>().num(0), 2.5);

  Ldr text("T");
  text.appendStr("abc", false);
  text.appendValue(Ldr::Record());
  text.setComment("c");
  const json j = text;
  EXPECT_EQ(j, json::parse(R"({"label":"T","data":["abc",null],"comment":"c"})"));
  const Ldr read = j.get<Ldr>();
  EXPECT_EQ(read.type(0), jcampdx::REC_ANGLE_STRING);
  EXPECT_EQ(read.type(1), jcampdx::REC_UNDEFINED);
  EXPECT_EQ(read.comment(), "c");
}

TEST(LdrJsonTest, GroupsAndShapes) {
  auto group = std::make_shared<Ldr>();
  group->appendNum(1);
  group->appendNum(2);
  Ldr outer("A");
  outer.appendGroup(group);
  const Ldr back = json(outer).get<Ldr>();
  ASSERT_EQ(back.type(0), jcampdx::REC_GROUP);
  EXPECT_EQ(back.value(0).group().num(1), 2);

  Ldr listed("L");
  listed.setShape("(X++(Y..Y))");
  EXPECT_FALSE(json(listed).contains("shape"));
  EXPECT_EQ(json(listed).get<Ldr>().shapeType(), Ldr::SHAPE_TYPE_NONE);
  Ldr ranged("R");
  ranged.setShape("(0..15)");
  EXPECT_EQ(json(ranged)["shape"], json::parse("[16]"));
  EXPECT_EQ(json(ranged)["shape_type"], 1);
}

TEST(LdrJsonTest, BadValuesAndRecords) {
  const Ldr flag = json::parse(R"({"label":"B","data":true})").get<Ldr>();
  ASSERT_EQ(flag.size(), 1u);
  EXPECT_EQ(flag.type(0), jcampdx::REC_UNDEFINED);
  EXPECT_THROW(json::parse(R"({"label":3,"data":1})").get<Ldr>(), json::type_error);
  EXPECT_THROW(json::parse(R"({"data":1})").get<Ldr>(), json::out_of_range);
  EXPECT_THROW(json::parse(R"({"label":"x"})").get<Ldr>(), json::out_of_range);
  EXPECT_THROW(json::parse("[1]").get<Ldr>(), json::exception);
}

TEST(LdrJsonTest, SetWritesDataAtEnd) {
  Ldrset set;
  set.addLdr(Ldr(jcampdx::REC_TEXT, "t", "TITLE"), true);
  Ldr xydata("XYDATA");
  xydata.setComment("not written");
  set.addLdr(xydata, true);
  set.addLdr(Ldr("END"), true);
  set.addYPoint(10);
  set.addYPoint(20);
  const json j = set;
  EXPECT_EQ(j, json::parse(R"([{"label":"TITLE","data":"t"},{"label":"XYDATA","data":[10.0,20.0]},
                               {"label":"END","data":null}])"));
}

TEST(LdrJsonTest, NeighbourBlocksRoundTrip) {
  Ldrset set;
  set.addLdr(Ldr(jcampdx::REC_TEXT, "a", "TITLE"), true);
  auto neighbour = std::make_shared<Ldrset>();
  neighbour->addLdr(Ldr(jcampdx::REC_TEXT, "b", "TITLE"), true);
  set.addBlock(neighbour);
  const json j = set;
  ASSERT_TRUE(j.is_array());
  ASSERT_EQ(j.size(), 2u);
  EXPECT_TRUE(j[0].is_array());
  Ldrset back;
  j.get_to(back);
  EXPECT_EQ(back.getString("TITLE", 0), "a");
  ASSERT_EQ(back.getBlockCount(), 1u);
  EXPECT_EQ(back.getBlock(0)->getString("TITLE", 0), "b");
}

TEST(LdrJsonTest, ReadingASetReplacesRecordsOnly) {
  Ldrset set;
  set.addLdr(Ldr("OLD"), true);
  set.addYPoint(1);
  set.addChildBlock(std::make_shared<Ldrset>());
  set.addBlock(std::make_shared<Ldrset>());
  json::parse(R"([{"label":"$P","data":1},{"label":"P","data":2}])").get_to(set);
  EXPECT_FALSE(set.labelExists("OLD"));
  EXPECT_EQ(set.size(), 1u);
  EXPECT_EQ(set.getDouble("P", 0), 1);
  EXPECT_EQ(set.getBlockCount(), 0u);
  EXPECT_EQ(set.getYdata().size(), 1u);
  EXPECT_EQ(set.getChildBlockCount(), 1u);

  json::parse(R"({"label":"X"})").get_to(set);
  EXPECT_EQ(set.size(), 0u);

  Ldrset blocks;
  json::parse(R"([[{"label":"A","data":1}], 5])").get_to(blocks);
  EXPECT_EQ(blocks.size(), 1u);
  ASSERT_EQ(blocks.getBlockCount(), 1u);
  EXPECT_EQ(blocks.getBlock(0)->size(), 0u);
}

TEST(LdrJsonTest, DeepNestingIsRefused) {
  std::string deep;
  for (int i = 0; i < 200; ++i) deep += R"({"label":"g","data":)";
  deep += "1";
  for (int i = 0; i < 200; ++i) deep += "}";
  EXPECT_THROW(json::parse(deep).get<Ldr>(), std::runtime_error);
  const std::string arrays = std::string(200, '[') + std::string(200, ']');
  Ldrset set;
  EXPECT_THROW(json::parse(arrays).get_to(set), std::runtime_error);
}

TEST(LdrJsonTest, ReaderOutputConvertsToJson) {
  Ldrset set;
  jcampdx::ParserJcampDx parser;
  ASSERT_TRUE(parser.loadString(set, "##TITLE= t\n##$L= (0..2) 1 2 3\n##END=\n", "mem"));
  const json j = set;
  ASSERT_EQ(j.size(), 3u);
  EXPECT_EQ(j[1]["shape"], json::parse("[3]"));
  EXPECT_EQ(j[1]["data"], json::parse("[1.0,2.0,3.0]"));
}

TEST(LdrJsonTest, BytesThatAreNotUtf8StayInTheJsonStrings) {
  // Found by the fuzzer: the reader keeps bytes as read, so a label such as
  // "X\xA9YDATA" reaches the JSON form unchanged; only a replacing dump can write it.
  Ldrset set;
  jcampdx::ParserJcampDx parser;
  parser.loadString(set, "##TITLE= t\n##X\xA9YDATA= 1\n##END=\n", "mem");
  const json j = set;
  EXPECT_EQ(j[1]["label"], "X\xA9YDATA");
  EXPECT_THROW((void)j.dump(), json::type_error);
  EXPECT_NE(j.dump(-1, ' ', false, json::error_handler_t::replace).find("X\xEF\xBF\xBDYDATA"), std::string::npos);
}
