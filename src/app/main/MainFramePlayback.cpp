// The playback clock: fixed steps of the playback rate times one period,
// scheduled on absolute due times of the toolkit clock.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/main/DetailText.h"
#include "app/main/MainFrame.h"
#include "app/windows/EventString.h"
#include "foundation/BoundedText.h"
#include "foundation/debugx.h"
#include "sim/Simulation.h"
#include "tb/tb_image_widget.h"
#include "tb/tb_system.h"
#include "tb/tb_text_field.h"

namespace {

constexpr const char* kIconFolder = "x/resources/skin/PlayControlIcons/";

void SetWidgetShown(tb::TBWidget* widget, bool shown) {
  if (widget && widget->GetVisibility() != tb::WIDGET_VISIBILITY_GONE)
    widget->SetVisibility(shown ? tb::WIDGET_VISIBILITY_VISIBLE : tb::WIDGET_VISIBILITY_INVISIBLE);
}

}  // namespace

void MainFrame::OnMessageReceived(tb::TBMessage* message) {
  QVLOG(INFO2, "OnMessageReceived = ", bounded_text::ShownName(idstr(message->message)), "\n");
  if (message->message == tb::TBID("nextPeriod"))
    nextPeriod();
  else if (message->message == tb::TBID("nextMovieFrame") && message->data)
    nextMovieFrame(message->data->GetInt());
  else
    QVLOG(WARN, "UNKNOWN OnMessageReceived = ", bounded_text::ShownName(idstr(message->message)), "\n");
}

void MainFrame::SetPlayIcon(const char* name) {
  if (auto* button = GetWidgetByIDAndType<tb::TBImageWidget>(tb::TBID("play_btn")))
    button->SetImage((std::string(kIconFolder) + name).c_str());
}

void MainFrame::SetPlayerState(PlayerState state) {
  tb::TBWidget* timewarp = GetWidgetByID(tb::TBID("timewarp_field"));
  if (state == PLAYING) {
    if (!g_sim.timeline().isValid()) return;
    SetWidgetShown(timewarp, true);
    SetPlayIcon("Icon_pause.png");
    playback_time_ = tb::TBSystem::GetTimeMS();
    nextPeriod();
    return;
  }
  // Stopping never depends on the timeline: a playback that ends because the
  // timeline became invalid must still show the play picture again.
  if (state == PAUSED || state == STOPPED) {
    SetWidgetShown(timewarp, false);
    SetPlayIcon("Icon_play.png");
  }
}

void MainFrame::nextPeriod() {
  if (playback_time_ == 0) return;
  const double period = PlaybackPeriodMs();
  const double due = playback_time_ + period;
  const double now = tb::TBSystem::GetTimeMS();
  const double lag = now - due;
  advance(static_cast<uint64_t>(rate_ * period * 1e6));
  QVLOG(INFO2, "nextPeriod lag=", lag, " ms\n");
  if ((g_sim.getTick() == g_sim.maxTick() && !repeat_) || !g_sim.timeline().isValid()) {
    playback_time_ = 0;
    SetPlayerState(STOPPED);
  } else {
    playback_time_ = due;
    double next_due = due + period;
    if (now > next_due) {
      QVLOG(INFO, "Dropping frame lag=", lag, " ms time-til-next=", now - next_due, " ms\n");
      playback_time_ = now;
      next_due = now + period;
    }
    PostMessageOnTime(tb::TBID("nextPeriod"), nullptr, next_due);
  }
  Invalidate();
}

void MainFrame::advance(uint64_t ticks) {
  uint64_t tick = g_sim.getTick() + ticks;
  if (repeat_) {
    const uint64_t length = g_sim.timeline().maxFrameTicks();
    tick = length ? tick % length : 0;
  }
  g_sim.setTick(tick);
}

void MainFrame::pause() {
  playback_time_ = 0;
  SetPlayerState(PAUSED);
}

void MainFrame::run() {
  if (IsPlaying()) return;
  if (g_sim.getTick() == g_sim.maxTick()) {
    g_sim.setTick(0);
    Invalidate();
  }
  SetPlayerState(PLAYING);
}

void MainFrame::stop() {
  const bool was_playing = IsPlaying();
  playback_time_ = 0;
  g_sim.setTick(0);
  Invalidate();
  if (was_playing) SetPlayerState(STOPPED);
}

void MainFrame::prev() {
  const uint64_t tick = g_sim.getTick();
  g_sim.setTick(g_sim.getPrevPeriodTick(tick ? tick - 1 : 0));
}

void MainFrame::next() { g_sim.setTick(g_sim.getNextPeriodTick(g_sim.getTick())); }

void MainFrame::SetRepeat(bool repeat) {
  repeat_ = repeat;
  g_prefs.SetValue("Repeat", repeat, false);
  if (auto* button = GetWidgetByIDAndType<tb::TBImageWidget>(tb::TBID("repeat_btn")))
    button->SetImage((std::string(kIconFolder) + (repeat ? "Icon_repeat.png" : "Icon_no_repeat.png")).c_str());
}

void MainFrame::SetRate(double rate) {
  rate_ = std::clamp(rate, kMinRate, kMaxRate);
  if (auto* field = GetWidgetByIDAndType<tb::TBTextField>(tb::TBID("timewarp_value_field"))) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", RateExponent(rate_));
    field->SetText(text);
  }
  update_details();
}
