#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "PrefsTestSupport.h"
#include "support/BoundedChild.h"

#include "foundation/BoundedText.h"

namespace {

using json = nlohmann::json;

class PrefsFilesTest : public PrefsTest {
 protected:
  bool kept_aside() const { return is_regular_file(user_path() + ".bad"); }
};

// ---- Built-in defaults ----

TEST_F(PrefsFilesTest, MissingBuiltinGivesMinimalDocument) {
  SetDebugLevel(INFO);
  LogCapture log;
  prefs.ResetToDefaultPrefs();
  EXPECT_TRUE(log.HasMessage("Unable to load built-in Preferences from '" + builtin_path() + "'"));
  EXPECT_TRUE(log.HasMessage("_prefs.size() = 1 Version:16"));
  EXPECT_EQ(doc(), json::parse(R"({"active_schema": "Default", "Default": {}, "version": 16})"));
  EXPECT_EQ(prefs.GetSchema(), "Default");
}

TEST_F(PrefsFilesTest, BuiltinIsNormalised) {
  write_builtin(R"({"version": 3, "Default": [1], "active_schema": 5, "Other": {"x": {"value": 1}}})");
  prefs.ResetToDefaultPrefs();
  EXPECT_EQ(doc().at("version"), 16);
  EXPECT_EQ(schema("Default"), json::object());
  EXPECT_EQ(doc().at("active_schema"), "Default");
  EXPECT_EQ(schema("Other").at("x"), json::parse(R"({"value": 1})"));  // taken as written
  write_builtin(R"({"active_schema": "Dark", "Dark": {"d": {"value": 2}}})");
  prefs.ResetToDefaultPrefs();
  EXPECT_EQ(prefs.GetSchema(), "Dark");
  EXPECT_EQ(prefs.GetInt("d", 0, false), 2);
}

TEST_F(PrefsFilesTest, MalformedBuiltinRaisesLogLevelAndKeepsMinimalDocument) {
  const json minimal = json::parse(R"({"active_schema": "Default", "Default": {}, "version": 16})");
  write_builtin(R"({"Default": )");
  {
    LogCapture log;
    prefs.ResetToDefaultPrefs();
    EXPECT_TRUE(log.Contains("ERROR:"));
  }
  EXPECT_EQ(g_debug_level, INFO2);
  EXPECT_EQ(doc(), minimal);
  // A top level that is not an object is as unusable as a syntax error.
  for (const char* text : {"[1, 2]", "\"text\"", "7"}) {
    SetDebugLevel(WARN);
    write_builtin(text);
    LogCapture log;
    prefs.ResetToDefaultPrefs();
    EXPECT_TRUE(log.Contains("Loading Default Preference file failed: " + builtin_path() + ":")) << text;
    EXPECT_EQ(doc(), minimal) << text;
  }
  write_builtin("null");
  prefs.ResetToDefaultPrefs();
  EXPECT_EQ(doc(), minimal);
}

TEST_F(PrefsFilesTest, ShippedDefaultsFileLoads) {
  set_app_install_path(std::string(QV_SOURCE_DIR) + "/");
  LogCapture log;
  prefs.ResetToDefaultPrefs();
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(prefs.GetSchema(), "Default");
  EXPECT_EQ(prefs.GetInt("MSAA", 0, true), 8);
  EXPECT_EQ(prefs.GetUInt("Label Size", 0, true), 12u);
  EXPECT_EQ(prefs.GetString("Project", "", false), "User/Default");
  EXPECT_EQ(prefs.GetFloat("TimeWarp", 0, false), 0.125f);
  EXPECT_EQ(prefs.GetVec4("Background", glm::vec4(1), true), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(prefs.GetGroup("Show Axes"), "DROPS");
  EXPECT_FALSE(prefs.IsSet("DefaultDPI"));  // start-up relies on it being unset
  EXPECT_EQ(log.Text(), "");
}

// ---- Loading the user's file ----

TEST_F(PrefsFilesTest, NoUserDirectoryReadsAndWritesNothing) {
  set_app_pref_path("");
  LogCapture log;
  EXPECT_FALSE(prefs.LoadUserPrefs());
  EXPECT_FALSE(prefs.SaveUserPrefs());
  EXPECT_EQ(log.Text(), "");
  EXPECT_FALSE(is_regular_file(user_path()));
}

TEST_F(PrefsFilesTest, MissingUserFileLeavesStore) {
  prefs.ResetToDefaultPrefs();
  const json before = doc();
  LogCapture log;
  EXPECT_FALSE(prefs.LoadUserPrefs());
  EXPECT_TRUE(log.HasMessage("unable to open '" + user_path() + "'"));
  EXPECT_EQ(doc(), before);
}

TEST_F(PrefsFilesTest, EmptyObjectMergesNothing) {
  write_builtin(R"({"active_schema": "Dark", "Dark": {}})");
  prefs.ResetToDefaultPrefs();
  write_user("{}");
  const json before = doc();
  LogCapture log;
  EXPECT_TRUE(prefs.LoadUserPrefs());
  EXPECT_TRUE(log.HasMessage("Preferences file's version missing"));
  EXPECT_EQ(doc(), before);
  EXPECT_EQ(prefs.GetSchema(), "Dark");
}

struct VersionCase {
  const char* version;
  bool accepted;
  const char* message;  // piece of the logged line when rejected
};

class PrefsVersionTest : public PrefsFilesTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(PrefsVersionTest, AcceptsOnlyUnsignedUpTo16) {
  write_builtin(R"({"Default": {"a": {"value": 1}}})");
  prefs.ResetToDefaultPrefs();
  const json before = doc();
  const std::string user_text =
      std::string(R"({"version": )") + GetParam().version + R"(, "Default": {"a": {"value": 2}}})";
  write_user(user_text);
  LogCapture log;
  EXPECT_EQ(prefs.LoadUserPrefs(), GetParam().accepted);
  if (GetParam().accepted) {
    EXPECT_EQ(schema("Default").at("a").at("value"), 2);
    EXPECT_FALSE(kept_aside());
  } else {
    EXPECT_TRUE(log.Contains(GetParam().message)) << log.Text();
    EXPECT_EQ(doc(), before);
    // The rejected file survives the next save under another name.
    EXPECT_TRUE(kept_aside());
    EXPECT_TRUE(prefs.SaveUserPrefs());
    EXPECT_EQ(ReadAll(user_path() + ".bad"), user_text);
    EXPECT_EQ(json::parse(ReadAll(user_path())), doc());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, PrefsVersionTest,
    ::testing::Values(VersionCase{"0", true, ""}, VersionCase{"15", true, ""}, VersionCase{"16", true, ""},
                      VersionCase{"17", false, "Prefs file version mismatch, resetting prefs."},
                      // 2^32 + 16 is not version 16
                      VersionCase{"4294967312", false, "Prefs file version mismatch, resetting prefs."},
                      VersionCase{"\"16\"", false, "' invalid, ignoring."},
                      VersionCase{"-1", false, "' invalid, ignoring."},
                      VersionCase{"16.0", false, "' invalid, ignoring."}));

TEST_F(PrefsFilesTest, UnparsableUserFileIsKeptAside) {
  prefs.ResetToDefaultPrefs();
  drain_user_messages();
  write_user("{ not json");
  {
    LogCapture log;
    EXPECT_FALSE(prefs.LoadUserPrefs());
    EXPECT_TRUE(log.HasMessage("Loading prefs file '" + user_path() + "' failed."));
  }
  EXPECT_EQ(ReadAll(user_path() + ".bad"), "{ not json");
  std::string message;
  DebugLevel level;
  ASSERT_TRUE(GetNextErrorMsg(message, level));
  EXPECT_EQ(level, ERROR);
  ASSERT_TRUE(GetNextErrorMsg(message, level));
  EXPECT_EQ(level, MSG);
  EXPECT_NE(message.find("prefs.json.bad"), std::string::npos);
}

// A run that saves nothing reads what it can and leaves a file it cannot use where
// it is, saying so in one message; nothing of it is ever written over.
TEST_F(PrefsFilesTest, ARejectedFileIsLeftInPlaceWhenSoAsked) {
  const std::string deep = R"({"version": 16, "Default": )" + std::string(300, '[') + std::string(300, ']') + "}";
  for (const std::string& text : {std::string("{ not json"), std::string("[1]"), std::string(R"({"version": "16"})"),
                                  std::string(R"({"version": 99})"), deep}) {
    SCOPED_TRACE(text.substr(0, 40));
    Preferences store;  // each case from a fresh store: nothing protected yet
    store.ResetToDefaultPrefs();
    drain_user_messages();
    write_user(text);
    EXPECT_FALSE(store.LoadUserPrefs(atomic_file::Unreadable::LeaveInPlace));
    std::string message;
    DebugLevel level;
    ASSERT_TRUE(GetNextErrorMsg(message, level));
    EXPECT_NE(message.find("The file is left as it is."), std::string::npos) << message;
    EXPECT_FALSE(GetNextErrorMsg(message, level)) << "a second message: " << message;
    EXPECT_EQ(ReadAll(user_path()), text);
    EXPECT_FALSE(kept_aside());
    EXPECT_FALSE(store.SaveUserPrefs());
    EXPECT_EQ(ReadAll(user_path()), text);
    drain_user_messages();
  }
}

// A file that is there but cannot be read (write-only, or no file at all) is never
// replaced by the defaults at the end: it is set aside and shown as a file that
// cannot be parsed is, or, in a run that saves nothing, left in place with one
// message. Root reads a write-only file, so that case needs another user.
TEST_F(PrefsFilesTest, AUserFileThatCannotBeReadIsNeverReplacedByTheDefaults) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    const char* why;
  };
  std::vector<Case> cases{
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
       "it is not a regular file"},
      {"a fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       "it is not a regular file"},
  };
  if (::geteuid() != 0)
    cases.push_back({"write-only",
                     [](const std::string& path) {
                       WriteAll(path, R"({"version": 16, "Default": {"TimeWarp": {"value": 7}}})");
                       ::chmod(path.c_str(), 0200);
                     },
                     "Permission denied"});
  const auto kind_of = [](const std::string& path) { return std::filesystem::symlink_status(path).type(); };
  for (const Case& c : cases) {
    for (const auto unreadable : {atomic_file::Unreadable::SetAside, atomic_file::Unreadable::LeaveInPlace}) {
      const bool set_aside = unreadable == atomic_file::Unreadable::SetAside;
      SCOPED_TRACE(std::string(c.name) + (set_aside ? ", set aside" : ", left in place"));
      std::filesystem::remove_all(dir / "user");
      std::filesystem::create_directories(dir / "user");
      c.make(user_path());
      const auto kind = kind_of(user_path());
      Preferences store;  // each case from a fresh store: nothing protected yet
      store.ResetToDefaultPrefs();
      drain_user_messages();
      EXPECT_FALSE(store.LoadUserPrefs(unreadable));
      std::string message;
      DebugLevel level;
      ASSERT_TRUE(GetNextErrorMsg(message, level));
      EXPECT_EQ(level, ERROR);
      EXPECT_NE(message.find("Loading prefs file '" + user_path() + "' failed: " + c.why + "."), std::string::npos)
          << message;
      if (set_aside) {
        ASSERT_TRUE(GetNextErrorMsg(message, level));
        EXPECT_NE(message.find("prefs.json.bad"), std::string::npos) << message;
        EXPECT_EQ(kind_of(user_path() + ".bad"), kind);
        EXPECT_TRUE(store.SaveUserPrefs());
        EXPECT_TRUE(is_regular_file(user_path()));
      } else {
        EXPECT_NE(message.find("The file is left as it is."), std::string::npos) << message;
        EXPECT_FALSE(GetNextErrorMsg(message, level)) << "a second message: " << message;
        EXPECT_FALSE(store.SaveUserPrefs());
        EXPECT_EQ(kind_of(user_path()), kind);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(user_path() + ".bad")));
      }
      drain_user_messages();
    }
  }
}

