// Cost of one DROPS frame of a three-spin operator with every separation shown:
// new coefficients for all droplets, drawn off screen at 1280x800 and read back,
// against a bare clear and read-back of the same target, for each renderer.
#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "BenchTarget.h"
#include "render/DropScene.h"
#include "render/DropShader.h"
#include "render/DropTexture.h"
#include "render/DropVertex.h"
#include "render/GLHeaders.h"
#include "tb/tb_system.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

using Clock = std::chrono::steady_clock;

// One droplet of the split layout: its rank and the coherence order it shows.
struct DropletSpec {
  int rank;
  int order;
};

// Identity; three single spins by order; three pairs by rank and order; four
// three-spin groups of ranks 1 to 3 by order.
std::vector<DropletSpec> threeSpinSeparations() {
  std::vector<DropletSpec> specs{{0, 0}};
  auto addGroup = [&specs](std::list<int> const& ranks) {
    for (const int l : ranks)
      for (int p = -l; p <= l; ++p) specs.push_back({l, p});
  };
  for (int spin = 0; spin < 3; ++spin) addGroup({1});
  for (int pair = 0; pair < 3; ++pair) addGroup({0, 1, 2});
  addGroup({1});
  addGroup({1, 2});
  addGroup({1, 2, 3});
  addGroup({1, 3});
  return specs;
}

// Lit pixels, so the compiler cannot drop the read-back and a broken frame shows.
long litPixels(BenchTarget const& target) {
  long count = 0;
  auto const& pixels = target.pixels();
  for (size_t i = 0; i < pixels.size(); i += 4) count += pixels[i] > 40 || pixels[i + 1] > 40;
  return count;
}

double millisecondsOf(std::function<void()> const& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Medians of the bare frame and of the measured frame, timed alternately so that
// a machine busy with other work weighs on both alike.
struct Timing {
  double bare;
  double frame;
};

Timing timeAgainstBare(int frames, std::function<void()> const& bare, std::function<void(int)> const& frame) {
  for (int i = 0; i < 3; ++i) frame(0);
  std::vector<double> bare_ms, frame_ms;
  for (int i = 0; i < frames; ++i) {
    bare_ms.push_back(millisecondsOf(bare));
    frame_ms.push_back(millisecondsOf([&] { frame(i + 1); }));
  }
  return Timing{median(bare_ms), median(frame_ms)};
}

std::shared_ptr<Drop> make(int type, int rank) {
  const std::list<int> ranks{rank};
  if (type == 1) return std::make_shared<DropVertex>(50, ranks);
  if (type == 2) return std::make_shared<DropShader>(50, ranks);
  return std::make_shared<DropTexture>(50, ranks);
}

}  // namespace

