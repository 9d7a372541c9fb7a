// The store, values and change notification, typed getters, attributes and listings.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "PrefsTestSupport.h"

namespace {

using json = nlohmann::json;
using Strings = std::vector<std::string>;

enum class Layout : uint32_t { Chain = 3, Triangle = 4 };

TEST_F(PrefsTest, NewStoreHoldsEmptyDefault) {
  Preferences fresh;
  EXPECT_EQ(fresh.Document(), json::parse(R"({"Default": {}})"));
  EXPECT_EQ(fresh.GetSchema(), "Default");
  EXPECT_EQ(fresh.size(), 0u);
  EXPECT_EQ(to_string(json(3)), "3");
  EXPECT_EQ(to_string(json::parse(R"({"a":[1]})")), "{\n    \"a\": [\n        1\n    ]\n}");
}

TEST_F(PrefsTest, ReadWithDefaultCreatesOnceAndEmits) {
  json& entry = prefs.GetPrefValue("X", 5, true);
  EXPECT_EQ(entry, json::parse(R"({"edit": true, "value": 5})"));
  EXPECT_EQ(schema("Default").at("X"), entry);
  EXPECT_EQ(emitted, Strings{"X"});
  EXPECT_EQ(prefs.GetPrefValue("X", 7, false).at("value"), 5);
  EXPECT_EQ(emitted.size(), 1u);
}

TEST_F(PrefsTest, ReadUnderOtherSchemaCreatesThereOrFallsBack) {
  prefs.SetValue("Shared", 1, false);
  prefs.SetSchema("Dark");
  emitted.clear();
  prefs.GetPrefValue("Own", 2, false);
  EXPECT_TRUE(schema("Dark").contains("Own"));
  EXPECT_FALSE(schema("Default").contains("Own"));
  // Found in "Default": returned from there, and a missing "edit" is filled in there.
  prefs.GetPrefValue("Shared", 9, true);
  EXPECT_FALSE(schema("Dark").contains("Shared"));
  EXPECT_EQ(schema("Default").at("Shared").at("value"), 1);
  EXPECT_EQ(emitted, Strings{"Own"});
}

TEST_F(PrefsTest, EntryWithoutValueGetsDefaultAndEmits) {
  write_builtin(R"({"Default": {"A": {"edit": true}}})");
  prefs.ResetToDefaultPrefs();
  emitted.clear();
  LogCapture log;
  EXPECT_EQ(prefs.GetInt("A", 5, false), 5);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(emitted, Strings{"A"});
  EXPECT_EQ(schema("Default").at("A"), json::parse(R"({"edit": true, "value": 5})"));
}

TEST_F(PrefsTest, WriteCopiesDefaultEntryIntoActiveSchema) {
  prefs.SetValue("P", 1, false);
  prefs.SetGroup("P", "DROPS");
  prefs.SetSchema("Dark");
  emitted.clear();
  prefs.SetValue("P", 1, true);  // equal to "Default", still copied and signalled
  EXPECT_EQ(schema("Dark").at("P"), json::parse(R"({"edit": false, "group": "DROPS", "value": 1})"));
  EXPECT_EQ(emitted, Strings{"P"});
  prefs.SetValue("P", 2, false);
  EXPECT_EQ(schema("Default").at("P").at("value"), 1);
  EXPECT_EQ(schema("Dark").at("P").at("value"), 2);
}

TEST_F(PrefsTest, EqualWriteKeepsKindAndIsSilent) {
  prefs.SetValue("N", json::parse("3"), false);  // unsigned, as read from a file
  emitted.clear();
  prefs.SetValue("N", 3, true);
  prefs.SetValue("N", 3.0, true);
  EXPECT_TRUE(emitted.empty());
  EXPECT_EQ(schema("Default").at("N").at("value").type(), json::value_t::number_unsigned);
}

TEST_F(PrefsTest, KindChangeWarnsButStores) {
  prefs.SetValue("K", json::parse("3"), false);
  {
    LogCapture log;
    prefs.SetValue("K", 4, true);  // unsigned as read, int as written
    EXPECT_TRUE(log.HasMessage("SetValue 'K' type changed: 6 -> 5")) << log.Text();
    EXPECT_EQ(log.CountOf("type changed"), 1);
  }
  EXPECT_EQ(schema("Default").at("K").at("value"), 4);
  EXPECT_EQ(schema("Default").at("K").at("value").type(), json::value_t::number_integer);
  {
    LogCapture log;
    prefs.SetValue("K", "text", false);
    EXPECT_TRUE(log.HasMessage("SetValue 'K' type changed: 5 -> 3"));
  }
  EXPECT_EQ(schema("Default").at("K").at("value"), "text");
}

TEST_F(PrefsTest, SilentWriteOfNewPrefEmitsOnce) {
  SetDebugLevel(INFO2);
  LogCapture log;
  prefs.SetValue("New", true, false);
  log.Text();
  EXPECT_EQ(emitted, Strings{"New"});
  EXPECT_EQ(schema("Default").at("New"), json::parse(R"({"edit": false, "value": true})"));
  EXPECT_TRUE(log.HasMessage("SetValue no value change: {\"edit\":false,\"value\":true}"));
  EXPECT_TRUE(log.HasMessage("New pref: Default.'New = true"));
}

TEST_F(PrefsTest, IsSetGetPrefDeletePref) {
  EXPECT_FALSE(prefs.IsSet("Missing"));
  EXPECT_THROW(prefs.GetPref("Missing"), json::out_of_range);
  EXPECT_EQ(doc(), json::parse(R"({"Default": {}})"));
  prefs.SetValue("D", 1, false);
  prefs.SetSchema("Dark");
  EXPECT_TRUE(prefs.IsSet("D"));
  EXPECT_FALSE(prefs.DeletePref("D"));
  prefs.SetValue("D", 2, false);
  EXPECT_EQ(prefs.GetPref("D").at("value"), 2);
  EXPECT_TRUE(prefs.DeletePref("D"));
  EXPECT_EQ(prefs.GetPref("D").at("value"), 1);
}

// Only a hand-edited file holds an entry that is not an object: it is replaced.
TEST_F(PrefsTest, NonObjectEntryIsReplacedByProperOne) {
  write_builtin(R"({"Default": {"Bad": 7}})");
  prefs.ResetToDefaultPrefs();
  LogCapture log;
  EXPECT_EQ(prefs.GetInt("Bad", 3, true), 3);
  EXPECT_TRUE(log.Contains("WARN:"));
  EXPECT_EQ(schema("Default").at("Bad"), json::parse(R"({"edit": true, "value": 3})"));
}

// ---- Typed getters ----

TEST_F(PrefsTest, ScalarGettersConvertAcceptedForms) {
  prefs.SetValue("i1", 2.9, false);
  prefs.SetValue("i2", -2.9, false);
  prefs.SetValue("i3", true, false);
  prefs.SetValue("f", 3, false);
  prefs.SetValue("u", 7.5, false);
  prefs.SetValue("e", 9, false);
  emitted.clear();
  LogCapture log;
  EXPECT_EQ(prefs.GetInt("i1", 0, true), 2);
  EXPECT_EQ(prefs.GetInt("i2", 0, true), -2);
  EXPECT_EQ(prefs.GetInt("i3", 0, true), 1);
  EXPECT_EQ(prefs.GetFloat("f", 0, true), 3.0f);
  EXPECT_EQ(prefs.GetUInt("u", 0, true), 7u);
  EXPECT_EQ(static_cast<uint32_t>(prefs.GetValue<Layout>("e", Layout::Triangle, false)), 9u);
  EXPECT_EQ(log.Text(), "");
  EXPECT_TRUE(emitted.empty());
}

TEST_F(PrefsTest, FirstReadStoresDefaultExactly) {
  EXPECT_EQ(prefs.GetFloat("F", 0.1f, false), 0.1f);
  const json& stored = schema("Default").at("F").at("value");
  EXPECT_EQ(stored.type(), json::value_t::number_float);
  EXPECT_EQ(stored.get<double>(), static_cast<double>(0.1f));
  EXPECT_EQ(prefs.GetValue<Layout>("L", Layout::Chain, false), Layout::Chain);
  EXPECT_EQ(schema("Default").at("L").at("value"), 3);
  EXPECT_EQ(prefs.GetString("S", "User/Default", false), "User/Default");
  EXPECT_EQ(emitted, (Strings{"F", "L", "S"}));
  EXPECT_EQ(prefs.GetInt("S2", 1, true), 1);
  EXPECT_EQ(prefs.GetInt("S2", 99, false), 1);  // the first reader's default and flag stay
  EXPECT_TRUE(prefs.IsEditable("S2"));
}

struct BadStored {
  const char* stored;
  const char* message_piece;
};

class GetterFailureTest : public PrefsTest, public ::testing::WithParamInterface<BadStored> {};

// Each misshapen value: one WARN line, repaired silently, default returned, and the
// next read is clean.
TEST_P(GetterFailureTest, RepairsSilently) {
  const json bad = json::parse(GetParam().stored);
  prefs.SetValue("B", bad, false);
  prefs.SetValue("I", bad, false);
  prefs.SetValue("S", bad, false);
  prefs.SetValue("E", bad, false);
  prefs.SetValue("C", bad, false);
  prefs.SetValue("R", bad, false);
  emitted.clear();
  std::string text;
  {
    LogCapture log;
    if (!bad.is_boolean()) {
      EXPECT_EQ(prefs.GetBool("B", true, false), true);
    }
    if (!bad.is_number() && !bad.is_boolean()) {
      EXPECT_EQ(prefs.GetInt("I", 4, false), 4);
    }
    if (!bad.is_string()) {
      EXPECT_EQ(prefs.GetString("S", "d", false), "d");
    }
    if (!bad.is_number()) {
      EXPECT_EQ(prefs.GetValue<Layout>("E", Layout::Chain, false), Layout::Chain);
    }
    EXPECT_EQ(prefs.GetVec4("C", glm::vec4(1, 2, 3, 4), false), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(prefs.GetValue<std::vector<int>>("R", {1, 2, 3, 4}, false), (std::vector<int>{1, 2, 3, 4}));
    text = log.Text();
  }
  EXPECT_NE(text.find("Prefs::GetValue for 'C' failed: "), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().message_piece), std::string::npos) << text;
  EXPECT_TRUE(emitted.empty());
  LogCapture again;
  prefs.GetVec4("C", glm::vec4(0), false);
  prefs.GetValue<std::vector<int>>("R", {}, false);
  EXPECT_EQ(again.Text(), "");
  EXPECT_EQ(schema("Default").at("R").at("value"), json::parse("[1,2,3,4]"));
}

INSTANTIATE_TEST_SUITE_P(Forms, GetterFailureTest,
                         ::testing::Values(BadStored{"1", "cannot use at() with number"},
                                           BadStored{"\"x\"", "cannot use at() with string"},
                                           BadStored{"null", "cannot use at() with null"},
                                           BadStored{"{}", "cannot use at() with object"},
                                           BadStored{"true", "cannot use at() with boolean"},
                                           // too short for a colour and for a 4-element list
                                           BadStored{"[1, 0]", "out_of_range"}));

TEST_F(PrefsTest, GetterFailureMessagesNameKinds) {
  prefs.SetValue("B", 1, false);
  prefs.SetValue("E", true, false);
  LogCapture log;
  prefs.GetBool("B", false, true);
  prefs.GetValue<Layout>("E", Layout::Chain, false);
  EXPECT_TRUE(
      log.HasMessage("Prefs::GetValue for 'B' failed: [json.exception.type_error.302] type must be "
                     "boolean, but is number, {\"edit\":false,\"value\":1}"));
  EXPECT_TRUE(log.Contains("type must be number, but is boolean"));
}

TEST_F(PrefsTest, FailingReadBelowWarnIsQuietButRepairs) {
  prefs.SetValue("B", "no", false);
  SetDebugLevel(ERROR);
  LogCapture log;
  EXPECT_FALSE(prefs.GetBool("B", false, true));
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(schema("Default").at("B").at("value"), false);
}

TEST_F(PrefsTest, BadValueInDefaultIsRepairedInActiveSchema) {
  prefs.SetValue("B", "no", false);
  prefs.SetSchema("Dark");
  LogCapture log;
  EXPECT_TRUE(prefs.GetBool("B", true, true));
  EXPECT_EQ(schema("Dark").at("B").at("value"), true);
  EXPECT_EQ(schema("Default").at("B").at("value"), "no");
}

TEST_F(PrefsTest, OutOfRangeNumberIsMisshapen) {
  prefs.SetValue("Big", 1e300, false);
  prefs.SetValue("NegU", -5.5, false);
  LogCapture log;
  EXPECT_EQ(prefs.GetInt("Big", 8, true), 8);
  EXPECT_EQ(prefs.GetUInt("NegU", 12, true), 12u);
}

TEST_F(PrefsTest, Info2LineGivesTextForms) {
  prefs.GetFloat("F", 10, false);
  prefs.GetBool("B", true, false);
  prefs.GetString("S", "a\"b", false);
  prefs.GetValue<Layout>("L", Layout::Triangle, false);
  SetDebugLevel(INFO2);
  LogCapture log;
  prefs.GetFloat("F", 10, false);
  prefs.GetBool("B", true, false);
  prefs.GetString("S", "", false);
  prefs.GetValue<Layout>("L", Layout::Chain, false);
  EXPECT_TRUE(log.HasMessage("GetValue.'F' = 10.000000"));
  EXPECT_TRUE(log.HasMessage("GetValue.'B' = 1"));
  EXPECT_TRUE(log.HasMessage("GetValue.'S' = \"a\\\"b\""));
  EXPECT_TRUE(log.HasMessage("GetValue.'L' = 4"));
}

// ---- Composite values ----

TEST_F(PrefsTest, CompositeGettersReadLenientForms) {
  prefs.SetValue("C1", json::parse("[true, false, 0, 1]"), false);
  prefs.SetValue("C2", json::parse("[1, 0, 0, 1, 7]"), false);
  prefs.SetValue("V", json::parse("[1, 2.5, -3]"), false);
  prefs.SetValue("L1", json::parse("[]"), false);
  prefs.SetValue("L2", json::parse("[1.9, -1.9, true]"), false);
  prefs.SetValue("J", 3, false);
  LogCapture log;
  EXPECT_EQ(prefs.GetVec4("C1", glm::vec4(0), true), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(prefs.GetVec4("C2", glm::vec4(0), true), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(schema("Default").at("C2").at("value").size(), 5u);
  EXPECT_EQ(prefs.GetValue<glm::vec3>("V", glm::vec3(0), false), glm::vec3(1, 2.5f, -3));
  EXPECT_TRUE(prefs.GetValue<std::vector<int>>("L1", {}, false).empty());
  EXPECT_EQ(prefs.GetValue<std::vector<int>>("L2", {}, false), (std::vector<int>{1, -1, 1}));
  EXPECT_EQ(prefs.GetValue<json>("J", json::object(), false), 3);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(prefs.GetValue<json>("J2", json::object(), true), json::object());
  EXPECT_EQ(schema("Default").at("J2"), json::parse(R"({"edit": true, "value": {}})"));
}

TEST_F(PrefsTest, MatrixWithBadRowFallsBackWhole) {
  glm::mat4 def(1.0f);
  def[3] = glm::vec4(0, 0.2f, -20, 1);
  prefs.SetValue("M", json::parse("[[1,0,0,5],[0,1,0,6],\"row\",[0,0,0,1]]"), false);
  LogCapture log;
  EXPECT_EQ(prefs.GetValue<glm::mat4>("M", def, false), def);
  EXPECT_EQ(schema("Default").at("M").at("value"), json(def));
  EXPECT_EQ(prefs.GetValue<glm::vec3>("Lookat", glm::vec3(0), false), glm::vec3(0));
  EXPECT_EQ(schema("Default").at("Lookat"), json::parse(R"({"edit": false, "value": [0.0, 0.0, 0.0]})"));
}

// ---- Watchers on the global store ----

struct RecordingWatcher : PrefWatcher {
  RecordingWatcher(std::vector<std::string>* log, std::string tag) : log(log), tag(std::move(tag)) {}
  RecordingWatcher(const RecordingWatcher&) = default;
  void prefChanged(const std::string& name) override {
    log->push_back(tag + ":" + name);
    if (name == "watch-nested") g_prefs.SetValue("watch-inner", 1, true);
  }
  std::vector<std::string>* log;
  std::string tag;
};

TEST_F(PrefsTest, WatchersHearInConstructionOrderAndNested) {
  Strings log;
  {
    RecordingWatcher first(&log, "1");
    RecordingWatcher second(&log, "2");
    RecordingWatcher copy(first);
    copy.tag = "3";
    g_prefs.DeletePref("watch-nested");
    g_prefs.DeletePref("watch-inner");
    g_prefs.GetInt("watch-nested", 1, false);
    EXPECT_EQ(log, (Strings{"1:watch-nested", "1:watch-inner", "2:watch-inner", "3:watch-inner", "2:watch-nested",
                            "3:watch-nested"}));
    g_prefs.DeletePref("watch-nested");
    g_prefs.DeletePref("watch-inner");
  }
  log.clear();
  g_prefs.GetInt("watch-after", 1, false);
  g_prefs.DeletePref("watch-after");
  EXPECT_TRUE(log.empty());
}

// A global watcher built during static initialisation finds the store ready, and
// the store outlives it at exit.
struct StaticInitWatcher : PrefWatcher {
  StaticInitWatcher() : value(g_prefs.GetInt("static-init", 42, false)) {}
  void prefChanged(const std::string& name) override { heard += name == "static-init" ? 1 : 0; }
  int heard = 0;
  int value;
};
StaticInitWatcher static_init_watcher;

TEST(PrefsStaticInitTest, GlobalWatcherWorksFromStaticInitialisation) {
  EXPECT_EQ(static_init_watcher.value, 42);
  const int before = static_init_watcher.heard;
  g_prefs.SetValue("static-init", 43, true);
  EXPECT_EQ(static_init_watcher.heard, before + 1);
}

// ---- Attributes ----

TEST_F(PrefsTest, SettersFollowLookupRuleAndNeverEmit) {
  prefs.SetValue("Show Axes", true, false);
  prefs.SetValue("DPI", 96, false);
  emitted.clear();
  prefs.SetGroup("Show Axes", "DROPS");
  EXPECT_EQ(schema("Default").at("Show Axes").at("group"), "DROPS");
  SetDebugLevel(INFO2);
  {
    LogCapture log;
    EXPECT_EQ(prefs.GetGroup("Show Axes"), "DROPS");
    EXPECT_TRUE(log.HasMessage("GetGroup Default.'Show Axes = ?)"));
  }
  SetDebugLevel(WARN);
  prefs.SetSchema("Dark");
  prefs.SetNote("DPI", "first");
  EXPECT_EQ(schema("Default").at("DPI").at("note"), "first");
  prefs.SetValue("DPI", 120, false);
  prefs.SetNote("DPI", "second");
  EXPECT_EQ(schema("Dark").at("DPI").at("note"), "second");
  EXPECT_EQ(schema("Default").at("DPI").at("note"), "first");
  emitted.clear();
  prefs.SetEditable("DPI", true);
  prefs.SetProject("DPI", true);
  EXPECT_TRUE(emitted.empty());
}

TEST_F(PrefsTest, SettersWarnOnUnknownName) {
  LogCapture log;
  prefs.SetProject("Nope", true);
  prefs.SetNote("Nope", "n");
  prefs.SetEditable("Nope", true);
  prefs.SetGroup("Nope", "g");
  EXPECT_TRUE(log.HasMessage("SetProject on unknown pref 'Nope'"));
  EXPECT_TRUE(log.HasMessage("Setting Note on unknown pref Nope"));
  EXPECT_TRUE(log.HasMessage("Setting Editable on unknown pref Nope"));
  EXPECT_TRUE(log.HasMessage("Setting Group on unknown pref Nope"));
  EXPECT_EQ(doc(), json::parse(R"({"Default": {}})"));
}

TEST_F(PrefsTest, ReadersUseEffectiveEntry) {
  write_builtin(R"({"Default": {
    "both": {"value": 1, "edit": true, "proj": true},
    "one": {"value": 1, "edit": 1, "group": 5},
    "pf": {"value": 1, "proj": true}},
    "Dark": {"both": {"value": 2}, "pf": {"value": 2, "proj": false}}})");
  prefs.ResetToDefaultPrefs();
  prefs.SetSchema("Dark");
  EXPECT_FALSE(prefs.IsEditable("both"));
  EXPECT_TRUE(prefs.IsProject("both"));
  EXPECT_FALSE(prefs.IsProject("pf"));
  EXPECT_FALSE(prefs.IsEditable("one"));
  EXPECT_EQ(prefs.GetGroup("one"), "");
  EXPECT_EQ(prefs.GetGroup("missing"), "");
  EXPECT_FALSE(prefs.IsProject("missing"));
  SetDebugLevel(INFO2);
  LogCapture log;
  EXPECT_FALSE(prefs.IsEditable("DPI"));
  EXPECT_TRUE(log.HasMessage("IsEditable (Dark.'DPI)?"));
}

// ---- Listings ----

TEST_F(PrefsTest, ListingsAreSortedUnionsOfTwoSchemas) {
  write_builtin(R"({"Default": {
    "w123.size": {"value": [1,2,3,4]},
    "Show Axes": {"value": true, "group": "DROPS", "edit": false},
    "DPI": {"value": 96},
    "Text": {"value": "x", "group": "Colors"},
    "Empty": {"value": 0, "group": ""},
    "Both": {"value": 0, "group": "Colors"}},
    "Dark": {"Only Dark": {"value": 1, "group": "Colors"}, "Both": {"value": 1, "group": "DROPS"}},
    "Other": {"Hidden": {"value": 1}}})");
  prefs.ResetToDefaultPrefs();
  EXPECT_EQ(prefs.GetSettings(), (Strings{"Both", "DPI", "Empty", "Show Axes", "Text", "w123.size"}));
  prefs.SetSchema("Dark");
  EXPECT_EQ(prefs.GetSettings(), (Strings{"Both", "DPI", "Empty", "Only Dark", "Show Axes", "Text", "w123.size"}));
  EXPECT_EQ(prefs.GetGroups(), (Strings{"", "Colors", "DROPS"}));
  EXPECT_EQ(prefs.GetGroupSettings("Colors"), (Strings{"Both", "Only Dark", "Text"}));
  EXPECT_EQ(prefs.GetGroupSettings("DROPS"), (Strings{"Both", "Show Axes"}));
  EXPECT_EQ(prefs.GetGroup("Both"), "DROPS");
  EXPECT_TRUE(prefs.GetGroupSettings("colors").empty());
  EXPECT_EQ(prefs.GetGroupSettings(""), Strings{"Empty"});
  // The list is a copy: creating while walking it changes nothing in it.
  const Strings names = prefs.GetSettings();
  for (const auto& name : names) prefs.GetInt((name + " copy").c_str(), 0, false);
  EXPECT_EQ(names.size(), 7u);
}

TEST_F(PrefsTest, GetGroupsRefusesNonStringGroup) {
  prefs.SetValue("G", 1, false);
  write_builtin(R"({"Default": {"G": {"value": 1, "group": 7}, "H": {"value": 1, "group": "X"}}})");
  prefs.ResetToDefaultPrefs();
  EXPECT_THROW(prefs.GetGroups(), json::type_error);
  EXPECT_EQ(prefs.GetGroupSettings("X"), Strings{"H"});
}

}  // namespace
