#include "foundation/AppPaths.h"
#include "library/FakeSequenceKinds.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::ReadAll;
using testsupport::WriteAll;

TEST(ObjectLibraryFiles, LoaderKeepsValidRecordsTypesThemAndWarnsInOrder) {
  testsupport::TempDir dir;
  WriteAll(dir / "lib.json", R"([
    {"name":"a","type":2.5,"table":[]},
    {"name":"b","groups":"G","table":[]},
    "just text",
    {"name":"d"},
    {"name":"e","table":[],"menu_path":7}
  ])");
  ObjectLibrary lib;
  LogCapture log(INFO);
  const bool added = lib.AddLibraryFile(dir / "lib.json", "Lib", false);
  const std::string& text = log.Text();
  QuietLog quiet;
  EXPECT_TRUE(added);
  EXPECT_EQ(log.CountOf("Invalid Object in saved file:"), 3u);
  EXPECT_EQ(log.CountOf("Invalid Object type in saved file:"), 1u);
  EXPECT_LT(text.find("\"just text\""), text.find("Invalid Object type"));
  EXPECT_NE(text.find("nobj=1 owner='Lib'"), std::string::npos);
  EXPECT_EQ(lib.GetObjectJson("Lib/e").at("type"), 2);
  EXPECT_EQ(lib.GetOwnerSequences("Lib"), std::vector<std::string>{"Lib/e"});
}

// A "type" no kind holds exactly would be read, and then written, as another kind.
TEST(ObjectLibraryFiles, ATypeBeyondEveryKindIsSetAsideAndWrittenBackAsWritten) {
  testsupport::TempDir dir;
  const std::string records[] = {R"({"name":"Big","type":4294967296,"table":[]})",
                                 R"({"name":"Mid","type":2147483648,"table":[]})"};
  WriteAll(dir / "user.json", "[" + records[0] + "," + records[1] + "]");
  ObjectLibrary lib;
  LogCapture log(WARN);
  ASSERT_TRUE(lib.AddLibraryFile(dir / "user.json", "User", true));
  EXPECT_EQ(log.CountOf("Invalid Object in saved file:"), 2u) << log.Text();
  EXPECT_EQ(lib.GetObjectType("User/Big"), ObjectLibraryThing::OBJ_NONE);
  ASSERT_TRUE(lib.CreateObject("User/New", ObjectLibraryThing::OBJ_TABLE));
  ASSERT_TRUE(lib.WriteWriteableOwners());
  const json written = json::parse(ReadAll(dir / "user.json"));
  for (const std::string& record : records) {
    const json expected = json::parse(record);
    EXPECT_NE(std::find(written.begin(), written.end(), expected), written.end()) << written.dump();
  }
  EXPECT_EQ(written.dump().find("\"type\":0"), std::string::npos) << written.dump();
}

TEST(ObjectLibraryFiles, OwnersAreRefusedTwiceOrWithoutName) {
  testsupport::TempDir dir;
  ObjectLibrary lib;
  LogCapture log;
  const bool added = lib.AddLibraryFile(dir / "missing.json", "User", true);
  const bool again = lib.AddLibraryFile(dir / "other.json", "User", false);
  const bool unnamed = lib.AddLibraryFile(dir / "other.json", "", false);
  const bool asDir = lib.AddSequenceDir(dir / "d", "User", false);
  const auto unknown = lib.GetOwnerType("nosuch/x");
  log.Text();
  EXPECT_TRUE(added);
  EXPECT_FALSE(again);
  EXPECT_FALSE(unnamed);
  EXPECT_FALSE(asDir);
  EXPECT_EQ(unknown, ObjectLibrary::OWNER_NONE);
  EXPECT_TRUE(log.Contains("Tried to add JSON object library 'User' twice"));
  EXPECT_TRUE(log.Contains("Tried to add JSON object library with empty owner name"));
  EXPECT_TRUE(log.Contains("Tried to add object owner twice User"));
  EXPECT_TRUE(log.Contains("Unable to read '" + dir / "missing.json" + "'"));
  EXPECT_EQ(lib.GetOwners(), std::vector<std::string>{"User"});
  EXPECT_EQ(lib.GetOwnerType("User"), ObjectLibrary::OWNER_JSON);
  EXPECT_EQ(lib.GetOwnerType("User/anything"), ObjectLibrary::OWNER_JSON);
  EXPECT_TRUE(lib.IsOwnerWriteable("User/x"));
  EXPECT_FALSE(lib.IsOwnerWriteable("nosuch"));
  EXPECT_TRUE(log.Contains("Owner type is unknown 'nosuch'"));
}

