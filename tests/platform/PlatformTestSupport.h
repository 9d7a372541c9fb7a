// Test support for the platform layer: an application that counts what the
// backend asks of it, and access to the backend's fields.
#pragma once
#include <SDL.h>

#include <functional>
#include <stdexcept>

#include "platform/AppBackendSDL2.h"
#include "platform/Application.h"

#include <memory>

// What the backend asked of an application; may outlive it.
struct AppCounts {
  int saves = 0;
  int shutdowns = 0;
  int processes = 0;
  int frames = 0;
};

class CountingApplication : public Application {
 public:
  explicit CountingApplication(int width = 800, int height = 600,
                               std::shared_ptr<AppCounts> counts = std::make_shared<AppCounts>())
      : Application(width, height),
        counts_(std::move(counts)),
        saves(counts_->saves),
        shutdowns(counts_->shutdowns),
        processes(counts_->processes),
        frames(counts_->frames) {}

  SaveOutcome OnWillEnterBackground() override {
    ++saves;
    return saves_succeed ? SaveOutcome::Saved : SaveOutcome::Failed;
  }
  void ShutDown() override {
    ++shutdowns;
    Application::ShutDown();
  }
  void Process() override {
    ++processes;
    if (during_process) during_process();
  }
  void RenderFrame() override { ++frames; }

 private:
  std::shared_ptr<AppCounts> counts_;

 public:
  int& saves;
  int& shutdowns;
  int& processes;
  int& frames;
  std::function<void()> during_process;
  bool saves_succeed = true;
};

class AppBackendSDL2TestAccess {
 public:
  static void Attach(AppBackendSDL2& backend, Application* app) {
    backend._app = app;
    if (app) app->OnBackendAttached(&backend, app->GetWidth(), app->GetHeight());
  }
  static Application* Detach(AppBackendSDL2& backend) {
    Application* app = backend._app;
    if (app) app->OnBackendDetached();
    backend._app = nullptr;
    return app;
  }
  static bool PaintPending(const AppBackendSDL2& backend) { return backend._paint_pending; }
  static void SetScale(AppBackendSDL2& backend, float x, float y) {
    backend._scale_x = x;
    backend._scale_y = y;
  }
  static float ScaleX(const AppBackendSDL2& backend) { return backend._scale_x; }
};

// Counts the user events of a code waiting in SDL's queue, leaving them there.
inline int QueuedUserEvents(int code) {
  SDL_PumpEvents();
  SDL_Event events[64];
  const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
  int matching = 0;
  for (int i = 0; i < count; ++i)
    if (events[i].user.code == code) ++matching;
  return matching;
}

// Handles every queued event with the backend, also those posted meanwhile
// (SDL_PollEvent stops at the events that were queued when it began).
inline void DrainEvents(AppBackendSDL2& backend) {
  SDL_Event event;
  for (;;) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) break;
    backend.HandleSDLEvent(event);
  }
}
