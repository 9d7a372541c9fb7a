#include <gtest/gtest.h>

#include <sstream>

#include "library/ObjectLibraryThing.h"

namespace {

// Smallest concrete library object: the common keys and one payload.
class Thing : public ObjectLibraryThing {
 public:
  using ObjectLibraryThing::ObjectLibraryThing;
  ObjectType type() const override { return OBJ_TABLE; }
  void to_json(json& target) const override {
    _to_json(target);
    target["table"] = json::array();
  }
  void from_json(const json& record) override { _from_json(record); }
};

TEST(JsonArrayText, JoinsLinesOfEveryForm) {
  const struct {
    json value;
    std::string text;
  } cases[] = {
      {"plain", "plain"}, {{"a", "b"}, "a\nb"},       {{"a\n", "b"}, "a\nb"},
      {{"a\n\n"}, "a\n"}, {{"a", "", "b"}, "a\n\nb"}, {{"", "a"}, "\na"},
      {{1, "x"}, "1\nx"}, {{{"k", 1}}, "{\"k\":1}"},  {42, "42"},
      {nullptr, ""},      {json::array(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonarray_to_string(c.value), c.text) << c.value.dump();
}

TEST(JsonArrayText, SplitsAtLineBreaks) {
  EXPECT_EQ(string_to_jsonarray(""), json(""));
  EXPECT_EQ(string_to_jsonarray("one line"), json("one line"));
  EXPECT_EQ(string_to_jsonarray("a\nb"), json({"a", "b"}));
  EXPECT_EQ(string_to_jsonarray("a\n"), json({"a", ""}));
  EXPECT_EQ(string_to_jsonarray("\n"), json({"", ""}));
  for (const std::string text : {"x\ny\n", "a\n\nb", "solo", "\n\nlead", "\n"})
    EXPECT_EQ(jsonarray_to_string(string_to_jsonarray(text)), text);
}

TEST(JsonArrayText, InvalidUtf8NeverThrows) {
  const json bad = {std::string("ok\xff\xfe"), 3};
  std::string text;
  EXPECT_NO_THROW(text = jsonarray_to_string(bad));
  EXPECT_NO_THROW(dump_json(json(std::string("\xc3")), 2));
  EXPECT_EQ(text.substr(0, 2), "ok");
}

// The record's "name" is written back as it was read, also one holding a "/":
// owners never hold one.
TEST(ObjectLibraryThingTest, BasenameIsTheNameWithoutItsOwner) {
  EXPECT_EQ(Thing(std::string("User/seq")).basename(), "seq");
  EXPECT_EQ(Thing(std::string("seq")).basename(), "seq");
  EXPECT_EQ(Thing(std::string("User/a/b")).basename(), "a/b");
  EXPECT_EQ(Thing(std::string("User/")).basename(), "");
  EXPECT_EQ(Thing("User/lit").fullname(), "User/lit");

  Thing fromRecord(std::string("x"));
  fromRecord.from_json({{"name", "a/b"}});
  EXPECT_EQ(fromRecord.basename(), "a/b");
  fromRecord.set_name("User/a/b");
  json written;
  fromRecord.to_json(written);
  EXPECT_EQ(written.at("name"), "a/b");
  fromRecord.set_name("User/c");
  EXPECT_EQ(fromRecord.basename(), "c");
}

TEST(ObjectLibraryThingTest, RecordRoundTripKeepsMultiLineDescription) {
  const json record = {
      {"name", "seq"}, {"desc", {"first", "second", ""}}, {"groups", {"User"}}, {"menu_path", {"A", "B"}}};
  Thing thing(record);
  EXPECT_EQ(thing.fullname(), "seq");
  EXPECT_EQ(thing.desc(), "first\nsecond\n");
  json written;
  thing.to_json(written);
  EXPECT_EQ(written["desc"], record["desc"]);
  EXPECT_EQ(written["groups"], record["groups"]);
  EXPECT_EQ(written["menu_path"], record["menu_path"]);
  EXPECT_EQ(written["type"], 2);
  thing.set_desc("\nlater");
  json again;
  thing.to_json(again);
  EXPECT_EQ(Thing(again).desc(), "\nlater");  // a leading empty line survives
}

TEST(ObjectLibraryThingTest, EmptyFieldsWriteOnlyNameAndTypeAndKeepOtherKeys) {
  Thing thing(std::string("User/x"));
  json target = {{"desc", "old"}, {"extra", true}};
  thing.to_json(target);
  EXPECT_EQ(target, json({{"desc", "old"}, {"extra", true}, {"name", "x"}, {"type", 2}, {"table", json::array()}}));
  json wrong = 5;
  EXPECT_THROW(thing.to_json(wrong), json::type_error);
}

TEST(ObjectLibraryThingTest, ReadingLeavesAbsentKeysAndRefusesMissingName) {
  Thing thing(json{{"name", "a"}, {"desc", "kept"}});
  thing.from_json(json{{"name", "b"}});
  EXPECT_EQ(thing.fullname(), "b");
  EXPECT_EQ(thing.desc(), "kept");
  EXPECT_THROW(thing.from_json(json{{"desc", "x"}}), json::out_of_range);
  EXPECT_THROW(thing.from_json(json{{"name", 3}}), json::type_error);
  EXPECT_EQ(thing.fullname(), "b");
  EXPECT_EQ(thing.desc(), "kept");
}

TEST(ObjectLibraryThingTest, SerializeIndentsAndDeserializeReadsBack) {
  Thing thing(std::string("User/s"));
  thing.set_desc("d");
  std::ostringstream out;
  thing.serialize(out);
  EXPECT_EQ(out.str(), "{\n  \"desc\": \"d\",\n  \"name\": \"s\",\n  \"table\": [],\n  \"type\": 2\n}");
  std::istringstream in(R"({"name":"t","desc":["x","y"]} trailing)");
  thing.deserialize(in);
  EXPECT_EQ(thing.fullname(), "t");
  EXPECT_EQ(thing.desc(), "x\ny");
  std::istringstream bad("{");
  EXPECT_THROW(thing.deserialize(bad), json::parse_error);
}

TEST(ObjectLibraryThingTest, MoveAssignmentTakesAllFields) {
  Thing a(json{{"name", "a"}, {"desc", "da"}, {"groups", {"g"}}});
  Thing b(std::string("b"));
  b = std::move(a);
  json written;
  b.to_json(written);
  EXPECT_EQ(b.fullname(), "a");
  EXPECT_EQ(b.desc(), "da");
  EXPECT_EQ(written["groups"], json({"g"}));
}

TEST(ObjectLibraryThingTest, TypeTagsAndFreeFactory) {
  Thing thing(std::string("x"));
  EXPECT_TRUE(thing.is_instance<ObjectLibraryThing>());
  EXPECT_TRUE(thing.is_instance<Object>());
  EXPECT_STREQ(thing.ObjectLibraryThing::type_name(), "ObjectLibraryThing");
  std::istringstream in("abc");
  EXPECT_EQ(factory(in), nullptr);
  EXPECT_EQ(in.tellg(), 0);
}

}  // namespace
