// An import that would grow its owner's library file past what a save writes is
// refused before anything is stored; one that is taken can always be saved.
#include <functional>
#include <vector>

#include "library/FakeSequenceKinds.h"
#include "library/ImportOffer.h"
#include "library/LibraryFixture.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::ReadAll;

class ImportSizeBoundTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    test_kinds::registerFakeKinds();
    QuietLog quiet;
    // The user's file as a save writes it: the starting point of every case.
    EXPECT_TRUE(lib.WriteWriteableOwners());
    saved_ = ReadAll(userPath());
  }
  // A pulse-program record whose text is `bytes` long.
  static json program(const std::string& name, size_t bytes) {
    return {{"name", name}, {"type", 3}, {"ppg", json::array({std::string(bytes, 'd')})}};
  }
  // Nothing of a refused import is held in memory or written to disk.
  void expectUnchanged() {
    EXPECT_EQ(ReadAll(userPath()), saved_);
    QuietLog quiet;
    ASSERT_TRUE(lib.WriteWriteableOwners());
    EXPECT_EQ(ReadAll(userPath()), saved_);
  }

  std::string saved_;
};

TEST_F(ImportSizeBoundTest, AnImportOverTheBoundIsRefusedWithItsSizes) {
  lib.SetMaxLibraryFileBytes(saved_.size() + 300);
  std::string name = "Big";
  LogCapture log(ERROR);
  const int result = lib.ImportObject(program("Big", 400), name);
  log.Text();
  EXPECT_EQ(result, -3);
  EXPECT_EQ(name, "User/Big");
  EXPECT_TRUE(log.Contains("Unable to import 'User/Big': the library 'User' would take "));
  EXPECT_TRUE(log.Contains(" bytes with it, more than the " + std::to_string(saved_.size() + 300) +
                           " a library file may hold; delete objects you no longer need, or import a smaller file"));
  EXPECT_EQ(lib.GetObjectType("User/Big"), 0);
  expectUnchanged();
}

// The workspace alone fits; stored with the sequence it brings along, it does not.
TEST_F(ImportSizeBoundTest, AWorkspaceCountsTheSequenceItBringsAlong) {
  json sequence = program("Seq", 250);
  const json workspace = {
      {"name", "W"}, {"type", 1}, {"project", {{"Sequence", "User/Seq"}, {"Sequence Obj", sequence}}}};
  lib.SetMaxLibraryFileBytes(saved_.size() + workspace.dump(2).size() + 150);
  std::string name = "W";
  {
    QuietLog quiet;
    EXPECT_EQ(lib.ImportObject(workspace, name), -3);
  }
  EXPECT_EQ(lib.GetObjectType("User/W"), 0);
  EXPECT_EQ(lib.GetObjectType("User/Seq"), 0);
  expectUnchanged();
}

// Whatever the import takes, the next save writes: the bound is never met at quit.
TEST_F(ImportSizeBoundTest, WhatIsTakenCanBeSaved) {
  const size_t bound = saved_.size() + 1500;
  int taken = 0;
  int refused = 0;
  for (size_t bytes = 600; bytes <= 3000; bytes += 24) {
    SCOPED_TRACE(bytes);
    QuietLog quiet;
    ObjectLibrary::Contents before = lib.TakeContents();
    lib.SetMaxLibraryFileBytes(bound);
    std::string name = "N";
    const json workspace = {
        {"name", "W"},
        {"project",
         {{"Sequence", "Elsewhere/LongerNameOfTheSequence"}, {"Sequence Obj", program("S", bytes / 3)}, {"Tick", 3}}},
        {"desc", std::string(bytes / 3, 'x')}};
    if (lib.ImportObject(workspace, name) == 0) {
      ++taken;
      EXPECT_TRUE(lib.WriteWriteableOwners());
      EXPECT_LE(ReadAll(userPath()).size(), bound);
    } else {
      ++refused;
      EXPECT_EQ(lib.GetObjectType("User/N"), 0);
    }
    lib.RestoreContents(before);
  }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}

// The file is refused when it is offered, before the name is asked for.
TEST_F(ImportSizeBoundTest, AnOfferOverTheBoundIsRefused) {
  lib.SetMaxLibraryFileBytes(saved_.size() + 300);
  const std::string small = program("Small", 10).dump();
  const std::string big = program("Big", 400).dump();
  QuietLog quiet;
  EXPECT_NO_THROW(offerImportText(lib, small, "small.json", dir.path()));
  try {
    offerImportText(lib, big, "big.json", dir.path());
    ADD_FAILURE() << "offered";
  } catch (const ImportRefused& refused) {
    const std::string why = refused.what();
    EXPECT_EQ(why.rfind("the library 'User' would take ", 0), 0u) << why;
    EXPECT_NE(why.find("more than the " + std::to_string(saved_.size() + 300) + " a library file may hold"),
              std::string::npos)
        << why;
  }
  expectUnchanged();
}

// Measuring takes as long as writing the library: the import takes over the
// offer's measure while it holds, shown here by handing it a record that a new
// measure would refuse.
TEST_F(ImportSizeBoundTest, AnOfferedImportIsMeasuredOnceWhileTheLibraryStaysAsItWas) {
  lib.SetMaxLibraryFileBytes(saved_.size() + 300);
  struct Case {
    const char* what;
    std::function<void()> between;
    std::string name;
    int result;
  };
  const std::vector<Case> cases = {
      {"unchanged", [] {}, "Small", 0},
      {"a record created since", [this] { ASSERT_TRUE(lib.CreateObject("User/Other", ObjectLibraryThing::OBJ_PPG)); },
       "Small", -3},
      {"a longer name", [] {}, "SmallAndLonger", -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto contents = lib.TakeContents();
    QuietLog quiet;
    const ImportOffer offer = offerImportText(lib, program("Small", 10).dump(), "small.json", dir.path());
    c.between();
    std::string name = c.name;
    EXPECT_EQ(lib.ImportObject(program("Big", 400), name, &offer.measured), c.result);
    lib.RestoreContents(contents);
  }
}

}  // namespace