int main(int argc, char** argv) {
  // As the program does: keep freed heap pages, which software GL would fault back in.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  // An argument 1, 2 or 3 measures that renderer alone, a second sets the frame
  // count and a third skips the full-mesh comparison (both for profiling).
  const int only = argc > 1 ? std::atoi(argv[1]) : 0;
  const int frames = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_Window* window = SDL_CreateWindow("bench_drops", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "no GL 3.2 core context: %s\n", SDL_GetError());
    return 1;
  }
  tb::TBSystem::SetRoot(std::string(QV_SOURCE_DIR) + "/");
  std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  const std::vector<DropletSpec> specs = threeSpinSeparations();
  double ratios[4] = {0, 0, 0, 0};
  {
    BenchTarget target(kWidth, kHeight);
    if (!target.complete()) {
      std::fprintf(stderr, "off-screen target incomplete\n");
      return 1;
    }
    const auto bare = [&target] {
      target.clear();
      target.readBack();
    };
    std::printf("droplets: %zu\n", specs.size());

    const char* names[] = {"", "DropVertex", "DropShader", "DropTexture"};
    const int columns = 13;
    const int rows = static_cast<int>((specs.size() + columns - 1) / columns);
    SceneMatrices scene;
    scene.view = glm::lookAt(glm::vec3(0.0f, -12.0f, 4.0f), glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    scene.projection = glm::perspectiveFov(glm::radians(50.0f), float(kWidth), float(kHeight), 0.1f, 100.0f);
    // Where a frame's time goes: drawing calls, waiting for the rasteriser, read-back.
    struct Split {
      double submit = 0, raster = 0, read = 0;
      int frames = 0;
    } split;
    for (int type = 1; type <= 3; ++type) {
      if (only != 0 && type != only) continue;
      std::vector<std::shared_ptr<Actor>> actors;
      std::vector<std::shared_ptr<Drop>> drops;
      const auto built = Clock::now();
      for (size_t i = 0; i < specs.size(); ++i) {
        auto drop = make(type, specs[i].rank);
        const float x = (static_cast<int>(i) % columns - (columns - 1) / 2.0f) * 1.2f;
        const float z = (static_cast<int>(i) / columns - (rows - 1) / 2.0f) * 1.2f;
        drop->setModel(glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z)));
        drops.push_back(drop);
        actors.push_back(drop);
      }
      const double build_ms = std::chrono::duration<double, std::milli>(Clock::now() - built).count();
      const auto frame = [&](int step) {
        // Each frame a new operator: every shown coefficient changes.
        const double angle = 0.3 * step;
        for (size_t i = 0; i < specs.size(); ++i) {
          const int lm = LMtoIndex(specs[i].rank, specs[i].order);
          const double size = 1.2 + 0.3 * std::sin(angle + static_cast<double>(i));
          drops[i]->setCoeff(lm, size * std::cos(angle + lm), size * std::sin(angle + lm));
        }
        target.clear();
        const auto drawn = Clock::now();
        paintActors(scene, actors);
        const auto submitted = Clock::now();
        glFinish();
        const auto finished = Clock::now();
        target.readBack();
        if (step == 0) return;  // warming up
        split.submit += std::chrono::duration<double, std::milli>(submitted - drawn).count();
        split.raster += std::chrono::duration<double, std::milli>(finished - submitted).count();
        split.read += std::chrono::duration<double, std::milli>(Clock::now() - finished).count();
        ++split.frames;
      };
      split = Split{};
      const Timing timing = timeAgainstBare(frames, bare, frame);
      int fewest = 1000, most = 0;
      for (auto const& drop : drops) {
        fewest = std::min(fewest, drop->drawnRings());
        most = std::max(most, drop->drawnRings());
      }
      ratios[type] = timing.frame / timing.bare;
      std::printf("%s: per frame %.2f ms submitting, %.2f ms rasterising, %.2f ms reading back\n", names[type],
                  split.submit / split.frames, split.raster / split.frames, split.read / split.frames);
      std::printf("%s: build %.0f ms, bare %.2f ms, frame %.2f ms, rings %d-%d, %ld lit pixels, ratio %.2f\n",
                  names[type], build_ms, timing.bare, timing.frame, fewest, most, litPixels(target), ratios[type]);
      if (argc > 3) continue;  // a third argument leaves out the full meshes (profiling)
      // The same frames with every droplet on its full mesh, for comparison.
      for (auto const& drop : drops) drop->setAdaptiveDetail(false);
      const Timing full = timeAgainstBare(std::max(3, frames / 2), bare, frame);
      std::printf("%s on full meshes: bare %.2f ms, frame %.2f ms, ratio %.2f\n", names[type], full.bare, full.frame,
                  full.frame / full.bare);
    }
    int fastest = 0;
    for (int type = 1; type <= 3; ++type)
      if (ratios[type] > 0 && (fastest == 0 || ratios[type] < ratios[fastest])) fastest = type;
    std::printf("fastest here: %s\n", names[fastest]);
    release_droplet_gl_resources();
  }
  // The default renderer ("DropType" unset) is DropShader.
  std::printf("ratio: %.2f\n", ratios[only != 0 ? only : 2]);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
