// The movie export: the tick of each image, the chain of steps, and the built
// program writing its 200 images of the main window across the longest frame, or
// stopping at the first image it cannot write.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "support/Display.h"
#include "support/ReferenceImage.h"
#include "app/AppTestSupport.h"
#include "app/main/MainFrameTestSupport.h"
#include "app/BuiltProgram.h"
#include "app/EndedProgram.h"
#include "app/main/MainFrame.h"
#include "support/ShownMessages.h"
#include "support/TempDir.h"
#include "library/ObjectLibrary.h"
#include "sequence/SequenceTable.h"
#include "sim/Simulation.h"
#include "tb/tb_image_widget.h"
#include "tb/tb_system.h"

namespace {

std::string FrameName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame%03d.png", n);
  return name;
}

TEST(MovieTick, SpreadsTheImagesEvenlyFromTheFirstToTheLastTick) {
  struct Case {
    int image;
    uint64_t length;
    uint64_t tick;
  };
  const Case cases[] = {
      {1, 10'000'000, 0},
      {2, 10'000'000, 50'251},
      {3, 10'000'000, 100'502},
      {199, 10'000'000, 9'949'748},
      {200, 10'000'000, 9'999'999},  // the last tick, not the length
      {100, 199, 99},
      {200, 1, 0},
      {1, 0, 0},
      {200, 0, 0},  // an empty timeline shows tick 0 throughout
  };
  for (const Case& c : cases)
    EXPECT_EQ(MainFrame::MovieTick(c.image, c.length), c.tick) << "image " << c.image << " of " << c.length;
}

// Works in a fresh folder while it lives: the movie writes its images into the
// working folder, which must not be the one the tests run in.
class InTempFolder {
 public:
  InTempFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
  ~InTempFolder() { std::filesystem::current_path(previous_); }
  InTempFolder(const InTempFolder&) = delete;
  InTempFolder& operator=(const InTempFolder&) = delete;

 private:
  testsupport::TempDir folder_;
  std::filesystem::path previous_;
};

// A main window whose images are only counted, or refused from a given one on:
// the recording toolkit has no pixels to write.
class ImageCountingFrame : public MainFrame {
 public:
  std::vector<std::string> written;
  int refused_from = 0;  // 0: every image is written
  std::string refusal = "unable to create a temporary file in '.': Permission denied";

 protected:
  bool writeMovieImage(const std::string& filename, std::string& why) override {
    if (refused_from > 0 && int(written.size()) + 1 >= refused_from) {
      why = refusal;
      return false;
    }
    written.push_back(filename);
    return true;
  }
};

// A main window over the recording toolkit with the standard pulse-delay
// sequence; the simulation is global, so it is put back afterwards.
class MovieChain : public apptest::AppTest {
 protected:
  MovieChain() {
    tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
    apptest::EnsureStandardLibrary();
    Attach(1280, 800);
    frame = new ImageCountingFrame;
    app.GetRoot()->AddChild(frame);
    frame->SetRect(tb::TBRect(0, 0, 1280, 800));
    g_sim.setSequence("Standard/PulDel100msec", false);
    Step();  // the window takes up the new sequence
  }
  ~MovieChain() override { delete frame; }
  const tb::TBMessage* PendingStep() const { return frame->GetMessageByID(tb::TBID("nextMovieFrame")); }
  std::string PlayImage() const {
    auto* play = frame->GetWidgetByIDAndType<tb::TBImageWidget>(tb::TBID("play_btn"));
    return play ? play->GetImagePath() : std::string();
  }

  // Runs the chain's messages until none is pending, at most `steps` of them.
  void RunChain(int steps) {
    for (int i = 0; i < steps && PendingStep(); ++i) {
      env.now = PendingStep()->GetFireTime();
      tb::TBMessageHandler::ProcessMessages();
    }
  }

  ImageCountingFrame* frame = nullptr;

 private:
  InTempFolder folder_;
  apptest::SimulationKeeper keeper_;
};

TEST_F(MovieChain, StartStopsPlaybackAtTickZeroAndTakesTheFirstImageLater) {
  g_sim.setTick(0);
  frame->run();
  ASSERT_TRUE(frame->IsPlaying());
  ASSERT_NE(PlayImage().find("Icon_pause.png"), std::string::npos);
  env.now = 5000;
  frame->nextMovieFrame(0);
  EXPECT_FALSE(frame->IsPlaying());
  EXPECT_NE(PlayImage().find("Icon_pause.png"), std::string::npos) << "the player controls stay as they were";
  EXPECT_EQ(g_sim.getTick(), 0u);
  const tb::TBMessage* step = PendingStep();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->GetFireTime(), 5600.0);
  EXPECT_EQ(step->data->GetInt(), 1);
}

TEST_F(MovieChain, ASecondStartWhileAMovieIsRecordedLeavesItAlone) {
  frame->nextMovieFrame(0);
  env.now += 600;
  tb::TBMessageHandler::ProcessMessages();
  const uint64_t tick = g_sim.getTick();
  frame->nextMovieFrame(0);
  EXPECT_EQ(g_sim.getTick(), tick);
  const tb::TBMessage* step = PendingStep();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->data->GetInt(), 2);
  EXPECT_EQ(step->GetFireTime(), env.now);
}

