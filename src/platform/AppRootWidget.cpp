#include "platform/AppRootWidget.h"

#include "foundation/Preferences.h"
#include "platform/Application.h"
#include "tb/tb_animation.h"
#include "tb/tb_skin.h"
#include "tb/tb_editfield.h"

namespace {

constexpr int kCircleSizeDp = 48;
constexpr double kPointerFadeMs = 700;

bool IsWritableTextField(tb::TBWidget* widget) {
  const auto* field = tb::TBSafeCast<tb::TBEditField>(widget);
  return field && !field->GetReadOnly();
}

bool IsFinger(int id) { return id < AppRootWidget::kPointerCircleId; }

}  // namespace

AppRootWidget::AppRootWidget(Application* app) : app_(app) {
  tb::TBWidgetListener::AddGlobalListener(this);
  circle_overlay_.SetVisibility(tb::WIDGET_VISIBILITY_VISIBLE);
  circle_overlay_.SetIgnoreInput(true);
  AddChild(&circle_overlay_);
}

AppRootWidget::~AppRootWidget() {
  RemoveChild(&circle_overlay_);
  DeleteAllChildren();
  tb::TBWidgetListener::RemoveGlobalListener(this);
  circle_overlay_.DeleteAllChildren();
  _circles.clear();
}

tb::TBWidget* AppRootWidget::GetCircleWidget(int id) const {
  const auto found = _circles.find(id);
  return found == _circles.end() ? nullptr : found->second;
}

tb::TBWidget* AppRootWidget::MakeCircleWidget(int id) {
  auto* circle = new tb::TBWidget;
  circle->SetSkinBg(tb::TBID("FingerCircle"));
  circle->SetIgnoreInput(true);
  _circles[id] = circle;
  circle_overlay_.AddChild(circle);
  return circle;
}

void AppRootWidget::DeleteCircleWidget(int id) {
  const auto found = _circles.find(id);
  if (found == _circles.end()) return;
  tb::TBWidget* circle = found->second;
  _circles.erase(found);
  circle_overlay_.RemoveChild(circle);
  circle->Die();
}

void AppRootWidget::ClearCircleWidgets() {
  auto circles = std::move(_circles);
  _circles.clear();
  for (auto& [id, circle] : circles) {
    circle_overlay_.RemoveChild(circle);
    circle->Die();
  }
}

void AppRootWidget::OnInvalid() {
  if (AppBackend* backend = app_ ? app_->GetBackend() : nullptr) backend->OnAppEvent(AppBackend::EVENT_PAINT_REQUEST);
}

bool AppRootWidget::OnEvent(const tb::TBWidgetEvent& ev) {
  if (ev.type == tb::EVENT_TYPE_SHORTCUT && ev.ref_id == tb::TBID("quit"))
    if (AppBackend* backend = app_ ? app_->GetBackend() : nullptr) backend->OnAppEvent(AppBackend::EVENT_QUIT_REQUEST);
  return false;
}

void AppRootWidget::OnChildAdded(tb::TBWidget* child) {
  if (child == &circle_overlay_) return;
  RemoveChild(&circle_overlay_);
  AddChild(&circle_overlay_);
}

void AppRootWidget::OnResized(int old_w, int old_h) {
  circle_overlay_.SetRect(GetRect());
  tb::TBWidget::OnResized(old_w, old_h);
}

void AppRootWidget::OnWidgetFocusChanged(tb::TBWidget* widget, bool focused) {
  AppBackend* backend = app_ ? app_->GetBackend() : nullptr;
  if (!backend) return;
  if (focused && IsWritableTextField(widget)) {
    tb::TBRect rect = widget->GetRect();
    if (tb::TBWidget* parent = widget->GetParent()) parent->ConvertToRoot(rect.x, rect.y);
    backend->StartTextInput(rect);
  } else {
    backend->StopTextInput();
  }
}

bool AppRootWidget::OnWidgetInvokeEvent(tb::TBWidget* widget, const tb::TBWidgetEvent& ev) {
  int id = kPointerCircleId;
  switch (ev.type) {
    case tb::EVENT_TYPE_POINTER_DOWN:
    case tb::EVENT_TYPE_POINTER_MOVE:
      break;
    case tb::EVENT_TYPE_POINTER_UP:
      ClearCircleWidgets();
      break;
    case tb::EVENT_TYPE_FINGER_DOWN:
    case tb::EVENT_TYPE_FINGER_UP:
    case tb::EVENT_TYPE_FINGER_MOVE:
      id = ev.key;
      break;
    default:
      return false;
  }

  const bool show = g_prefs.GetBool("Show Pointer", false, true);
  if (!show && _circles.empty()) return false;

  tb::TBWidget* circle = GetCircleWidget(id);
  const int size = tb::TBGetDimensionConverter().DpToPx(kCircleSizeDp);
  int x = ev.target_x, y = ev.target_y;
  if (tb::TBWidget* target = ev.target ? ev.target : widget) target->ConvertToRoot(x, y);
  const tb::TBRect circle_rect(x - size / 2, y - size / 2, size, size);

  switch (ev.type) {
    case tb::EVENT_TYPE_POINTER_DOWN:
    case tb::EVENT_TYPE_FINGER_DOWN:
      if (show) {
        if (!circle) circle = MakeCircleWidget(id);
        circle->SetRect(circle_rect);
        circle->SetOpacity(1);
        if (ev.type == tb::EVENT_TYPE_POINTER_DOWN) circle->SetState(tb::WIDGET_STATE_PRESSED, true);
      }
      break;
    case tb::EVENT_TYPE_POINTER_MOVE:
    case tb::EVENT_TYPE_FINGER_MOVE:
      if (show && !circle) circle = MakeCircleWidget(id);
      if (circle) {
        if (show) {
          circle->SetRect(circle_rect);
          circle->SetOpacity(1);
        } else {
          DeleteCircleWidget(id);
        }
      }
      break;
    case tb::EVENT_TYPE_FINGER_UP:
      DeleteCircleWidget(id);
      break;
    default:
      break;
  }

  UpdateCircleOpacities();

  if (ev.type == tb::EVENT_TYPE_POINTER_DOWN)
    if (tb::TBWidget* pointer = GetCircleWidget(id); pointer && !pointer->GetIsDying())
      pointer->SetState(tb::WIDGET_STATE_PRESSED, tb::TBWidget::captured_widget != nullptr);
  return false;
}

void AppRootWidget::UpdateCircleOpacities() {
  int fingers = 0;
  for (const auto& entry : _circles)
    if (IsFinger(entry.first)) ++fingers;
  for (const auto& [id, circle] : _circles) {
    if (IsFinger(id)) {
      circle->SetOpacity(fingers > 1 ? 1.0f : 0.0f);
    } else if (fingers > 1) {
      tb::TBAnimationManager::AbortAllAnimations();
      circle->SetOpacity(0);
    } else if (circle->GetOpacity() != 0) {
      tb::TBWidgetAnimationObject::AbortAnimationsOf(circle);  // one fade at a time
      auto* fade = new tb::TBWidgetAnimationOpacity(circle, circle->GetOpacity(), 0, false);
      tb::TBAnimationManager::StartAnimation(fade, tb::ANIMATION_CURVE_LINEAR, kPointerFadeMs,
                                             tb::ANIMATION_TIME_FIRST_FRAME);
    }
  }
}