TEST(ObjectLibraryFiles, SaveWritesOnlyWriteableLibraryFilesInLibraryFormat) {
  testsupport::TempDir dir;
  WriteAll(dir / "std.json", R"([{"name":"s","table":[]}])");
  WriteAll(dir / "user.json", R"([{"table":[],"name":"u","desc":"caf\u00e9"}])");
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "std.json", "Standard", false);
  lib.AddLibraryFile(dir / "user.json", "User", true);
  lib.AddSequenceDir(dir / "scan", "scan", true);
  lib.AddLibraryFile(dir / "fresh.json", "Fresh", true);
  EXPECT_TRUE(lib.CreateObject("Fresh/x", ObjectLibraryThing::OBJ_PPG));
  ASSERT_TRUE(lib.WriteWriteableOwners());
  EXPECT_EQ(ReadAll(dir / "std.json"), R"([{"name":"s","table":[]}])");
  EXPECT_EQ(
      ReadAll(dir / "user.json"),
      "[\n  {\n    \"desc\": \"caf\xc3\xa9\",\n    \"name\": \"u\",\n    \"table\": [],\n    \"type\": 2\n  }\n]");
  EXPECT_EQ(json::parse(ReadAll(dir / "fresh.json"))[0]["ppg"], json::array());
  EXPECT_FALSE(fs::exists(dir / "scan/sequences.json"));
}

// The text is built and measured by one writer, in either layout; either may meet any value.
TEST(ObjectLibraryFiles, LibraryTextIsTheArrayAndItsMeasure) {
  using Layout = library_files::LibraryFileText::Layout;
  const json records[] = {
      json::array(),
      json::array({json::object()}),
      json::array({{{"name", "a"}, {"table", {{1, 2.5, -3}, json::array()}}, {"menu_path", {"x", "y"}}}, "bare", 17}),
      json::array({{{"desc", "caf\xc3\xa9 \xe2\x86\x92 \"q\" \\ \t"}, {"groups", {nullptr, true}}}}),
      json::array({{{"deep", {{"a", {{"b", {{"c", json::array({json::object()})}}}}}}}}}),
  };
  for (const auto& [layout, indent] : {std::pair{Layout::Indented, 2}, std::pair{Layout::Compact, -1}}) {
    for (const json& array : records) {
      SCOPED_TRACE(array.dump() + " indent " + std::to_string(indent));
      library_files::LibraryFileText built(library_files::LibraryFileText::Mode::Build, layout);
      library_files::LibraryFileText measured(library_files::LibraryFileText::Mode::Measure, layout);
      built.addEach(array);
      measured.addEach(array);
      const std::string text = built.take();
      EXPECT_EQ(text, array.dump(indent, ' ', false, json::error_handler_t::replace));
      EXPECT_EQ(measured.size(), text.size());
      EXPECT_EQ(measured.take(), "");
    }
    // Invalid UTF-8 is replaced the same way when measured and when written.
    const json broken = json::array({std::string("d1 \xff\xfe")});
    library_files::LibraryFileText built(library_files::LibraryFileText::Mode::Build, layout);
    library_files::LibraryFileText measured(library_files::LibraryFileText::Mode::Measure, layout);
    built.addEach(broken);
    measured.addEach(broken);
    EXPECT_EQ(measured.size(), built.take().size());
  }
}

