// The built program as the application tests run it, through the support's one
// program runner: its command line, the limits it runs under, and the action that
// saves its frame. Its HOME is the test's own temporary folder, so that no run reads
// or writes the files of the person running the tests.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "support/BoundedChild.h"
#include "support/HangGuard.h"
#include "support/TempDir.h"

namespace apptest {

// The GL driver maps far more address space than it touches; a run takes a few seconds.
inline const boundedchild::Limits kProgramLimits{size_t(8) << 30, size_t(64) << 20,
                                                 testsupport::HangGuard(std::chrono::seconds(6))};

#ifdef QV_PROGRAM_PATH
// The built program with `args`, in the test's own working folder, its HOME the
// folder "home" in `dir`.
inline boundedchild::ProgramRun BuiltProgram(const testsupport::TempDir& dir, const std::vector<std::string>& args) {
  const std::string home = dir / "home";
  std::filesystem::create_directories(home);
  boundedchild::ProgramRun run;
  run.argv = {QV_PROGRAM_PATH};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  run.env = {"HOME=" + home};
  return run;
}

// The built program on the X server `display`: preferences in `prefs`, no sound, a
// window of `size` ("WxH") and a verbose log, one scripted action after another.
inline boundedchild::ProgramRun BuiltProgramOn(const testsupport::TempDir& dir, const std::string& display,
                                               const std::string& prefs, const std::string& size,
                                               const std::vector<std::string>& actions) {
  boundedchild::ProgramRun run = BuiltProgram(dir, {"-p", prefs, "--noaudio", "--size", size, "-v"});
  run.env.push_back("DISPLAY=" + display);
  for (const std::string& action : actions) {
    run.argv.push_back("-a");
    run.argv.push_back(action);
  }
  return run;
}

// The run of most program tests: preferences in `prefs`, no sound, a 1280x800 window
// and a verbose log, one scripted action after another. A run that does not end with
// status 0 fails the test.
inline boundedchild::Outcome RunScriptedProgram(const testsupport::TempDir& dir, const std::string& prefs,
                                                const std::vector<std::string>& actions) {
  std::vector<std::string> args{"-p", prefs, "--noaudio", "--size", "1280x800", "-v"};
  for (const std::string& action : actions) {
    args.push_back("-a");
    args.push_back(action);
  }
  const boundedchild::Outcome run = boundedchild::RunProgramInChild(BuiltProgram(dir, args), kProgramLimits);
  EXPECT_TRUE(run.ExitedWith(0)) << run.Describe() << "\n" << run.output;
  return run;
}
#endif

// The action that saves the current frame as a PNG at `path`.
inline std::string SavePngAction(const std::string& path) {
  return R"({"action":"savepng","filename":")" + path + R"("})";
}

}  // namespace apptest
