// Names and folders in the library's ERROR and WARN lines: one that holds a tab, a
// line break, an escape or DEL shows as JSON text, so the line stays one line.
#include "library/LibraryFixture.h"

#include <functional>
#include <memory>

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;

struct LoggedNameCase {
  std::string raw;  // the name or folder as given
  std::function<void()> act;
  std::string level;
  std::string message;  // how the line begins
};

TEST_F(LibraryTest, NamesAndFoldersWithControlCharactersShowEscapedOnOneLine) {
  const std::string tmp = dir.path();
  const json workspace = {
      {"name", "Proj"},
      {"project", {{"Sequence", "User/My\tSeq"}, {"Sequence Obj", {{"name", "My\tSeq"}, {"table", json::array()}}}}}};
  const LoggedNameCase cases[] = {
      {tmp + "a\tb", [&] { lib.AddSequenceDir(tmp + "a\tb", "Tabbed", false); }, "ERROR",
       "Unable to access or create object directory \"" + tmp + "a\\tb/\""},
      {tmp + "lib\nrary.json", [&] { lib.AddLibraryFile(tmp + "lib\nrary.json", "Lined", false); }, "WARN",
       "Unable to read \"" + tmp + "lib\\nrary.json\""},
      {tmp + "gone\x7f",
       [&] {
         lib.AddLibraryFile(tmp + "gone\x7f/sequences.json", "Gone", true);
         lib.WriteWriteableOwners();
       },
       "ERROR",
       "Unable to save library 'Gone' to \"" + tmp +
           "gone\\u007f/sequences.json\": unable to create a temporary file in \"" + tmp + "gone\\u007f\""},
      {"own/a\x1b[31mb",
       [&] {
         lib.AddSequenceDir(tmp + "own", "own", true);
         lib.GetPulse("own/a\x1b[31mb");
       },
       "WARN", "couldn't find \"own/a\\u001b[31mb\" ~ \"a\\u001b[31mb\""},
      {"../a\tb", [&] { lib.GetPulse("own/../a\tb"); }, "WARN",
       "Refusing object name \"../a\\tb\" of directory owner 'own'"},
      {"Nobody/a\x7f", [&] { lib.GetPulse("Nobody/a\x7f"); }, "WARN",
       "Owner missing or type unknown \"Nobody/a\\u007f\""},
      {"no\nbody", [&] { lib.GetOwnerSequences("no\nbody"); }, "WARN",
       "Requested sequences from unknown owner:\"no\\nbody\""},
      {"User/a\tb", [&] { lib.CreateObject("User/a\tb", ObjectLibraryThing::OBJ_TABLE); }, "ERROR",
       "CreateObject \"User/a\\tb\" failed: Object Exists or Invalid Name"},
      {"NoSlash\x1b[31m", [&] { lib.GetObjectText("NoSlash\x1b[31m", false); }, "ERROR",
       "Unable to find object \"NoSlash\\u001b[31m\""},
      {"User/none\n",
       [&] {
         std::string target = "User/Copy";
         lib.CloneObject("User/none\n", target);
       },
       "WARN", "Unable to clone object:\"User/none\\n\": no such object \"User/none\\n\""},
      {"Standard/p\tq", [&] { lib.SavePulse("Standard/p\tq", std::make_shared<ShapedPulse>(), true); }, "ERROR",
       "Unable to save pulse \"Standard/p\\tq\" : Trying to modify read-only object \"Standard/p\\tq\""},
      {"My\tSeq",
       [&] {
         std::string name = "Proj";
         lib.ImportObject(workspace.dump(), name);
       },
       "ERROR", "Unable to import project User/Proj's pulse sequence: \"My\\tSeq\"."},
  };
  for (const LoggedNameCase& c : cases) {
    LogCapture log(WARN);
    c.act();
    log.Text();
    SCOPED_TRACE(c.message);
    EXPECT_TRUE(log.Has(c.level, c.message)) << log.Text();
    EXPECT_FALSE(log.Contains(c.raw)) << log.Text();
    EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
  }
}

}  // namespace
