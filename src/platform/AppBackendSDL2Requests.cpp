// Requests of the application and the backend's own user events: coalesced
// repaints, quit, window operations, text input and the toolkit's timer.
#include "foundation/debugx.h"
#include "platform/AppBackendSDL2.h"
#include "platform/Application.h"
#include "tb/tb_message.h"
#include "tb/tb_system.h"

void AppBackendSDL2::OnAppEvent(APP_EVENT event) {
  switch (event) {
    case EVENT_PAINT_REQUEST:
      if (!_paint_pending) {
        _paint_pending = true;
        // A refused post would leave the flag set with no frame queued: painting would stall.
        if (QueueUserEvent(USER_EVENT_FRAME, nullptr, nullptr) != 1) _paint_pending = false;
      }
      break;
    case EVENT_QUIT_REQUEST:
      _quit = true;
      QueueUserEvent(USER_EVENT_QUIT_WAKE, nullptr, nullptr);
      break;
    case EVENT_RESIZE_REQUEST:
      QVLOG(INFO2, "SDL_SetWindowSize:", GetWidth(), " x ", GetHeight(), "\n");
      if (_window) SDL_SetWindowSize(_window, GetWidth(), GetHeight());
      break;
    case EVENT_SHOW_WINDOW:
      if (_window) SDL_ShowWindow(_window);
      break;
    case EVENT_HIDE_WINDOW:
      if (_window) SDL_HideWindow(_window);
      break;
    case EVENT_TITLE_CHANGED:
      if (_window && _app) SDL_SetWindowTitle(_window, _app->GetTitle());
      break;
    default:
      QVLOG(ERROR, "Unhandled app event!");
      break;
  }
}

int AppBackendSDL2::QueueUserEvent(int code, void* data1, void* data2) {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  event.user.code = code;
  event.user.data1 = data1;
  event.user.data2 = data2;
  return SDL_PushEvent(&event);
}

void AppBackendSDL2::StartTextInput(const tb::TBRect& rect) {
  SDL_Rect window_rect;
  window_rect.x = static_cast<int>(static_cast<float>(rect.x) / _scale_x);
  window_rect.y = static_cast<int>(static_cast<float>(rect.y) / _scale_y);
  window_rect.w = static_cast<int>(static_cast<float>(rect.w) / _scale_x);
  window_rect.h = static_cast<int>(static_cast<float>(rect.h) / _scale_y);
  SDL_SetTextInputRect(&window_rect);
  SDL_StartTextInput();
}

void AppBackendSDL2::StopTextInput() { SDL_StopTextInput(); }

void AppBackendSDL2::HandleUserEvent(const SDL_Event& event) {
  switch (event.user.code) {
    case USER_EVENT_TOOLKIT_TIMER:
      ProcessToolkitMessages();
      break;
    case USER_EVENT_SAVE_STATE:
      if (_app) _app->OnWillEnterBackground();
      break;
    default:
      FrameStep();
      break;
  }
}

void AppBackendSDL2::FrameStep() {
  if (!_paint_pending || !_app) return;
  // Cleared first: an invalidation during this step queues the next frame.
  _paint_pending = false;
  _app->Process();
  if (GetWidth() != 0 && GetHeight() != 0) {
    _paints_ignored = 0;
    _app->RenderFrame();
    if (_window) SDL_GL_SwapWindow(_window);
    return;
  }
  // Nothing can be drawn, yet a waiting action keeps asking: one line for the run of
  // refusals, and a pause so that the wait does not spin a core.
  if (_paints_ignored++ == 0) QVLOG(INFO, "PAINT_REQUEST ignored\n");
  SDL_Delay(kIgnoredPaintPauseMs);
}

void AppBackendSDL2::ProcessToolkitMessages() {
  tb::TBMessageHandler::ProcessMessages();
  const double next = tb::TBMessageHandler::GetNextMessageFireTime();
  if (next != tb::TB_NOT_SOON) tb::TBSystem::RescheduleTimer(next);
}
