// Start-up of the program to its first drawn frame (command line, preferences,
// library, window with context, toolkit, skin, fonts, the main window's first
// frame), as a ratio to a bare SDL window with a GL 3.2 core context drawing
// one cleared frame, measured in the same run: each start in a fresh process,
// interleaved, medians compared. Needs a display (xvfb-run).
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/AppWidgets.h"
#include "dialogs/dlg_process.h"
#include "app/shell/QuorvaneApp.h"
#include "foundation/AppPaths.h"
#include "foundation/debugx.h"
#include "platform/PortMain.h"
#include "platform/Registration.h"
#include "render/GLHeaders.h"
#include "tb/tb_system.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// SDL video, one hidden window with a core context, one cleared frame, and back.
double BareWindowMs() {
  const auto start = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1200, 800,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  double elapsed = -1;
  if (context) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    glFinish();
    elapsed = MillisecondsSince(start);
    SDL_GL_DeleteContext(context);
  }
  if (window) SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return elapsed;
}

// The program's application, stopping after its first frame.
class FirstFrameApp : public QuorvaneApp {
 public:
  explicit FirstFrameApp(double& first_frame_ms, Clock::time_point start)
      : first_frame_ms_(first_frame_ms), start_(start) {}
  void RenderFrame() override {
    QuorvaneApp::RenderFrame();
    if (first_frame_ms_ >= 0) return;
    glFinish();
    first_frame_ms_ = MillisecondsSince(start_);
    if (AppBackend* backend = GetBackend()) backend->OnAppEvent(AppBackend::EVENT_QUIT_REQUEST);
  }

 private:
  double& first_frame_ms_;
  Clock::time_point start_;
};

double ProgramStartupMs() {
  SetDebugLevel(ERROR);
  // Resources come from the source tree, not from beside this program.
  set_app_install_path(QV_SOURCE_DIR "/");
  tb::TBSystem::SetRoot(QV_SOURCE_DIR "/");
  const auto prefs = std::filesystem::temp_directory_path() / ("qv_bench_startup_" + std::to_string(getpid()));
  std::filesystem::create_directories(prefs);
  // Steady state: the multisampling fall-back of a first start on a display
  // without multisampled visuals is remembered in "MSAA" and not retried.
  std::vector<std::string> args{"bench_startup", "--prefs",  prefs.string(), "--nosave", "--noaudio",
                                "--size",        "1200x800", "--msaa",       "1"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  double first_frame_ms = -1;
  const auto start = Clock::now();
  RegisterProgramKinds();
  RegisterAppWidgetFactories();
  const ApplicationMaker maker{
      [&] { return static_cast<Application*>(new FirstFrameApp(first_frame_ms, start)); },
      [](Application& app, const std::string& action) { return static_cast<QuorvaneApp&>(app).AddAction(action); },
  };
  port_main(static_cast<int>(args.size()), argv.data(), maker);
  std::filesystem::remove_all(prefs);
  return first_frame_ms;
}

// One measurement in a fresh process, so both sides start cold alike.
double MeasureInChild(const char* mode) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const auto result = dialogs::RunProcess({self, mode});
  const auto at = result.output.rfind("ms: ");
  if (!result.started || result.exit_status != 0 || at == std::string::npos) return -1;
  return std::stod(result.output.substr(at + 4));
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--bare" || mode == "--program") {
    const double ms = mode == "--bare" ? BareWindowMs() : ProgramStartupMs();
    std::printf("ms: %.3f\n", ms);
    return ms < 0 ? 1 : 0;
  }
  // Interleaved runs and medians: a loaded machine slows both sides alike.
  constexpr int kRuns = 7;
  std::vector<double> bare, program;
  for (int i = 0; i < kRuns; ++i) {
    bare.push_back(MeasureInChild("--bare"));
    program.push_back(MeasureInChild("--program"));
    if (bare.back() < 0 || program.back() < 0) {
      std::printf("a run failed: needs a display (run under xvfb-run)\n");
      return 1;
    }
  }
  const double bare_ms = Median(bare), program_ms = Median(program);
  std::printf("bare window + context + frame (median of %d): %.1f ms\n", kRuns, bare_ms);
  std::printf("program start-up to first frame (median of %d): %.1f ms\n", kRuns, program_ms);
  std::printf("ratio: %.2f\n", program_ms / bare_ms);
  return 0;
}