TEST_F(MovieChain, EachStepSetsTheNextImagesTickAndPostsItAtOnce) {
  const uint64_t length = g_sim.timeline().maxFrameTicks();
  ASSERT_GT(length, 0u);
  struct Case {
    int step;
    uint64_t tick;
  };
  for (const Case c : {Case{1, MainFrame::MovieTick(2, length)}, Case{100, MainFrame::MovieTick(101, length)},
                       Case{199, length - 1}}) {
    frame->DeleteAllMessages();
    frame->nextMovieFrame(c.step);
    EXPECT_EQ(g_sim.getTick(), c.tick) << "step " << c.step;
    const tb::TBMessage* step = PendingStep();
    ASSERT_NE(step, nullptr) << "step " << c.step;
    EXPECT_EQ(step->GetFireTime(), env.now);
    EXPECT_EQ(step->data->GetInt(), c.step + 1);
  }
}

TEST_F(MovieChain, TheLastStepEndsTheChainWithAMessageNotAnError) {
  g_sim.setTick(g_sim.maxTick());
  apptest::LogCapture log;
  frame->nextMovieFrame(MainFrame::kMovieFrames);
  const std::string text = log.Text();
  EXPECT_EQ(PendingStep(), nullptr);
  EXPECT_EQ(g_sim.getTick(), g_sim.maxTick());
  EXPECT_TRUE(log.Has("MSG", "Movie Finished! Frames saved in " + std::filesystem::current_path().string())) << text;
  EXPECT_FALSE(log.Has("ERROR", "Movie Finished!"));
}

TEST_F(MovieChain, AWholeMovieWritesEveryImageInTurnAndEndsWithoutAnError) {
  testsupport::TakeShownMessages();
  frame->nextMovieFrame(0);
  RunChain(MainFrame::kMovieFrames + 5);
  EXPECT_EQ(PendingStep(), nullptr);
  ASSERT_EQ(frame->written.size(), size_t(MainFrame::kMovieFrames));
  EXPECT_EQ(frame->written.front(), "frame001.png");
  EXPECT_EQ(frame->written.back(), "frame200.png");
  const std::vector<std::string> shown = testsupport::TakeShownMessages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Movie Finished!", 0), 0u) << shown[0];
}