// A preferences folder whose path holds a control character shows escaped, so each
// line that names its file stays one line.
TEST_F(PrefsFilesTest, AFolderWithAControlCharacterShowsEscapedInTheLines) {
  const std::string folder = dir / "us\ter/";
  mkpath(folder);
  set_app_pref_path(folder);
  WriteAll(folder + "prefs.json", "{ not json");
  LogCapture log;
  EXPECT_FALSE(prefs.LoadUserPrefs());
  log.Text();
  set_app_pref_path(dir / "user/");
  const std::string shown = dir / "us\\ter/prefs.json";
  EXPECT_TRUE(log.HasMessage("Loading prefs file \"" + shown + "\" failed.")) << log.Text();
  EXPECT_TRUE(log.HasMessage("Preferences were reset; the old file is kept as \"" + shown + ".bad\"")) << log.Text();
  EXPECT_FALSE(log.Contains(folder)) << log.Text();
  EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
}

// Names in the file that the load skips show escaped, each warning on one line.
TEST_F(PrefsFilesTest, SkippedNamesWithLineBreaksShowEscapedOnOneLine) {
  write_user(R"({"version": 16, "x\u2028y\nz": 5, "Default": {"x\u2028y\nz": 5}})");
  LogCapture log;
  EXPECT_TRUE(prefs.LoadUserPrefs());
  log.Text();
  const std::string file = "prefs '" + user_path() + "': ";
  EXPECT_TRUE(log.HasMessage(file + R"(skipping "x\u2028y\nz", not a schema)")) << log.Text();
  EXPECT_TRUE(log.HasMessage(file + R"(skipping Default."x\u2028y\nz", not an entry)")) << log.Text();
  for (const std::string& message : log.Messages()) EXPECT_FALSE(bounded_text::NeedsEscaping(message)) << message;
}

