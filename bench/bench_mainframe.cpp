// Frame time of the full main window at 1280x800 while a three-spin sequence
// plays with its droplets shown (a new tick every frame), against a bare clear
// and swap of the same window, measured in the same run with frames drawn back
// to back. Blocks of the two alternate with blocks of the still window (no
// playback), medians compared, so a change in machine load hits all alike.
// Prints where the frame time goes, and the processor time of all threads per
// frame, which a shared machine disturbs far less. Needs a display (xvfb-run).
// Options: --png PATH (a playing frame), --hide ID (a widget left unpainted,
// repeatable), --tree (the widget tree), --details (the detail text shown),
// --heaviest (the heaviest view a teacher can open: 1920x1080, separation
// "j , p", the four operator windows open with their droplets).
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "app/AppWidgets.h"
#include "app/main/MainFrame.h"
#include "app/shell/QuorvaneApp.h"
#include "app/views/OperatorWidget.h"
#include "app/windows/OperatorWindow.h"
#include "app/windows/EventString.h"
#include "foundation/AppPaths.h"
#include "foundation/debugx.h"
#include "platform/PortMain.h"
#include "platform/Registration.h"
#include "render/GLHeaders.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSequence = "Standard/3Tri-DQF";
constexpr int kWarmupFrames = 60;
constexpr int kSettleFrames = 5;  // after a switch, before a block is timed
constexpr int kBlockFrames = 60;
constexpr int kRounds = 5;
// One playback step at the default rate: 0.125 of 1/60 s in nanosecond ticks.
constexpr uint64_t kTicksPerFrame = 2'083'333;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Processor time of every thread (the software rasteriser's too): unlike wall
// time it hardly changes when other programs load the machine.
double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

enum Kind { kPlaying = 0, kStill = 1, kBare = 2, KINDS = 3 };
constexpr std::array<const char*, KINDS> kKindNames{"playing", "still", "bare"};

// Per block of one kind: wall time, processing, painting and processor time per frame.
struct Blocks {
  std::vector<double> frame_ms, process_ms, paint_ms, cpu_ms;
};

struct Options {
  std::string png_path;
  std::vector<std::string> hidden;
  bool tree = false;
  bool details = false;  // the detail text shown, rewritten every tick
  bool heaviest = false;
};

constexpr int kSeparationRankOrder = 6;  // "j , p": every group split by rank and coherence order
constexpr std::array<const char*, 4> kOperatorWindows{"Density Op.", "Hamiltonian/2π", "Eff. Hamiltonian/2π",
                                                      "Propagator"};

void PrintTree(tb::TBWidget* widget, int depth) {
  const tb::TBRect r = widget->GetRect();
  std::printf("%*s%s %s %d,%d %dx%d%s\n", depth * 2, "", widget->GetClassName(), idstr(widget->GetID()).c_str(), r.x,
              r.y, r.w, r.h, widget->GetVisibility() == tb::WIDGET_VISIBILITY_VISIBLE ? "" : " (not shown)");
  for (tb::TBWidget* child = widget->GetFirstChild(); child; child = child->GetNext()) PrintTree(child, depth + 1);
}

// The program's application: it loads the sequence once the main window is up,
// warms up, runs the rounds of blocks and quits.
class BenchApp : public QuorvaneApp {
 public:
  BenchApp(std::array<Blocks, KINDS>& blocks, std::string& renderer, Options options)
      : blocks_(blocks), renderer_(renderer), options_(std::move(options)) {}

  void Process() override {
    if (kind_ == kBare && frame_) return;  // the bare frame is a clear and a swap, nothing else
    if (kind_ == kPlaying && frame_) AdvanceTick();
    const auto start = Clock::now();
    QuorvaneApp::Process();
    process_ms_ += MillisecondsBetween(start, Clock::now());
  }

  void RenderFrame() override {
    const auto start = Clock::now();
    if (kind_ == kBare && frame_) {
      glViewport(0, 0, GetWidth(), GetHeight());
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
      QuorvaneApp::RenderFrame();
      paint_ms_ += MillisecondsBetween(start, Clock::now());
    }
    Step(start);
    GetRoot()->Invalidate();  // frames back to back
  }

 private:
  void AdvanceTick() {
    const uint64_t length = g_sim.timeline().maxFrameTicks();
    if (length) g_sim.setTick((g_sim.getTick() + kTicksPerFrame) % length);
  }

  bool StartOnceTheWindowIsUp() {
    if (!PendingActions().empty()) return false;
    frame_ = dynamic_cast<MainFrame*>(FindMainFrame(GetRoot()));
    if (!frame_) return false;
    if (options_.details) g_prefs.SetValue("Show Details", true, true);
    frame_->TryLoadSequence(kSequence);
    if (options_.heaviest) OpenOperatorWindows();
    frame_->SetRepeat(true);
    frame_->run();
    renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return true;
  }

  // Side by side along the bottom, each showing its operator as droplets.
  void OpenOperatorWindows() {
    const int width = GetWidth() / int(kOperatorWindows.size());
    int x = 0;
    for (const char* name : kOperatorWindows) {
      frame_->OpenWindow(tb::TBID(name), false);
      auto* window = frame_->GetWidgetByIDAndType<OperatorWindow>(tb::TBID(name));
      if (!window) continue;
      if (OperatorWidget* view = window->GetOpWidget()) view->SetDrawMode(OperatorWidget::DROPS);
      window->SetRect(tb::TBRect(x, GetHeight() - width, width, width));
      x += width;
    }
  }

  // The panels are rebuilt for the loaded sequence by the end of the warm-up.
  void PrepareMeasuredWindow() {
    if (options_.tree) PrintTree(GetRoot(), 0);
    for (const std::string& id : options_.hidden)
      if (tb::TBWidget* widget = GetRoot()->GetWidgetByID(tb::TBID(id.c_str())))
        widget->SetVisibility(tb::WIDGET_VISIBILITY_INVISIBLE);
  }

  // `now` is the start of this frame.
  void Step(Clock::time_point now) {
    ++frames_;
    if (!frame_) {
      if (StartOnceTheWindowIsUp()) frames_ = 0;
      return;
    }
    if (block_ < 0) {
      if (frames_ == kWarmupFrames) {
        PrepareMeasuredWindow();
        StartBlock(0, now);
      }
      return;
    }
    if (frames_ == kSettleFrames) {
      block_start_ = now;
      block_cpu_start_ = CpuMilliseconds();
      process_ms_ = paint_ms_ = 0;
    } else if (frames_ == kSettleFrames + kBlockFrames) {
      Blocks& blocks = blocks_[kind_];
      blocks.frame_ms.push_back(MillisecondsBetween(block_start_, now) / kBlockFrames);
      blocks.process_ms.push_back(process_ms_ / kBlockFrames);
      blocks.paint_ms.push_back(paint_ms_ / kBlockFrames);
      blocks.cpu_ms.push_back((CpuMilliseconds() - block_cpu_start_) / kBlockFrames);
      if (kind_ == kPlaying && !options_.png_path.empty() && block_ == 0) snapshot(options_.png_path);
      if (block_ + 1 == kRounds * KINDS) {
        if (AppBackend* backend = GetBackend()) backend->OnAppEvent(AppBackend::EVENT_QUIT_REQUEST);
        block_ = kRounds * KINDS;
      } else {
        StartBlock(block_ + 1, now);
      }
    }
  }

  void StartBlock(int block, Clock::time_point now) {
    block_ = block;
    kind_ = static_cast<Kind>(block % KINDS);
    frames_ = 0;
    block_start_ = now;
    if (kind_ == kPlaying)
      frame_->run();
    else
      frame_->pause();
  }

  std::array<Blocks, KINDS>& blocks_;
  std::string& renderer_;
  const Options options_;
  MainFrame* frame_ = nullptr;
  Kind kind_ = kPlaying;
  int block_ = -1;  // -1 while warming up
  int frames_ = 0;
  Clock::time_point block_start_;
  double block_cpu_start_ = 0;
  double process_ms_ = 0;
  double paint_ms_ = 0;
};

Options ReadOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--png" && i + 1 < argc)
      options.png_path = argv[++i];
    else if (arg == "--hide" && i + 1 < argc)
      options.hidden.push_back(argv[++i]);
    else if (arg == "--tree")
      options.tree = true;
    else if (arg == "--details")
      options.details = true;
    else if (arg == "--heaviest")
      options.heaviest = true;
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  SetDebugLevel(ERROR);
  // Resources come from the source tree, not from beside this program.
  set_app_install_path(QV_SOURCE_DIR "/");
  tb::TBSystem::SetRoot(QV_SOURCE_DIR "/");
  const auto prefs = std::filesystem::temp_directory_path() / ("qv_bench_mainframe_" + std::to_string(getpid()));
  std::filesystem::create_directories(prefs);
  // "--msaa 1": the steady state of a display without multisampled visuals.
  const Options options = ReadOptions(argc, argv);
  const char* size = options.heaviest ? "1920x1080" : "1280x800";
  std::vector<std::string> args{"bench_mainframe",
                                "--prefs",
                                prefs.string(),
                                "--nosave",
                                "--noaudio",
                                "--size",
                                size,
                                "--msaa",
                                "1",
                                "-a",
                                R"({"action":"MainFrame","Project":"User/Default"})",
                                "-a",
                                R"({"action":"show"})"};
  if (options.heaviest) {
    args.push_back("--set");
    args.push_back(R"({"name":"Current Separation","value":)" + std::to_string(kSeparationRankOrder) + "}");
  }
  std::vector<char*> program_argv;
  for (std::string& arg : args) program_argv.push_back(arg.data());
  program_argv.push_back(nullptr);

  std::array<Blocks, KINDS> blocks;
  std::string renderer;
  RegisterProgramKinds();
  RegisterAppWidgetFactories();
  const ApplicationMaker maker{
      [&] { return static_cast<Application*>(new BenchApp(blocks, renderer, options)); },
      [](Application& app, const std::string& action) { return static_cast<QuorvaneApp&>(app).AddAction(action); },
  };
  port_main(static_cast<int>(args.size()), program_argv.data(), maker);
  std::filesystem::remove_all(prefs);
  for (const Blocks& kind : blocks)
    if (kind.frame_ms.size() != kRounds) {
      std::printf("the run did not finish: needs a display (run under xvfb-run)\n");
      return 1;
    }
  std::printf("renderer: %s; %s playing at %s%s, medians of %d blocks of %d frames\n", renderer.c_str(), kSequence,
              size, options.heaviest ? ", separation \"j , p\", four operator windows with droplets" : "", kRounds,
              kBlockFrames);
  for (int kind = 0; kind < KINDS; ++kind) {
    const double frame = Median(blocks[kind].frame_ms);
    const double process = Median(blocks[kind].process_ms), paint = Median(blocks[kind].paint_ms);
    std::printf("%-8s %6.2f ms per frame (process %.2f, paint %.2f, swap and events %.2f; processor time %.2f)\n",
                kKindNames[kind], frame, process, paint, frame - process - paint, Median(blocks[kind].cpu_ms));
  }
  const double playing = Median(blocks[kPlaying].frame_ms);
  std::printf("frames per second: %.1f\n", 1000.0 / playing);
  std::printf("ratio: %.2f\n", playing / Median(blocks[kBare].frame_ms));
  return 0;
}
