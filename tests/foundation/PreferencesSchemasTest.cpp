#include "PrefsTestSupport.h"

namespace {

using json = nlohmann::json;
using Strings = std::vector<std::string>;

class PrefsSchemaTest : public PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    write_builtin(R"({"version": 16, "active_schema": "Default",
      "Default": {"A": {"value": 1}, "B": {"value": 2}, "C": {"value": 3, "note": "n"}},
      "Light": {"A": {"value": 10}}})");
    prefs.ResetToDefaultPrefs();
    emitted.clear();
  }
};

TEST_F(PrefsSchemaTest, GetSchemasListsObjectMembersOnly) {
  Preferences fresh;
  EXPECT_EQ(fresh.GetSchemas(), Strings{"Default"});
  EXPECT_EQ(prefs.GetSchemas(), (Strings{"Default", "Light"}));
}

TEST_F(PrefsSchemaTest, SetSchemaToActiveOrReservedChangesNothing) {
  const json before = doc();
  SetDebugLevel(INFO2);
  {
    LogCapture log;
    prefs.SetSchema("Default");
    EXPECT_TRUE(log.HasMessage("SetSchema(Default)"));
    EXPECT_FALSE(log.Contains("SetSchema="));
  }
  SetDebugLevel(WARN);
  LogCapture log;
  prefs.SetSchema("version");
  EXPECT_TRUE(log.HasMessage("invalid Schema name: version"));
  EXPECT_EQ(doc(), before);
  EXPECT_EQ(prefs.GetSchema(), "Default");
  EXPECT_TRUE(emitted.empty());
}

TEST_F(PrefsSchemaTest, SwitchEmitsChangedEffectiveEntriesInOrder) {
  prefs.SetSchema("Light");
  EXPECT_EQ(emitted, Strings{"A"});
  EXPECT_EQ(doc().at("active_schema"), "Light");
  prefs.SetValue("OnlyLight", 1, false);
  prefs.SetValue("C", 3, false);
  prefs.SetNote("C", "light");  // differs from "Default" only by its note
  prefs.SetValue("B", 5, false);
  emitted.clear();
  prefs.SetSchema("New");  // created empty
  EXPECT_EQ(schema("New"), json::object());
  EXPECT_EQ(emitted, (Strings{"A", "B", "C"}));  // "OnlyLight" left the listing: no signal
  emitted.clear();
  prefs.SetSchema("");
  EXPECT_EQ(prefs.GetSchema(), "");
  EXPECT_TRUE(emitted.empty());
}

TEST_F(PrefsSchemaTest, SaveSchemaAsCopiesAndActivatesSilently) {
  LogCapture log;
  for (const char* refused : {"Default", "", "Light", "version", "active_schema"})
    EXPECT_FALSE(prefs.SaveSchemaAs(refused)) << refused;
  EXPECT_TRUE(log.HasMessage("SaveSchemaAs('Light' failed."));
  EXPECT_TRUE(prefs.SaveSchemaAs("default"));
  EXPECT_EQ(schema("default"), schema("Default"));
  EXPECT_EQ(prefs.GetSchema(), "default");
  EXPECT_EQ(doc().at("active_schema"), "default");
  EXPECT_TRUE(emitted.empty());
}

TEST_F(PrefsSchemaTest, DeleteSchema) {
  prefs.SetSchema("Light");
  emitted.clear();
  EXPECT_TRUE(prefs.DeleteSchema("Light"));
  EXPECT_EQ(prefs.GetSchema(), "Default");
  EXPECT_EQ(doc().at("active_schema"), "Default");
  EXPECT_EQ(emitted, Strings{"A"});
  EXPECT_FALSE(doc().contains("Light"));
  prefs.SetSchema("X");
  prefs.SetSchema("Default");
  emitted.clear();
  EXPECT_TRUE(prefs.DeleteSchema("X"));
  EXPECT_TRUE(emitted.empty());
  LogCapture log;
  EXPECT_FALSE(prefs.DeleteSchema("X"));
  EXPECT_TRUE(log.HasMessage("DeleteSchema failed."));
  prefs.SetSchema("Y");
  EXPECT_FALSE(prefs.DeleteSchema("Default"));
  EXPECT_FALSE(prefs.DeleteSchema("version"));
}

TEST_F(PrefsSchemaTest, ResetRestoresActiveSchemaOnly) {
  prefs.SetValue("A", 7, false);
  prefs.SetValue("Z", 1, false);
  prefs.SetSchema("Mine");
  prefs.SetValue("B", 8, false);
  prefs.SetSchema("Default");
  emitted.clear();
  prefs.ResetSchema();
  EXPECT_EQ(schema("Default"),
            json::parse(R"({"A": {"value": 1}, "B": {"value": 2}, "C": {"value": 3, "note": "n"}})"));
  // "B" differs by the "edit" that the write in "Mine" added to "Default"; "Z" is
  // gone and gets no signal.
  EXPECT_EQ(emitted, (Strings{"A", "B"}));
  EXPECT_TRUE(doc().contains("Mine"));
  prefs.SetSchema("Mine");
  emitted.clear();
  prefs.ResetSchema();
  EXPECT_EQ(schema("Mine"), json::object());
  EXPECT_EQ(emitted, Strings{"B"});
}

TEST_F(PrefsSchemaTest, ResetWithBrokenBuiltinEmptiesActiveSchema) {
  prefs.SetSchema("Light");
  std::filesystem::remove(builtin_path());
  {
    LogCapture log;
    prefs.ResetSchema();
    EXPECT_TRUE(log.HasMessage("Unable to load built-in Preferences from '" + builtin_path() + "'"));
  }
  EXPECT_EQ(schema("Light"), json::object());
  write_builtin("{ broken");
  prefs.SetValue("A", 3, false);
  {
    LogCapture log;
    prefs.ResetSchema();
    EXPECT_TRUE(log.Contains("Loading Default Preference file failed: " + builtin_path() + ":"));
  }
  EXPECT_EQ(g_debug_level, INFO2);
  EXPECT_EQ(schema("Light"), json::object());
}

// A receiver that reads and creates preferences during the walk does not disturb it.
TEST_F(PrefsSchemaTest, ReceiversMayCreatePrefsDuringWalk) {
  sigs::ScopedConnection reader = prefs.connect([this](const std::string& name) {
    if (name.rfind("seen ", 0) != 0) prefs.GetInt(("seen " + name).c_str(), 0, false);
  });
  prefs.SetSchema("Light");
  EXPECT_EQ(emitted, (Strings{"A", "seen A"}));
  EXPECT_TRUE(schema("Light").contains("seen A"));
}

}  // namespace
