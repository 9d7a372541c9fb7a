#include "platform/Application.h"

#include "tb/tb_animation.h"
#include "tb/tb_renderer.h"

Application::Application(int width, int height) : root_(this) { root_.SetRect(tb::TBRect(0, 0, width, height)); }

Application::~Application() = default;

void Application::OnBackendAttached(AppBackend* backend, int width, int height) {
  backend_ = backend;
  OnResized(width, height);
}

void Application::OnBackendDetached() { backend_ = nullptr; }

void Application::OnResized(int width, int height) { root_.SetRect(tb::TBRect(0, 0, width, height)); }

bool Application::Init(int /*argc*/, char** /*argv*/) {
  tb::TBWidgetsAnimationManager::Init();
  return true;
}

void Application::ShutDown() { tb::TBWidgetsAnimationManager::Shutdown(); }

void Application::Process() {
  tb::TBAnimationManager::Update();
  root_.InvokeProcessStates(false);
  root_.InvokeProcess();
}

void Application::RenderFrame() {
  if (tb::g_renderer) {
    tb::g_renderer->BeginPaint(GetWidth(), GetHeight());
    root_.InvokePaint(tb::PaintProps());
    tb::g_renderer->EndPaint();
  }
  if (tb::TBAnimationManager::HasAnimationsRunning()) root_.Invalidate();
}
