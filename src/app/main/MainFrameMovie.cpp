// The movie export: images of the main window at evenly spaced ticks across the
// longest frame, one image per delayed message so the user keeps control between
// images. The image number travels in the message; there is no other state.
#include <filesystem>
#include <string>
#include <system_error>

#include "app/main/MainFrame.h"
#include "app/shell/QuorvaneApp.h"
#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "foundation/debugx.h"
#include "platform/AppRootWidget.h"
#include "sim/Simulation.h"
#include "tb/tb_system.h"

namespace {

constexpr double kMovieStartDelayMs = 600;

std::string WorkingDirectoryName() {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string("the working directory") : path.string();
}

}  // namespace

uint64_t MainFrame::MovieTick(int image, uint64_t length) {
  if (image <= 1 || length == 0) return 0;
  const double fraction = double(image - 1) / double(kMovieFrames - 1);
  const auto tick = static_cast<uint64_t>(fraction * double(length));
  return tick < length ? tick : length - 1;
}

void MainFrame::nextMovieFrame(int n) {
  QVLOG(INFO, "nextMovieFrame ", n, "\n");
  if (n < 0) return;
  // A second chain would set its own ticks between this one's images.
  if (n == 0 && GetMessageByID(tb::TBID("nextMovieFrame"))) {
    QVLOG(INFO, "a movie is already being recorded\n");
    return;
  }
  playback_time_ = 0;
  if (n > 0) {
    const std::string filename = fmt("frame%03d.png", n);
    std::string why;
    if (!writeMovieImage(filename, why)) {
      // One message, not one per image: the chain ends here as a finished movie does.
      QVLOG(ERROR, "The movie stops: its images cannot be written in ",
            bounded_text::QuotedName(WorkingDirectoryName()), " (", bounded_text::QuotedName(filename), ": ", why,
            ").\n");
      Invalidate();
      return;
    }
  }
  if (n < kMovieFrames) {
    g_sim.setTick(MovieTick(n + 1, g_sim.timeline().maxFrameTicks()));
    const double delay = n == 0 ? kMovieStartDelayMs : 0;
    PostMessageOnTime(tb::TBID("nextMovieFrame"), new tb::TBMessageData(n + 1), tb::TBSystem::GetTimeMS() + delay);
  } else {
    // A finished movie is good news for the user, not an error.
    QVLOG(MSG, "Movie Finished! Frames saved in ", bounded_text::ShownName(WorkingDirectoryName()), "\n");
  }
  Invalidate();
}

// After a buffer swap the back buffer's content is undefined, so each image
// comes from a fresh draw of the window, read back before anything swaps.
bool MainFrame::writeMovieImage(const std::string& filename, std::string& why) {
  tb::TBWidget* root = GetParentRoot();
  auto* app_root = tb::TBSafeCast<AppRootWidget>(root);
  auto* app = app_root ? dynamic_cast<QuorvaneApp*>(app_root->GetApplication()) : nullptr;
  if (!app) {
    why = "there is no window to take it from";
    return false;
  }
  root->InvokeProcess();  // the views take up the tick set for this image
  app->RenderFrame();
  return app->snapshot(filename, &why);
}