// A library is written indented while that fits the bound, else without
// indentation while that fits; only a library too large either way is refused.
TEST(ObjectLibraryFiles, SaveWritesIndentedWhatFitsAndCompactWhatFitsOnlySo) {
  testsupport::TempDir dir;
  const json records = json::array({{{"name", "s"}, {"type", 2}, {"table", {{2, 10, 0}, {2, 20, 0}}}}});
  json edited = records;
  edited.push_back({{"name", "new"}, {"type", 3}, {"ppg", json::array()}, {"menu_path", {"User", "new"}}});
  const std::string indented = edited.dump(2);
  const std::string compact = edited.dump();
  ASSERT_GT(indented.size(), compact.size());
  struct Case {
    size_t bound;
    const std::string* written;  // null: refused
  };
  const Case cases[] = {
      {indented.size(), &indented},
      {indented.size() - 1, &compact},
      {compact.size(), &compact},
      {compact.size() - 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    // Written by a script, without indentation.
    WriteAll((dir / "user.json"), records.dump());
    ObjectLibrary lib;
    QuietLog quiet;
    lib.AddLibraryFile((dir / "user.json"), "User", true);
    ASSERT_TRUE(lib.CreateObject("User/new", ObjectLibraryThing::OBJ_PPG));
    ASSERT_EQ(lib.GetObjectJson("User/new"), edited[1]);
    lib.SetMaxLibraryFileBytes(c.bound);
    LogCapture log(ERROR);
    EXPECT_EQ(lib.WriteWriteableOwners(), c.written != nullptr);
    log.Text();
    EXPECT_EQ(ReadAll(dir / "user.json"), c.written ? *c.written : records.dump());
    EXPECT_EQ(log.Contains("Unable to save library 'User': it would take " + std::to_string(compact.size()) +
                           " bytes, more than the " + std::to_string(c.bound) + " a library file may hold"),
              c.written == nullptr);
  }
}

// A library file written without indentation by a script or an earlier build
// reads, and still saves after an edit though its indented text would be several
// times the bound; the file it writes reads back equal.
TEST(ObjectLibraryFiles, ACompactLibraryTooLargeOnceIndentedSavesAfterAnEdit) {
  testsupport::TempDir dir;
  // Some 30 MB without indentation: a long description, and a table of zeros
  // nested deep enough that its indentation alone passes the bound.
  json zeros = json::array();
  zeros.get_ref<json::array_t&>().assign(1'000'000, 0);
  for (int level = 0; level < 40; ++level) zeros = json::array({std::move(zeros)});
  json records = json::array({{{"name", "Notes"}, {"type", 2}, {"table", json::array()}},
                              {{"name", "Deep"}, {"type", 2}, {"table", std::move(zeros)}}});
  records[0]["desc"] = std::string(size_t(29) << 20, 'n');
  WriteAll((dir / "user.json"), records.dump());
  const size_t bound = library_files::kMaxLibraryFileBytes;
  {
    library_files::LibraryFileText measured(library_files::LibraryFileText::Mode::Measure);
    measured.addEach(records);
    ASSERT_GT(measured.size(), bound + (size_t(40) << 20));
  }
  ASSERT_GT(fs::file_size(dir / "user.json"), size_t(30) << 20);

  test_kinds::registerFakeKinds();
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile((dir / "user.json"), "User", true);
  ASSERT_EQ(lib.MaxLibraryFileBytes(), bound);
  ASSERT_TRUE(lib.CreateObject("User/new", ObjectLibraryThing::OBJ_PPG));
  std::string imported = "Imported";
  ASSERT_EQ(lib.ImportObject(json{{"name", "Imported"}, {"type", 3}, {"ppg", {"d1", "go"}}}, imported), 0);
  records.push_back(lib.GetObjectJson("User/new"));
  records.push_back(lib.GetObjectJson("User/Imported"));
  LogCapture log(ERROR);
  EXPECT_TRUE(lib.WriteWriteableOwners());
  EXPECT_EQ(log.Text(), "");

  const std::string saved = ReadAll(dir / "user.json");
  EXPECT_EQ(saved.size(), records.dump().size());
  EXPECT_EQ(json::parse(saved), records);
  ObjectLibrary reread;
  reread.AddLibraryFile((dir / "user.json"), "User", true);
  EXPECT_EQ(reread.GetOwnerSequences("User"),
            (std::vector<std::string>{"User/Notes", "User/Deep", "User/new", "User/Imported"}));
  EXPECT_EQ(reread.GetObjectJson("User/Deep"), records[1]);
}

TEST(ObjectLibraryFiles, MissingUserFileIsCreatedAsEmptyArray) {
  testsupport::TempDir dir;
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "user.json", "User", true);
  EXPECT_TRUE(lib.WriteWriteableOwners());
  EXPECT_EQ(ReadAll(dir / "user.json"), "[]");
  EXPECT_FALSE(fs::exists(dir / "user.json.unreadable"));
}