// The entry name of a hand-edited file, as every line that names it shows it: escaped,
// so that its line break cannot write a record of its own.
TEST_F(PrefsFilesTest, AnEntryNameWithALineBreakShowsEscapedInEveryLineThatNamesIt) {
  const std::string evil = "Evil\nERROR:src/x.cpp:1 forged line";
  const std::string shown = R"("Evil\nERROR:src/x.cpp:1 forged line")";
  write_user(R"({"version":16,"active_schema":"Default","Default":{"Evil\nERROR:src/x.cpp:1 forged line":)"
             R"({"value":"str","group":"Colors","edit":true}}})");
  ASSERT_TRUE(prefs.LoadUserPrefs());
  struct Case {
    std::function<void()> act;
    std::string level;
    std::string message;  // how the line begins
    std::function<void()> before = [] {};
  };
  const Case cases[] = {
      {[&] { prefs.GetString(evil.c_str(), "", true); }, "INFO2", "GetValue." + shown + " = \"str\""},
      {[&] { prefs.GetVec4(evil.c_str(), glm::vec4(0), true); }, "WARN", "Prefs::GetValue for " + shown + " failed: "},
      {[&] { prefs.SetNote(("No" + evil).c_str(), "note"); }, "WARN",
       R"(Setting Note on unknown pref "NoEvil\nERROR:src/x.cpp:1 forged line")"},
      {[&] { prefs.SetEditable(("No" + evil).c_str(), true); }, "WARN",
       R"(Setting Editable on unknown pref "NoEvil\nERROR:src/x.cpp:1 forged line")"},
      {[&] { prefs.SetProject(("No" + evil).c_str(), true); }, "WARN",
       R"(SetProject on unknown pref "NoEvil\nERROR:src/x.cpp:1 forged line")"},
      {[&] { prefs.SetGroup(("No" + evil).c_str(), "Colors"); }, "WARN",
       R"(Setting Group on unknown pref "NoEvil\nERROR:src/x.cpp:1 forged line")"},
      {[&] { prefs.ResetSchema(); }, "INFO", "ResetSchema(" + shown + ")", [&] { prefs.SetSchema(evil); }},
  };
  SetDebugLevel(INFO2);
  for (const Case& c : cases) {
    c.before();
    LogCapture log;
    c.act();
    log.Text();
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(log.Has(c.level, c.message)) << log.Text();
    EXPECT_FALSE(log.Contains(evil)) << log.Text();
    EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
  }
}