TEST_F(MovieChain, AnImageThatCannotBeWrittenStopsTheMovieWithOneMessageNamingTheFolderAndWhy) {
  for (const int refused : {1, 2, MainFrame::kMovieFrames}) {
    SCOPED_TRACE(refused);
    frame->written.clear();
    frame->refused_from = refused;
    testsupport::TakeShownMessages();
    g_sim.setTick(0);
    frame->run();
    frame->nextMovieFrame(0);
    RunChain(MainFrame::kMovieFrames + 5);
    EXPECT_EQ(PendingStep(), nullptr) << "the chain goes on";
    EXPECT_EQ(frame->written.size(), size_t(refused - 1));
    EXPECT_FALSE(frame->IsPlaying());
    const std::vector<std::string> shown = testsupport::TakeShownMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The movie stops: its images cannot be written in '" +
                            std::filesystem::current_path().string() + "' ('" + FrameName(refused) +
                            "': unable to create a temporary file in '.': Permission denied).\n");
  }
}

TEST_F(MovieChain, TheMessageHandlerRunsTheStepCarriedByTheMessage) {
  frame->nextMovieFrame(0);
  env.now += 600;
  tb::TBMessageHandler::ProcessMessages();
  const tb::TBMessage* step = PendingStep();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->data->GetInt(), 2);
  EXPECT_EQ(g_sim.getTick(), MainFrame::MovieTick(2, g_sim.timeline().maxFrameTicks()));
}

}  // namespace

#ifdef QV_PROGRAM_PATH

namespace {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;

  explicit Image(const std::string& path) {
    int channels = 0;
    if (unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4)) {
      rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
      stbi_image_free(pixels);
    }
  }
  size_t DistinctColours() const {
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7)
      colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return colours.size();
  }
  size_t PixelsDifferingFrom(const Image& other) const {
    size_t differing = 0;
    for (size_t i = 0; i + 3 < rgba.size() && i + 3 < other.rgba.size(); i += 4)
      differing += rgba[i] != other.rgba[i] || rgba[i + 1] != other.rgba[i + 1] || rgba[i + 2] != other.rgba[i + 2];
    return differing;
  }
};

class MovieProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    QV_REQUIRE_DISPLAY();
    std::filesystem::create_directories(prefs);
    std::filesystem::create_directories(movie_dir);
  }
  // The program runs in the movie folder, where the images land; once the last
  // one is there (written whole: a picture appears by a rename) it is asked to quit,
  // which it does after the step that wrote it and reported the movie.
  boundedchild::Outcome RunMovie() {
    const std::string last = movie_dir + "/" + FrameName(MainFrame::kMovieFrames);
    return boundedchild::RunProgramInChild(MovieRun(movie_dir), Limits(), [this, last](const std::string&) {
      return last_file_written = std::filesystem::exists(last);
    });
  }
  boundedchild::ProgramRun MovieRun(const std::string& workdir) {
    const std::vector<std::string> args{
        "-p", prefs, "--noaudio", "--size", "640x400", "-v", "-a", R"({"action":"MainFrame","Project":"User/Default"})",
        // The movie command comes as a choice of the View menu.
        "-a", R"({"action":"event","EventStr":"e:CLICK,id:menu_view"})", "-a",
        R"({"action":"event","EventStr":"e:CLICK,id:menu_view_popup,r:menu_make_movie"})", "-a",
        R"({"action":"event","EventStr":"e:KDOWN,id:menu_view_popup,sk:14"})"};  // Escape
    boundedchild::ProgramRun run = apptest::BuiltProgram(dir, args);
    run.workdir = workdir;
    return run;
  }
  static boundedchild::Limits Limits() {
    boundedchild::Limits limits = apptest::kProgramLimits;
    limits.watchdog = testsupport::HangGuard(std::chrono::seconds(9));
    return limits;
  }

  testsupport::TempDir dir;
  std::string prefs = dir / "prefs";
  std::string movie_dir = dir / "movie";
  bool last_file_written = false;
};