TEST(ObjectLibraryFiles, InvalidRecordsAreWrittenBackUnchanged) {
  testsupport::TempDir dir;
  const json bad = {{"name", "b"}, {"groups", "G"}, {"table", json::array()}};
  WriteAll(dir / "user.json", json::array({bad, {{"name", "ok"}, {"ppg", "zg"}}, 17}).dump());
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "user.json", "User", true);
  EXPECT_EQ(lib.GetObjectType("User/b"), 0);
  ASSERT_TRUE(lib.WriteWriteableOwners());
  const json saved = json::parse(ReadAll(dir / "user.json"));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0]["name"], "ok");
  EXPECT_EQ(saved[1], bad);
  EXPECT_EQ(saved[2], 17);
}

TEST(ObjectLibraryFiles, UnreadableUserFileIsMovedAsideNotOverwritten) {
  for (const std::string broken : {"[{\"name\": \"half", "{\"name\":\"an object\"}", ""}) {
    testsupport::TempDir dir;
    WriteAll(dir / "user.json", broken);
    ObjectLibrary lib;
    LogCapture log;
    lib.AddLibraryFile(dir / "user.json", "User", true);
    log.Text();
    QuietLog quiet;
    EXPECT_TRUE(log.Contains("could not be read; it was moved to '" + dir / "user.json.unreadable" + "'"));
    ASSERT_TRUE(lib.CreateObject("User/new", ObjectLibraryThing::OBJ_TABLE));
    ASSERT_TRUE(lib.WriteWriteableOwners());
    EXPECT_EQ(ReadAll(dir / "user.json.unreadable"), broken);
    EXPECT_EQ(json::parse(ReadAll(dir / "user.json"))[0]["name"], "new");
  }
}

// A run that saves nothing leaves the file where it is, says so once, and never
// writes over it.
TEST(ObjectLibraryFiles, UnreadableUserFileIsLeftInPlaceWhenSoAsked) {
  for (const std::string broken : {"[{\"name\": \"half", "{\"name\":\"an object\"}", ""}) {
    SCOPED_TRACE(broken);
    testsupport::TempDir dir;
    WriteAll(dir / "user.json", broken);
    ObjectLibrary lib;
    LogCapture log(ERROR);
    lib.AddLibraryFile(dir / "user.json", "User", true, atomic_file::Unreadable::LeaveInPlace);
    log.Text();
    QuietLog quiet;
    EXPECT_EQ(log.CountOf("ERROR:"), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Library file '" + dir / "user.json" + "' could not be read; it is left as it is"));
    EXPECT_FALSE(fs::exists(dir / "user.json.unreadable"));
    ASSERT_TRUE(lib.CreateObject("User/new", ObjectLibraryThing::OBJ_TABLE));
    EXPECT_FALSE(lib.WriteWriteableOwners());
    EXPECT_EQ(ReadAll(dir / "user.json"), broken);
  }
}

// An owner with no folder for its file holds what is saved while the program runs,
// and every write of it fails saying why.
TEST(ObjectLibraryFiles, AnOwnerWithoutAFileFailsEveryWriteSayingWhy) {
  ObjectLibrary lib;
  ASSERT_TRUE(lib.AddLibraryWithoutFile("User", "there is no folder"));
  EXPECT_FALSE(lib.AddLibraryWithoutFile("User", "twice"));
  ASSERT_TRUE(lib.CreateObject("User/new", ObjectLibraryThing::OBJ_TABLE));
  EXPECT_EQ(lib.GetObjectType("User/new"), ObjectLibraryThing::OBJ_TABLE);
  QuietLog quiet;
  std::string why;
  EXPECT_FALSE(lib.WriteWriteableOwners(&why));
  EXPECT_EQ(why, "Not saving library 'User': there is no folder\n");
}

TEST(ObjectLibraryFiles, ReadOnlyBrokenFileIsLeftWhereItIs) {
  testsupport::TempDir dir;
  WriteAll(dir / "std.json", "not json");
  ObjectLibrary lib;
  QuietLog quiet;
  EXPECT_TRUE(lib.AddLibraryFile(dir / "std.json", "Standard", false));
  EXPECT_TRUE(fs::exists(dir / "std.json"));
  EXPECT_FALSE(fs::exists(dir / "std.json.unreadable"));
}

TEST(ObjectLibraryFiles, FailedSaveReportsAndKeepsWhatIsOnDisk) {
  testsupport::TempDir dir;
  WriteAll(dir / "user.json", R"([{"name":"u","table":[]}])");
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "user.json", "User", true);
  // Something else now stands where the file was: the rename over it must fail.
  fs::remove(dir / "user.json");
  WriteAll(dir / "user.json/keep", "precious");
  LogCapture log(ERROR);
  const bool saved = lib.WriteWriteableOwners();
  log.Text();
  EXPECT_FALSE(saved);
  EXPECT_TRUE(log.Contains("Unable to save library 'User'"));
  EXPECT_EQ(ReadAll(dir / "user.json/keep"), "precious");
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("quorvane-tmp"), std::string::npos) << entry.path();
}

