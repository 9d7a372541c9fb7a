// The test support's temporary folder goes, whole, also while a child of the test
// (a detached stand-in opener) is still making files in it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "support/HangGuard.h"
#include "support/TempDir.h"

namespace {

TEST(TempDirRemoval, OutlastsAWriterThatGoesOnDuringIt) {
  auto dir = std::make_unique<testsupport::TempDir>();
  const std::string path = dir->path();
  // Writes until the folder is gone or it has made many files: it never makes the folder itself.
  std::thread writer([path] {
    for (int i = 0; i < 20000; ++i)
      if (!std::ofstream(path + "late-" + std::to_string(i))) return;
  });
  testsupport::WaitUntil([&path] { return std::filesystem::exists(path + "late-0"); },
                         testsupport::HangGuard(std::chrono::seconds(1)));
  dir.reset();
  writer.join();
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
