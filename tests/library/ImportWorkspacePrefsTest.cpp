// Opening a workspace sets every member of its "Prefs" as a preference, kept for
// good: a workspace that would set too many or too large ones is refused at import,
// before anything is stored.
#include "library/ImportOffer.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::ReadAll;

json workspaceWithPrefs(const json& prefs) {
  return {{"name", "Flood"}, {"type", 1}, {"project", {{"Sequence", "Standard/COSY"}, {"Prefs", prefs}}}};
}

json manyPrefs(int count) {
  json prefs = json::object();
  for (int i = 0; i < count; ++i) prefs["Pref " + std::to_string(i)] = i;
  return prefs;
}

struct PrefsCase {
  const char* what;
  json prefs;
  const char* refusal;  // empty when taken
};

class ImportWorkspacePrefsTest : public LibraryTest {};

TEST_F(ImportWorkspacePrefsTest, TooManyOrTooLargePrefsAreRefusedBeforeAnythingIsStored) {
  {
    QuietLog quiet;
    ASSERT_TRUE(lib.WriteWriteableOwners());
  }
  const std::string saved = ReadAll(userPath());
  // 1 MB of text and more: the member's quotes, name and colon come on top of the value.
  const PrefsCase cases[] = {
      {"1,001 members", manyPrefs(1001), "its \"Prefs\" hold 1001 preferences, more than the 1000 a workspace may set"},
      {"1,000 members", manyPrefs(1000), ""},
      {"one member of 1 MB",
       {{"Big", std::string(1 << 20, 'x')}},
       "its \"Prefs\" take 1048586 bytes of JSON text, more than the 1048576 a workspace may set"},
      {"one member of exactly 1 MB of text", {{"Big", std::string((1 << 20) - 10, 'x')}}, ""},
  };
  for (const PrefsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const json workspace = workspaceWithPrefs(c.prefs);
    const std::string refusal = c.refusal;
    const std::string advice = "; remove the preferences it does not need from its \"Prefs\" and import it again";
    // Offered as a file: refused before the name is asked for.
    try {
      offerImportText(lib, workspace.dump(), "flood.json", dir.path());
      EXPECT_EQ(refusal, "");
    } catch (const ImportRefused& refused) {
      EXPECT_EQ(refused.what(), refusal + advice);
    }
    // Imported by name: refused with nothing stored, in memory or on disk.
    std::string name = "Flood";
    LogCapture log(ERROR);
    const int result = lib.ImportObject(workspace, name);
    const std::string text = log.Text();
    if (refusal.empty()) {
      EXPECT_EQ(result, 0) << text;
      QuietLog quiet;
      ASSERT_TRUE(lib.DeleteObject("User/Flood"));
      continue;
    }
    EXPECT_EQ(result, -3);
    EXPECT_TRUE(log.HasMessage("Unable to import 'User/Flood': " + refusal + advice)) << text;
    EXPECT_EQ(lib.GetObjectType("User/Flood"), 0);
    QuietLog quiet;
    ASSERT_TRUE(lib.WriteWriteableOwners());
    EXPECT_EQ(ReadAll(userPath()), saved);
  }
}

// A workspace that brings its sequence along is counted through it.
TEST_F(ImportWorkspacePrefsTest, AnEmbeddedWorkspaceIsCountedToo) {
  const json inner = workspaceWithPrefs(manyPrefs(1001));
  const json outer = {{"name", "Outer"}, {"project", {{"Sequence Obj", inner}}}};
  std::string name = "Outer";
  QuietLog quiet;
  EXPECT_EQ(lib.ImportObject(outer, name), -3);
  EXPECT_EQ(lib.GetObjectType("User/Outer"), 0);
  EXPECT_EQ(lib.GetObjectType("User/Flood"), 0);
}

}  // namespace
