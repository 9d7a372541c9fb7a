#include "library/LibraryFixture.h"
#include "foundation/ProcessRunner.h"
#include "support/OutsideTools.h"

namespace {

using library_test::LibraryTest;
using library_test::LogCapture;
using library_test::QuietLog;
using testsupport::WriteAll;

TEST_F(LibraryTest, RecordTextsByKind) {
  QuietLog quiet;
  lib.GetObjectJson("User/Mine", false)["table"] = json::array({{{"d", 1}}});
  const std::string table = "[\n  {\n    \"d\": 1\n  }\n]";
  EXPECT_EQ(lib.GetObjectText("User/Mine", false), table);
  EXPECT_EQ(lib.GetObjectText("User/Mine", true), table);
  EXPECT_EQ(lib.GetObjectText("Standard/zg", false), "d1\ngo");
  EXPECT_EQ(lib.GetObjectText("Standard/qasm", false), "OPENQASM 2.0;");
  EXPECT_EQ(lib.GetObjectText("Standard/Demo", false), "{\n  \"Sequence\": \"Standard/COSY\"\n}");
  EXPECT_EQ(lib.GetObjectText("Standard/p90", false), "Standard/p90");
  EXPECT_THROW(lib.GetObjectText("Standard/none", false), std::runtime_error);
}

TEST_F(LibraryTest, TextOfUnknownOwnersAndKinds) {
  lib.GetObjectJson("User/Odd", true)["type"] = 42;
  LogCapture log(ERROR);
  const std::string none = lib.GetObjectText("NoSlash", false);
  const std::string odd = lib.GetObjectText("User/Odd", false);
  log.Text();
  EXPECT_EQ(none, "");
  EXPECT_EQ(odd, "");
  EXPECT_TRUE(log.Contains("Unable to find object 'NoSlash'"));
  EXPECT_TRUE(log.Contains("GetObjectText, no object:User/Odd"));
}

TEST_F(LibraryTest, DirectoryFileTextWithoutPreprocessing) {
  WriteAll(dir / "scan/prog", "d1\nzg\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  EXPECT_EQ(lib.GetObjectText("scan/prog", false), "d1\nzg\n");
  try {
    lib.GetObjectText("scan/missing", false);
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "GetObjectText: unable to open '" + dir / "scan" + "/missing'");
  }
}

TEST_F(LibraryTest, DirectoryFileTextIsReadWhereTheOwnersLookUpFindsIt) {
  WriteAll(dir / "spec/exp/stan/nmr/lists/pp/zg", "ze\ngo=2\n");
  WriteAll(dir / "spec/shapelib/sinc", "##TITLE= sinc\n");
  WriteAll(dir / "spec/top", "d1\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "spec", "spec", false));
  EXPECT_EQ(lib.GetObjectText("spec/pp:zg", false), "ze\ngo=2\n");
  EXPECT_EQ(lib.GetObjectText("spec/sinc", false), "##TITLE= sinc\n");
  EXPECT_EQ(lib.GetObjectText("spec/top", false), "d1\n");
  EXPECT_THROW(lib.GetObjectText("spec/pp:none", false), std::runtime_error);
  EXPECT_THROW(lib.GetObjectText("spec/../spec/top", false), std::runtime_error);
}

class PreprocessTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    QV_REQUIRE_CPP();
  }
};

TEST_F(PreprocessTest, MacrosVanishAndIncludesResolveFromTheParentOfUser) {
  WriteAll(dir / "tree/common.incl", "#define D1 d1\n");
  WriteAll(dir / "tree/user/prog", "#include \"common.incl\"\nD1 F1PH(ph1, ph2) F0(x) F2QF(a)\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "tree/user", "mine", false));
  const std::string text = lib.GetObjectText("mine/prog", true);
  EXPECT_NE(text.find("d1"), std::string::npos) << text;
  EXPECT_EQ(text.find("F1PH"), std::string::npos) << text;
  EXPECT_EQ(text.find("ph1"), std::string::npos) << text;
  EXPECT_EQ(text.find("F0"), std::string::npos) << text;
}

TEST_F(PreprocessTest, FileNamesAreNeverShellText) {
  const std::string marker = dir / "marker";
  const std::string hostile = "x'; touch " + marker + "; echo '";
  WriteAll(dir / "scan/" + hostile, "zg\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  lib.GetObjectJson("scan/" + hostile);
  EXPECT_NE(lib.GetObjectText("scan/" + hostile, true).find("zg"), std::string::npos);
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(PreprocessTest, FailureOfThePreprocessorIsReported) {
  WriteAll(dir / "scan/prog", "#include \"nowhere.incl\"\nzg\n");
  QuietLog quiet;
  ASSERT_TRUE(lib.AddSequenceDir(dir / "scan", "scan", false));
  EXPECT_THROW(lib.GetObjectText("scan/prog", true), std::runtime_error);
  EXPECT_THROW(lib.GetObjectText("scan/missing", true), std::runtime_error);
}

TEST(ProcessRunner, ReportsStatusOutputAndLimits) {
  const ProcessResult ok = runProgram({"sh", "-c", "printf 'a b'"}, 100);
  EXPECT_TRUE(ok.succeeded());
  EXPECT_EQ(ok.output, "a b");
  const ProcessResult failed = runProgram({"sh", "-c", "exit 3"}, 100);
  EXPECT_FALSE(failed.succeeded());
  EXPECT_EQ(failed.exit_status, 3);
  EXPECT_EQ(failed.describe(), "exit status 3");
  const ProcessResult missing = runProgram({"no-such-program-qv"}, 100);
  EXPECT_FALSE(missing.started);
  const ProcessResult flood = runProgram({"yes"}, 1000);
  EXPECT_TRUE(flood.truncated);
  EXPECT_FALSE(flood.succeeded());
  EXPECT_LE(flood.output.size(), 1000u);
}

}  // namespace
