// ruru_tables run as built: the table sources it writes are the ones the program
// is built from, so the committed constants never drift from the rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/BoundedChild.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RuruTablesGenerator, WritesTheTableSourcesOfTheProgram) {
  const testsupport::TempDir folder;
  const boundedchild::Outcome run =
      boundedchild::RunProgramInChild({{QV_RURU_TABLES_PATH, folder.path()}, folder.path(), {}});
  ASSERT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  EXPECT_EQ(run.output, "");
  for (const char* name : {"RuruTables.cpp", "RuruTables3.cpp", "RuruTauTables.cpp"}) {
    const std::string written = contentsOf(folder / name);
    EXPECT_FALSE(written.empty()) << name;
    EXPECT_TRUE(written == contentsOf(fs::path(QV_SOURCE_DIR) / "src/math" / name))
        << name << " differs from what the generator writes: run ruru_tables src/math";
  }
}

TEST(RuruTablesGenerator, RefusesAMissingFolder) {
  const testsupport::TempDir folder;
  const boundedchild::Outcome run =
      boundedchild::RunProgramInChild({{QV_RURU_TABLES_PATH, folder / "missing"}, folder.path(), {}});
  EXPECT_TRUE(run.ExitedWith(1)) << run.Describe();
  EXPECT_NE(run.output.find("ruru_tables: cannot write"), std::string::npos) << run.output;
}

}  // namespace
