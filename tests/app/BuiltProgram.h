// The built program as the application tests run it, through the support's one
// program runner: its command line, the limits it runs under, and the action that
// saves its frame.
#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "support/BoundedChild.h"
#include "support/HangGuard.h"

namespace apptest {

// The GL driver maps far more address space than it touches; a run takes a few seconds.
inline const boundedchild::Limits kProgramLimits{size_t(8) << 30, size_t(64) << 20,
                                                 testsupport::HangGuard(std::chrono::seconds(6))};

#ifdef QV_PROGRAM_PATH
// The built program with `args`, in the test's own working folder.
inline boundedchild::ProgramRun BuiltProgram(const std::vector<std::string>& args) {
  boundedchild::ProgramRun run;
  run.argv = {QV_PROGRAM_PATH};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  return run;
}
#endif

// The action that saves the current frame as a PNG at `path`.
inline std::string SavePngAction(const std::string& path) {
  return R"({"action":"savepng","filename":")" + path + R"("})";
}

}  // namespace apptest