// A 200 KB file of a 100,000-deep array once overflowed the stack at every start.
TEST_F(PrefsFilesTest, DeepUserFileIsRefusedWithItsPlaceAndKeptAside) {
  prefs.ResetToDefaultPrefs();
  drain_user_messages();
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  write_user(R"({"version": 16, "Default": {"x": {"value": )" + deep + "}}}");
  const boundedchild::Outcome outcome = boundedchild::RunInChild([this] {
    LogCapture log;
    const bool loaded = prefs.LoadUserPrefs();
    const bool located = log.HasMessage("Loading prefs file '" + user_path() +
                                        "' failed: JSON nested deeper than 256 levels at line 1, column 297.");
    return !loaded && located && kept_aside() && !is_regular_file(user_path()) ? 0 : 1;
  });
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << outcome.output;
}

TEST_F(PrefsFilesTest, ASaveNestedBeyondWhatAStartReadsIsRefused) {
  prefs.ResetToDefaultPrefs();
  write_user(R"({"version": 16})");
  json deep = 1;
  for (int level = 0; level < 300; ++level) deep = json::array({std::move(deep)});
  prefs.SetValue("deep", deep, false);
  LogCapture log;
  EXPECT_FALSE(prefs.SaveUserPrefs());
  EXPECT_TRUE(log.Contains("Unable to save preferences to '" + user_path() + "': they nest deeper than 256 levels"));
  EXPECT_EQ(ReadAll(user_path()), R"({"version": 16})");
  prefs.DeletePref("deep");
}