TEST(ObjectLibraryFiles, SaveThroughASymbolicLinkKeepsTheLink) {
  testsupport::TempDir dir;
  WriteAll(dir / "real/user.json", R"([{"name":"u","table":[]}])");
  fs::create_symlink(dir / "real/user.json", dir / "user.json");
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "user.json", "User", true);
  ASSERT_TRUE(lib.CreateObject("User/v", ObjectLibraryThing::OBJ_TABLE));
  ASSERT_TRUE(lib.WriteWriteableOwners());
  EXPECT_TRUE(fs::is_symlink(dir / "user.json"));
  EXPECT_EQ(json::parse(ReadAll(dir / "real/user.json")).size(), 2u);
}

TEST(ObjectLibraryFiles, OversizedLibraryFileIsNotLoaded) {
  testsupport::TempDir dir;
  const std::string path = dir / "huge.json";
  { std::ofstream(path).put('['); }
  fs::resize_file(path, library_files::kMaxLibraryFileBytes + 1);
  ObjectLibrary lib;
  LogCapture log;
  const bool added = lib.AddLibraryFile(path, "Big", false);
  log.Text();
  QuietLog quiet;
  EXPECT_TRUE(added);
  EXPECT_TRUE(log.Contains("is larger than"));
  EXPECT_TRUE(lib.GetOwnerSequences("Big").empty());
}

TEST(ObjectLibraryFiles, InvalidUtf8NeverBreaksASave) {
  testsupport::TempDir dir;
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "user.json", "User", true);
  ASSERT_TRUE(lib.CreateObject("User/bytes", ObjectLibraryThing::OBJ_PPG));
  lib.GetObjectJson("User/bytes", false)["ppg"] = json::array({std::string("d1 \xff\xfe"), "go"});
  ASSERT_TRUE(lib.WriteWriteableOwners());
  const json saved = json::parse(ReadAll(dir / "user.json"));
  EXPECT_EQ(saved[0]["ppg"][1], "go");
  EXPECT_EQ(saved[0]["ppg"][0].get<std::string>().substr(0, 3), "d1 ");
}

TEST(ObjectLibraryFiles, DeepJsonIsRefused) {
  testsupport::TempDir dir;
  WriteAll(dir / "deep.json", std::string(100000, '[') + std::string(100000, ']'));
  ObjectLibrary lib;
  LogCapture log;
  const bool added = lib.AddLibraryFile(dir / "deep.json", "Deep", false);
  log.Text();
  EXPECT_TRUE(added);
  EXPECT_TRUE(log.Contains("Unable to read '"));
}

}  // namespace

namespace {

TEST(ObjectLibraryFiles, NoSaveStorageWritesNothing) {
  testsupport::TempDir dir;
  ObjectLibrary lib;
  QuietLog quiet;
  lib.AddLibraryFile(dir / "user.json", "User", true);
  ASSERT_TRUE(lib.CreateObject("User/x", ObjectLibraryThing::OBJ_TABLE));
  // Settle the storage directory without looking it up, then switch it off as nosave does.
  set_app_pref_path(dir.path());
  ASSERT_FALSE(app_pref_path().empty());
  set_app_pref_path("");
  EXPECT_TRUE(lib.SaveUserObjs());
  EXPECT_FALSE(fs::exists(dir / "user.json"));
  set_app_pref_path(dir.path());
  EXPECT_TRUE(lib.SaveUserObjs());
  EXPECT_TRUE(fs::exists(dir / "user.json"));
  set_app_pref_path("");
}

}  // namespace
