#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>

#include "render/GLHeaders.h"
#include "support/HiddenGLContext.h"
#include "support/OffscreenTarget.h"
#include "app/AppTestSupport.h"
#include "foundation/BoundedText.h"
#include "support/FileText.h"

using apptest::LogCapture;

namespace {

struct Png {
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  // RGBA of pixel (x, y), y from the top.
  std::array<int, 4> At(int x, int y) const {
    const unsigned char* p = pixels.get() + (size_t(y) * size_t(width) + size_t(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

Png ReadPng(const std::string& path) {
  Png png;
  png.pixels.reset(stbi_load(path.c_str(), &png.width, &png.height, &png.channels, 4));
  return png;
}

class RenderTest : public apptest::AppTest {
 protected:
  void SetBackground(float r, float g, float b) { g_prefs.SetValue("Background", nlohmann::json{r, g, b, 1.0}, true); }
};

}  // namespace

TEST_F(RenderTest, SnapshotWritesTheFrameTopDownAsRgba) {
  QV_REQUIRE_GL();
  testsupport::OffscreenTarget frame(4, 2);
  Attach(4, 2);
  SetBackground(0, 0, 1);
  app.RenderFrame();
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 1, 4, 1);  // GL's upper row
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  const std::string path = dir / "frame.png";
  apptest::ScopedLogLevel info(INFO);
  LogCapture log;
  ASSERT_TRUE(app.snapshot(path));
  EXPECT_TRUE(log.Logged("INFO:snapshot 4x2 -> " + path + " #1"));
  EXPECT_TRUE(log.Logged("WARN:Snapshot! saved in " + path));
  const Png png = ReadPng(path);
  ASSERT_TRUE(png.pixels);
  EXPECT_EQ(png.width, 4);
  EXPECT_EQ(png.height, 2);
  EXPECT_EQ(png.channels, 4);
  EXPECT_EQ(png.At(0, 0), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(png.At(3, 1), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(RenderTest, AFailedWriteLeavesNoFileAndNoSuccessMessage) {
  QV_REQUIRE_GL();
  testsupport::OffscreenTarget frame(8, 8);
  Attach(8, 8);
  app.RenderFrame();
  const std::string path = dir / "missing/dir/frame.png";
  LogCapture log;
  EXPECT_FALSE(app.snapshot(path));
  EXPECT_TRUE(log.Logged("ERROR:png write failed"));
  EXPECT_FALSE(log.Contains("Snapshot!"));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// Once a snapshot that could not be written deleted what stood at its name,
// a device node included.
TEST_F(RenderTest, AFailedWriteLeavesWhatWasThereBeforeWhole) {
  QV_REQUIRE_GL();
  testsupport::OffscreenTarget frame(8, 8);
  Attach(8, 8);
  app.RenderFrame();
  const std::string readonly = dir / "readonly.png";
  std::ofstream(readonly) << "an earlier picture";
  ASSERT_EQ(::chmod(readonly.c_str(), 0444), 0);
  const std::string fifo = dir / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string folder = dir / "folder.png";
  std::filesystem::create_directory(folder);
  for (const std::string& target : {readonly, fifo, folder}) {
    SCOPED_TRACE(target);
    LogCapture log;
    EXPECT_FALSE(app.snapshot(target));
    EXPECT_TRUE(log.Logged("ERROR:png write failed: '" + target + "': ")) << log.Text();
  }
  EXPECT_EQ(testsupport::ReadAll(readonly), "an earlier picture");
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// A frame that cannot be read back (here: a framebuffer with nothing attached)
// names the file escaped, on the one line of its record.
TEST_F(RenderTest, AFailedReadBackNamesItsFileEscaped) {
  QV_REQUIRE_GL();
  testsupport::OffscreenTarget frame(8, 8);
  Attach(8, 8);
  app.RenderFrame();
  GLuint empty = 0;
  glGenFramebuffers(1, &empty);
  glBindFramebuffer(GL_FRAMEBUFFER, empty);
  const std::string path = dir / "shot\nERROR:src/x.cpp:1 forged.png";
  LogCapture log;
  EXPECT_FALSE(app.snapshot(path));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &empty);
  frame.Bind();
  EXPECT_TRUE(log.Has("ERROR", "snapshot read failed: " + bounded_text::ShownName(path))) << log.Text();
  EXPECT_FALSE(log.Contains(path)) << log.Text();
  EXPECT_TRUE(log.EveryMessageIsOneLine()) << log.Text();
}

TEST_F(RenderTest, SavePngCapturesTheFrameDrawnInItsOwnStep) {
  QV_REQUIRE_GL();
  testsupport::OffscreenTarget frame(16, 16);
  Attach(16, 16);
  SetBackground(0, 0, 1);
  Steps(5);
  const std::string path = dir / "step.png";
  app.AddAction(R"({"action":"savepng","filename":")" + path + R"("})");
  SetBackground(0, 1, 0);  // the frame of the savepng step is green; the one before was blue
  Step();
  EXPECT_TRUE(app.PendingActions().empty());
  const Png png = ReadPng(path);
  ASSERT_TRUE(png.pixels);
  EXPECT_EQ(png.At(8, 8), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(RenderTest, ContinuousPaintShowsTheRateAndKeepsFramesComing) {
  QV_REQUIRE_GL();
  testsupport::OffscreenTarget frame(800, 600);
  Attach(800, 600);
  g_prefs.SetValue("Continuous Paint", true, false);
  env.now = 5000;
  app.RenderFrame();
  backend.events.clear();
  env.now = 5500;
  app.RenderFrame();
  EXPECT_EQ(backend.Count(AppBackend::EVENT_PAINT_REQUEST), 1);
  const auto first = env.TextsContaining("FPS: ");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back().text, "FPS: 0 Frame 2");
  EXPECT_EQ(first.back().x, 620);
  EXPECT_EQ(first.back().y, 450);
  const auto second = env.TextsContaining("D:");
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back().text.substr(0, 2), "D:");
  EXPECT_EQ(second.back().y, 470);

  g_prefs.SetValue("Continuous Paint", false, false);
  env.texts.clear();
  backend.events.clear();
  app.RenderFrame();
  EXPECT_TRUE(env.TextsContaining("FPS: ").empty());
  EXPECT_EQ(backend.Count(AppBackend::EVENT_PAINT_REQUEST), 0);
}
