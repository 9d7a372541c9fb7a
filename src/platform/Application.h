// The application object the platform backend attaches, drives and deletes.
// It owns the root of the widget tree; derived applications add what they load,
// run and save.
#pragma once
#include "platform/AppBackend.h"
#include "platform/AppRootWidget.h"

// What asking an application to save its state did.
enum class SaveOutcome {
  Saved,
  Failed,    // some of it could not be written
  Deferred,  // asked off the main thread: the next step on the main thread saves
};

class Application {
 public:
  Application(int width, int height);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  virtual const char* GetTitle() const { return ""; }
  virtual void OnBackendAttached(AppBackend* backend, int width, int height);
  virtual void OnBackendDetached();
  virtual void OnResized(int width, int height);
  // Saves the application's state; the backend calls it before it detaches.
  virtual SaveOutcome OnWillEnterBackground() = 0;
  // The program is ending in a way that cannot ask the user anything (a signal, the
  // display lost): the save that follows must keep what a question would have offered.
  virtual void OnEndWithoutAsking() {}
  // Start-up found nothing it may do (its folder is another program's): show the
  // messages logged so far, then end, instead of the usual start. Called before Init.
  virtual void EndAfterMessages() {}
  // Nothing has the keyboard (a window just closed, and the frame that would give
  // the focus back has not come yet): put it where input belongs.
  virtual void RestoreFocus() {}
  virtual bool Init(int argc, char** argv);
  virtual void ShutDown();
  // One application step before a frame is drawn.
  virtual void Process();
  // Draws the widget tree into the back buffer; never swaps.
  virtual void RenderFrame();

  AppRootWidget* GetRoot() { return &root_; }
  const AppRootWidget* GetRoot() const { return &root_; }
  int GetWidth() const { return root_.GetRect().w; }
  int GetHeight() const { return root_.GetRect().h; }
  AppBackend* GetBackend() const { return backend_; }

 private:
  AppBackend* backend_ = nullptr;
  AppRootWidget root_;
};