// A flooded file once took seconds and a gigabyte at every start: past the bound
// it is read no further, and set aside as any file a start cannot use.
TEST_F(PrefsFilesTest, AUserFileOverTheBoundIsKeptAside) {
  prefs.ResetToDefaultPrefs();
  drain_user_messages();
  const json before = doc();
  const std::string head = R"({"version": 16, "Default": {"x": {"value": ")";
  const std::string tail = "\"}}}";
  const std::string over(Preferences::USER_FILE_MAX_BYTES + 1 - head.size() - tail.size(), 'x');
  write_user(head + over + tail);
  {
    LogCapture log;
    EXPECT_FALSE(prefs.LoadUserPrefs());
    EXPECT_TRUE(log.HasMessage("Loading prefs file '" + user_path() + "' failed: it is larger than 16777216 bytes."))
        << log.Text().substr(0, 1000);
  }
  EXPECT_EQ(doc(), before);
  EXPECT_FALSE(is_regular_file(user_path()));
  EXPECT_EQ(ReadAll(user_path() + ".bad").size(), Preferences::USER_FILE_MAX_BYTES + 1);
  std::string message;
  DebugLevel level;
  ASSERT_TRUE(GetNextErrorMsg(message, level));
  EXPECT_EQ(level, ERROR);
  ASSERT_TRUE(GetNextErrorMsg(message, level));
  EXPECT_NE(message.find("prefs.json.bad"), std::string::npos) << message;

  // A file of exactly the bound is read.
  write_user(head + over.substr(1) + tail);
  EXPECT_TRUE(prefs.LoadUserPrefs());
  EXPECT_EQ(schema("Default").at("x").at("value").get_ref<const std::string&>().size(), over.size() - 1);
}

// What a start would set aside is not written: the file keeps what it held.
TEST_F(PrefsFilesTest, ASaveOverTheBoundIsRefused) {
  prefs.ResetToDefaultPrefs();
  write_user(R"({"version": 16})");
  prefs.SetValue("flood", std::string(Preferences::USER_FILE_MAX_BYTES, 'x'), false);
  {
    LogCapture log;
    EXPECT_FALSE(prefs.SaveUserPrefs());
    EXPECT_TRUE(log.Contains("Unable to save preferences to '" + user_path() + "': they would take "));
    EXPECT_TRUE(log.Contains(" bytes, more than the 16777216 a preference file may hold; the file is kept as it was"));
  }
  EXPECT_EQ(ReadAll(user_path()), R"({"version": 16})");
  prefs.DeletePref("flood");
  EXPECT_TRUE(prefs.SaveUserPrefs());
  EXPECT_EQ(json::parse(ReadAll(user_path())), doc());
}