TEST_F(MovieProgram, WritesTwoHundredDistinctImagesOfTheWindowAndReportsTheFolder) {
  const boundedchild::Outcome run = RunMovie();
  ASSERT_TRUE(last_file_written) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;

  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(movie_dir))
    names.insert(entry.path().filename().string());
  std::set<std::string> expected;
  for (int n = 1; n <= MainFrame::kMovieFrames; ++n) expected.insert(FrameName(n));
  EXPECT_EQ(names, expected);

  // Every image is a picture of the window at a tick of its own: read from
  // the frame just drawn, never a stale or undefined buffer.
  std::optional<Image> previous;
  for (int n = 1; n <= MainFrame::kMovieFrames; ++n) {
    Image image(movie_dir + "/" + FrameName(n));
    ASSERT_EQ(image.width, 640) << FrameName(n);
    ASSERT_EQ(image.height, 400) << FrameName(n);
    EXPECT_GT(image.DistinctColours(), 20u) << FrameName(n);
    if (previous) {
      EXPECT_GT(image.PixelsDifferingFrom(*previous), 0u) << FrameName(n) << " repeats its predecessor";
    }
    previous = std::move(image);
  }
  const Image first(movie_dir + "/" + FrameName(1));
  const Image middle(movie_dir + "/" + FrameName(100));
  EXPECT_GT(middle.PixelsDifferingFrom(first), size_t(640 * 400 / 200)) << "the droplets should have moved";
  EXPECT_PNG_MATCHES_REFERENCE(movie_dir + "/" + FrameName(1), "movie/first");
  EXPECT_PNG_MATCHES_REFERENCE(movie_dir + "/" + FrameName(100), "movie/middle");

  EXPECT_EQ(run.output.find("png write failed"), std::string::npos) << run.output;
  const std::string finished = "Movie Finished! Frames saved in " + std::filesystem::canonical(movie_dir).string();
  const size_t at = run.output.find(finished);
  ASSERT_NE(at, std::string::npos) << run.output;
  const size_t line_start = run.output.rfind('\n', at) + 1;
  EXPECT_EQ(run.output.compare(line_start, 7, "\033[mMSG:"), 0)
      << "reported as: " << run.output.substr(line_start, at - line_start);
}

// The program's output through a terminal, as when it is started from one: each
// line reaches the test as it is logged, not only when the program ends.
class Terminal {
 public:
  Terminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Only the program's copies (its output) may keep the terminal open.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return;
    termios mode{};
    ::tcgetattr(slave_, &mode);
    ::cfmakeraw(&mode);  // lines end as the program ends them
    ::tcsetattr(slave_, TCSANOW, &mode);
    reader_ = std::thread([this] {
      char buffer[4096];
      for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // every writer has closed the terminal
        const std::lock_guard<std::mutex> hold(mutex_);
        text_.append(buffer, size_t(got));
      }
    });
  }
  ~Terminal() {
    Close();
    if (master_ >= 0) ::close(master_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int fd() const { return slave_; }
  std::string Text() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return text_;
  }
  // Once the program has ended: all it wrote.
  std::string Close() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
    if (reader_.joinable()) reader_.join();
    return Text();
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string text_;
};

// A launcher may start the program in a folder nobody can write (/proc refuses
// even the superuser): the first image fails, and that is the end of the movie.
TEST_F(MovieProgram, AFolderThatCannotBeWrittenStopsTheMovieAtItsFirstImageWithOneMessage) {
  Terminal terminal;
  ASSERT_GE(terminal.fd(), 0) << "no terminal for the program's output";
  boundedchild::ProgramRun run = MovieRun("/proc");
  run.output_fd = terminal.fd();
  const std::string stop = "The movie stops: its images cannot be written in '/proc' ('frame001.png': ";
  const boundedchild::Outcome outcome = apptest::RunUntilThenEnd(
      run, Limits(), [&] { return terminal.Text().find(stop) != std::string::npos; },
      [](pid_t pid) { ::kill(pid, SIGTERM); });
  const std::string output = terminal.Close();
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe() << "\n" << output;
  EXPECT_EQ(testsupport::CountOf(output, stop), 1) << output;
  EXPECT_EQ(output.find("png write failed"), std::string::npos) << output;
  EXPECT_EQ(output.find("nextMovieFrame 2\n"), std::string::npos) << "the movie went on:\n" << output;
  EXPECT_EQ(output.find("Movie Finished!"), std::string::npos) << output;
}

}  // namespace

#endif
