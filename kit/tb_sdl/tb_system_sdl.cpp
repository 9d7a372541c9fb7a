#include <SDL.h>

#include <algorithm>
#include <atomic>

#include "tb/tb_system.h"

namespace tb {

namespace {

struct SystemState {
  std::function<double()> time_source;
  std::function<void(double)> timer_hook;
  int dpi = 96;
  bool root_known = false;
  std::string root;
  SDL_TimerID timer = 0;
};

SystemState& State() {
  static auto* state = new SystemState();
  return *state;
}

// Written by the main thread, read by SDL's timer thread.
std::atomic<double> g_next_fire_time{TB_NOT_SOON};

double PerformanceCounterMS() {
  static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  return static_cast<double>(SDL_GetPerformanceCounter()) * 1000.0 / frequency;
}

Uint32 TimerCallback(Uint32, void*) {
  const double remaining = g_next_fire_time.load() - PerformanceCounterMS();
  if (remaining > 1.0) return static_cast<Uint32>(remaining);  // woke early: wait for the rest
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  event.user.code = TB_TIMER_USER_EVENT_CODE;
  SDL_PushEvent(&event);
  return 0;
}

}  // namespace

double TBSystem::GetTimeMS() {
  auto& state = State();
  return state.time_source ? state.time_source() : PerformanceCounterMS();
}

void TBSystem::RescheduleTimer(double fire_time) {
  auto& state = State();
  if (state.timer_hook) {
    state.timer_hook(fire_time);
    return;
  }
  if (state.timer) {
    SDL_RemoveTimer(state.timer);
    state.timer = 0;
  }
  g_next_fire_time.store(fire_time);
  if (fire_time == TB_NOT_SOON) return;
  const double delay = std::max(fire_time - GetTimeMS(), 1.0);
  state.timer = SDL_AddTimer(static_cast<Uint32>(delay), TimerCallback, nullptr);
}

void TBSystem::SetDPI(int dpi) { State().dpi = dpi; }
int TBSystem::GetDPI() { return State().dpi; }

const std::string& TBSystem::GetRoot() {
  auto& state = State();
  if (!state.root_known) {
    state.root_known = true;
    if (char* base = SDL_GetBasePath()) {
      state.root = base;
      SDL_free(base);
    }
    if (!state.root.empty() && state.root.back() != '/') state.root += '/';
  }
  return state.root;
}

void TBSystem::SetTimeSource(std::function<double()> source) { State().time_source = std::move(source); }
void TBSystem::SetTimerHook(std::function<void(double)> hook) { State().timer_hook = std::move(hook); }

void TBSystem::SetRoot(const std::string& root) {
  auto& state = State();
  state.root_known = true;
  state.root = root;
  if (!state.root.empty() && state.root.back() != '/') state.root += '/';
}

void TBClipboard::Empty() { SDL_SetClipboardText(""); }

bool TBClipboard::HasText() { return SDL_HasClipboardText() == SDL_TRUE; }

bool TBClipboard::SetText(const char* text) { return SDL_SetClipboardText(text ? text : "") == 0; }

bool TBClipboard::GetText(TBStr& text) {
  char* clip = SDL_GetClipboardText();
  if (!clip) return false;
  text.Set(clip);
  SDL_free(clip);
  return true;
}

}  // namespace tb