// The second rejected file once replaced the first one kept.
TEST_F(PrefsFilesTest, EveryRejectedFileIsKeptUnderItsOwnName) {
  prefs.ResetToDefaultPrefs();
  const std::string rejected[] = {"{ first", R"({"version": 99})", "[1]"};
  for (const std::string& text : rejected) {
    write_user(text);
    EXPECT_FALSE(prefs.LoadUserPrefs());
  }
  EXPECT_EQ(ReadAll(user_path() + ".bad"), rejected[0]);
  EXPECT_EQ(ReadAll(user_path() + ".bad-1"), rejected[1]);
  EXPECT_EQ(ReadAll(user_path() + ".bad-2"), rejected[2]);
  drain_user_messages();
}

// The save once left the file 0600 and replaced a symbolic link by a plain file.
TEST_F(PrefsFilesTest, SaveKeepsTheFileModeAndWritesThroughALink) {
  prefs.ResetToDefaultPrefs();
  write_user("{}");
  ASSERT_EQ(::chmod(user_path().c_str(), 0640), 0);
  ASSERT_TRUE(prefs.SaveUserPrefs());
  struct stat st {};
  ASSERT_EQ(::stat(user_path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  const std::string target = dir / "elsewhere.json";
  WriteAll(target, "{}");
  ::unlink(user_path().c_str());
  ASSERT_EQ(::symlink(target.c_str(), user_path().c_str()), 0);
  ASSERT_TRUE(prefs.SaveUserPrefs());
  ASSERT_EQ(::lstat(user_path().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(json::parse(ReadAll(target)), doc());
}

TEST_F(PrefsFilesTest, UserEntriesAreCompletedAndReplaceWhole) {
  write_builtin(R"({"Default": {
      "plain": {"value": 0, "note": "builtin", "group": "DROPS"},
      "proj": {"value": 0, "proj": true},
      "builtin only": {"value": 5}},
    "Builtin": {"x": {"value": 1}}})");
  prefs.ResetToDefaultPrefs();
  write_user(R"({"version": 16, "active_schema": "Mine",
    "Default": {
      "plain": {"value": 1},
      "proj": {"value": 1},
      "yes": {"value": 1, "edit": "yes"},
      "grp": {"value": 1, "edit": true, "group": 7},
      "keep": {"value": 1, "edit": false, "proj": false, "group": "G", "other": [1]},
      "nul": null},
    "Mine": {"m": {"value": 3}}})");
  EXPECT_TRUE(prefs.LoadUserPrefs());
  const json& d = schema("Default");
  EXPECT_EQ(d.at("plain"), json::parse(R"({"edit": false, "value": 1})"));
  EXPECT_EQ(d.at("proj"), json::parse(R"({"edit": false, "proj": true, "value": 1})"));
  EXPECT_EQ(d.at("yes"), json::parse(R"({"edit": true, "group": "General", "value": 1})"));
  EXPECT_EQ(d.at("grp"), json::parse(R"({"edit": true, "group": "General", "value": 1})"));
  EXPECT_EQ(d.at("keep"), json::parse(R"({"edit": false, "proj": false, "group": "G", "other": [1], "value": 1})"));
  EXPECT_EQ(d.at("nul"), json::parse(R"({"edit": false})"));
  EXPECT_EQ(d.at("builtin only"), json::parse(R"({"value": 5})"));
  EXPECT_TRUE(doc().contains("Builtin"));
  EXPECT_EQ(prefs.GetSchema(), "Mine");
  EXPECT_EQ(doc().at("version"), 16);
  EXPECT_EQ(prefs.GetInt("m", 0, false), 3);
}

TEST_F(PrefsFilesTest, NonStringActiveSchemaKeepsBuiltinChoice) {
  write_builtin(R"({"active_schema": "Dark", "Dark": {}})");
  prefs.ResetToDefaultPrefs();
  write_user(R"({"version": 16, "active_schema": 3})");
  EXPECT_TRUE(prefs.LoadUserPrefs());
  EXPECT_EQ(prefs.GetSchema(), "Dark");
}

// Pieces that do not fit the document are skipped; the rest is merged.
TEST_F(PrefsFilesTest, MisfitStructureIsSkippedNotFatal) {
  prefs.ResetToDefaultPrefs();
  write_user(R"({"version": 16, "active_schema": {"x": {"value": 1}},
    "Default": {"a": 3, "b": {"value": 2}, "c": [1], "d": "s"},
    "stray": 5, "Other": {"o": {"value": 1}}})");
  LogCapture log;
  EXPECT_TRUE(prefs.LoadUserPrefs());
  EXPECT_TRUE(log.Contains("WARN:"));
  EXPECT_EQ(schema("Default"), json::parse(R"({"b": {"edit": false, "value": 2}})"));
  EXPECT_EQ(schema("Other").at("o").at("value"), 1);
  EXPECT_EQ(doc().at("active_schema"), "Default");
  EXPECT_EQ(prefs.GetSchema(), "Default");

  write_user(R"([{"Default": {}}])");
  EXPECT_FALSE(prefs.LoadUserPrefs());
  EXPECT_TRUE(kept_aside());
}

