// The built program with its output on a pipe (`quorvane | tee log`) whose reader
// goes away, as tee does when the terminal it runs in is closed, and then hung up.
// The log lines nobody can read any more are lost; the program still keeps the
// user's change, saves everything and ends as a hang-up ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/StoredUserFiles.h"
#include "support/BoundedChild.h"
#include "support/Display.h"
#include "support/FileText.h"
#include "support/HangGuard.h"
#include "support/OwnXServer.h"
#include "support/TempDir.h"

#ifdef QV_PROGRAM_PATH

namespace {

// A pipe for the program's output and its reader, which reads on a thread of its own
// (a full pipe would stall the program) until it goes away.
class OutputReader {
 public:
  OutputReader() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    read_end_ = ends[0];
    write_end_ = ends[1];
    reader_ = std::thread([this] { Read(); });
  }
  ~OutputReader() {
    Leave();
    if (write_end_ >= 0) ::close(write_end_);
  }
  OutputReader(const OutputReader&) = delete;
  OutputReader& operator=(const OutputReader&) = delete;

  int WriteEnd() const { return write_end_; }
  // The reader goes: no read end of the pipe is open any more.
  void Leave() {
    leaving_ = true;
    if (reader_.joinable()) reader_.join();
    if (read_end_ >= 0) ::close(read_end_);
    read_end_ = -1;
  }
  // What it read; once it has left.
  const std::string& Text() const { return text_; }

 private:
  void Read() {
    char buffer[1 << 14];
    while (!leaving_) {
      pollfd ready{read_end_, POLLIN, 0};
      if (::poll(&ready, 1, 20) <= 0) continue;
      const ssize_t got = ::read(read_end_, buffer, sizeof buffer);
      if (got > 0) text_.append(buffer, static_cast<size_t>(got));
    }
  }

  int read_end_ = -1;
  int write_end_ = -1;
  std::atomic<bool> leaving_{false};
  std::thread reader_;
  std::string text_;
};

// When the reader goes: before the program has written anything, or once it shows
// the change (the terminal closed while it runs).
struct ReaderLeaving {
  const char* name;
  bool before_start;
};

void PrintTo(const ReaderLeaving& leaving, std::ostream* out) { *out << leaving.name; }

const ReaderLeaving kReaderLeavings[] = {{"BeforeStart", true}, {"OnceShown", false}};

constexpr char kClosedOutputKept[] = "User/Workspace-1Spin-Echo";

class ReaderGone : public ::testing::TestWithParam<ReaderLeaving> {
 protected:
  void SetUp() override {
    if (server.Display().empty()) QV_SKIP_OR_FAIL("no Xvfb to start");
    ASSERT_GE(output.WriteEnd(), 0) << "no pipe";
    std::filesystem::create_directories(prefs);
  }

  // Opens a shipped workspace, changes its sequence (the end keeps the change in
  // the user's library) and shows that in `shot`; the log is verbose, so the program
  // writes to the pipe at start, while it runs and at its end.
  boundedchild::ProgramRun Run() const {
    boundedchild::ProgramRun run = apptest::BuiltProgram(dir, {"-p", prefs, "--noaudio", "--size", "1024x700", "-v"});
    run.env.push_back("DISPLAY=" + server.Display());
    run.output_fd = output.WriteEnd();
    for (const std::string& action :
         {std::string(R"({"action":"MainFrame","Project":"Standard/Workspace-1Spin-Echo"})"),
          std::string(R"({"action":"show"})"), std::string(R"({"action":"OpenWindow","window":"SequenceEditTable"})"),
          std::string(R"({"action":"event","EventStr":"e:CLICK,id:SETAddPulse"})"), apptest::SavePngAction(shot)}) {
      run.argv.push_back("-a");
      run.argv.push_back(action);
    }
    return run;
  }

  nlohmann::json Stored(const std::string& file) const { return apptest::StoredFile(prefs, file); }

  static inline const boundedchild::Limits& kLimits = apptest::kEndedProgramLimits;

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string shot = dir / "changed.png";
  testsupport::OwnXServer server;
  OutputReader output;
};

TEST_P(ReaderGone, HangUpSavesEverythingAndEndsWell) {
  if (GetParam().before_start) output.Leave();
  bool hung_up = false;
  const boundedchild::Outcome outcome = apptest::RunUntilDrawnThenEnd(Run(), kLimits, shot, [&](pid_t pid) {
    output.Leave();
    hung_up = ::kill(pid, SIGHUP) == 0;
  });
  output.Leave();
  const std::string seen = outcome.Describe() + "\nread before the reader left:\n" + output.Text();
  ASSERT_TRUE(std::filesystem::exists(shot)) << seen;
  ASSERT_TRUE(hung_up) << seen;
  EXPECT_TRUE(outcome.ExitedWith(0)) << seen;

  // The change, kept in the user's library, and the preference that opens it next.
  nlohmann::json kept;
  const nlohmann::json library = Stored("sequences.json");
  if (library.is_array())
    for (const nlohmann::json& record : library)
      if (record.value("name", "") == "Workspace-1Spin-Echo" && record.contains("project")) kept = record.at("project");
  ASSERT_TRUE(kept.is_object()) << library.dump() << "\n" << seen;
  EXPECT_EQ(kept.value("/Sequence Obj/table"_json_pointer, nlohmann::json()).size(), 5u) << kept.dump();
  const nlohmann::json stored_prefs = Stored("prefs.json");
  ASSERT_TRUE(stored_prefs.is_object()) << seen;
  EXPECT_EQ(stored_prefs.value("/Default/Project/value"_json_pointer, nlohmann::json()), std::string(kClosedOutputKept))
      << stored_prefs.dump();
}

INSTANTIATE_TEST_SUITE_P(Leavings, ReaderGone, ::testing::ValuesIn(kReaderLeavings),
                         [](const ::testing::TestParamInfo<ReaderLeaving>& info) { return info.param.name; });

}  // namespace

#endif  // QV_PROGRAM_PATH