// ---- Saving ----

TEST_F(PrefsFilesTest, SaveWritesSortedTwoBlankIndentWithoutFinalNewline) {
  prefs.ResetToDefaultPrefs();
  prefs.SetValue("Zeta", "é", false);
  const uint64_t saves = g_debug_events()["SaveUserPrefs"];
  ASSERT_TRUE(prefs.SaveUserPrefs());
  EXPECT_EQ(g_debug_events()["SaveUserPrefs"], saves + 1);
  EXPECT_EQ(ReadAll(user_path()),
            "{\n  \"Default\": {\n    \"Zeta\": {\n      \"edit\": false,\n      \"value\": \"é\"\n    }\n  },\n"
            "  \"active_schema\": \"Default\",\n  \"version\": 16\n}");
}

TEST_F(PrefsFilesTest, SaveThenLoadRoundTrips) {
  write_builtin(R"({"Default": {"a": {"value": 1, "edit": true, "group": "G"}}})");
  prefs.ResetToDefaultPrefs();
  prefs.SetValue("b", json::parse("[1.5, 2]"), false);
  prefs.SaveSchemaAs("Mine");
  prefs.SetValue("c", "x", false);
  ASSERT_TRUE(prefs.SaveUserPrefs());
  const json saved = doc();
  Preferences reloaded;
  reloaded.ResetToDefaultPrefs();
  EXPECT_TRUE(reloaded.LoadUserPrefs());
  EXPECT_EQ(reloaded.Document(), saved);
  EXPECT_EQ(reloaded.GetSchema(), "Mine");
}

TEST_F(PrefsFilesTest, FailedSaveIsErrorAndLeavesNoTemporary) {
  prefs.ResetToDefaultPrefs();
  // A non-empty directory where the file should be: the final rename fails.
  mkpath(user_path() + "/inside");
  {
    LogCapture log;
    EXPECT_FALSE(prefs.SaveUserPrefs());
    EXPECT_TRUE(log.Contains("ERROR:"));
    EXPECT_TRUE(log.Contains("Unable to save preferences to '" + user_path() + "'"));
  }
  EXPECT_EQ(cxx_glob(dir / "user/*"), std::vector<std::string>{user_path()});
  set_app_pref_path(dir / "missing/");
  LogCapture log;
  EXPECT_FALSE(prefs.SaveUserPrefs());
  EXPECT_TRUE(log.Contains("ERROR:"));
}

TEST_F(PrefsFilesTest, RejectedFileThatCannotMoveIsNeverOverwritten) {
  prefs.ResetToDefaultPrefs();
  write_user(R"({"version": 99})");
  // Every name aside is taken: the move aside fails.
  WriteAll(user_path() + ".bad", "");
  for (int i = 1; i < 1000; ++i) WriteAll(user_path() + ".bad-" + std::to_string(i), "");
  {
    LogCapture log;
    EXPECT_FALSE(prefs.LoadUserPrefs());
    EXPECT_TRUE(log.Contains("Unable to move rejected preferences file"));
  }
  LogCapture log;
  EXPECT_FALSE(prefs.SaveUserPrefs());
  EXPECT_TRUE(log.Contains("ERROR:"));
  EXPECT_EQ(ReadAll(user_path()), R"({"version": 99})");
}

}  // namespace
