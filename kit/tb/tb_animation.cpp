#include "tb_animation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tb_system.h"
#include "tb_widget.h"

namespace tb {

namespace {

struct AnimationState {
  std::vector<TBAnimationObject*> running;
  int block_count = 0;
};

AnimationState& State() {
  static auto* state = new AnimationState();
  return *state;
}

bool IsRunning(TBAnimationObject* obj) {
  const auto& running = State().running;
  return std::find(running.begin(), running.end(), obj) != running.end();
}

void Unlist(TBAnimationObject* obj) {
  auto& running = State().running;
  running.erase(std::remove(running.begin(), running.end(), obj), running.end());
}

float ApplyCurve(ANIMATION_CURVE curve, float p) {
  switch (curve) {
    case ANIMATION_CURVE_SLOW_DOWN:
      return 1 - (1 - p) * (1 - p) * (1 - p);
    case ANIMATION_CURVE_SPEED_UP:
      return p * p * p;
    case ANIMATION_CURVE_BEZIER:
      return p * p * (3 - 2 * p);
    case ANIMATION_CURVE_SMOOTH:
      return p * p * p * (p * (p * 6 - 15) + 10);
    default:
      return p;
  }
}

}  // namespace

void TBAnimationManager::StartAnimation(TBAnimationObject* obj, ANIMATION_CURVE curve, double duration,
                                        ANIMATION_TIME animation_time) {
  if (!obj) return;
  if (obj->animating_) AbortAnimation(obj, false);
  obj->curve_ = curve;
  obj->duration_ = duration;
  obj->adjust_start_time_ = animation_time == ANIMATION_TIME_FIRST_FRAME;
  obj->start_time_ = TBSystem::GetTimeMS();
  obj->animating_ = true;
  if (IsAnimationsBlocked()) {
    obj->OnAnimationStart();
    obj->OnAnimationUpdate(1.0f);
    obj->animating_ = false;
    obj->OnAnimationStop(false);
    delete obj;
    return;
  }
  State().running.push_back(obj);
  obj->OnAnimationStart();
}

void TBAnimationManager::Update() {
  const double now = TBSystem::GetTimeMS();
  // Callbacks may start or abort animations: walk a snapshot, skip the gone.
  const std::vector<TBAnimationObject*> snapshot = State().running;
  for (TBAnimationObject* obj : snapshot) {
    if (!IsRunning(obj)) continue;
    if (obj->adjust_start_time_) {
      obj->start_time_ = now;
      obj->adjust_start_time_ = false;
    }
    float progress = 1.0f;
    if (obj->duration_ > 0) progress = float(std::clamp((now - obj->start_time_) / obj->duration_, 0.0, 1.0));
    obj->OnAnimationUpdate(ApplyCurve(obj->curve_, progress));
    if (progress >= 1.0f && IsRunning(obj)) {
      Unlist(obj);
      obj->animating_ = false;
      obj->OnAnimationStop(false);
      delete obj;
    }
  }
}

bool TBAnimationManager::HasAnimationsRunning() { return !State().running.empty(); }

void TBAnimationManager::AbortAllAnimations() {
  auto& running = State().running;
  while (!running.empty()) AbortAnimation(running.front(), true);
}

void TBAnimationManager::AbortAnimation(TBAnimationObject* obj, bool delete_animation) {
  if (!obj || !IsRunning(obj)) return;
  Unlist(obj);
  obj->animating_ = false;
  obj->OnAnimationStop(true);
  if (delete_animation) delete obj;
}

bool TBAnimationManager::IsAnimationsBlocked() { return State().block_count > 0; }
void TBAnimationManager::BeginBlockAnimations() { ++State().block_count; }
void TBAnimationManager::EndBlockAnimations() { --State().block_count; }

void TBWidgetAnimationObject::AbortAnimationsOf(TBWidget* widget) {
  const std::vector<TBAnimationObject*> snapshot = State().running;
  for (TBAnimationObject* obj : snapshot) {
    if (!IsRunning(obj)) continue;
    auto* widget_animation = TBSafeCast<TBWidgetAnimationObject>(obj);
    if (widget_animation && widget_animation->m_widget == widget) {
      // Forgotten first: the stop must not touch (or delete) a widget being destroyed.
      Unlist(obj);
      obj->animating_ = false;
      widget_animation->m_widget = nullptr;
      obj->OnAnimationStop(true);
      delete obj;
    }
  }
}

bool TBWidgetAnimationObject::HasAnimationsOf(TBWidget* widget) {
  for (TBAnimationObject* obj : State().running)
    if (auto* w = TBSafeCast<TBWidgetAnimationObject>(obj); w && w->m_widget == widget) return true;
  return false;
}

void TBWidgetAnimationOpacity::OnAnimationStart() {
  if (m_widget) m_widget->SetOpacity(src_);
}

void TBWidgetAnimationOpacity::OnAnimationUpdate(float progress) {
  if (m_widget) m_widget->SetOpacity(src_ + (dst_ - src_) * progress);
}

void TBWidgetAnimationOpacity::OnAnimationStop(bool) {
  TBWidget* widget = m_widget;
  if (!widget) return;
  if (die_) {
    m_widget = nullptr;  // its destructor must not abort us again
    widget->RemoveFromParent();
    delete widget;
  } else {
    widget->SetOpacity(dst_);
  }
}

namespace {

class WidgetFader : public TBWidgetListener {
 public:
  void OnWidgetAdded(TBWidget*, TBWidget* child) override {
    if (child->GetFadeOnShowAndDie() && !child->GetIsDying())
      TBAnimationManager::StartAnimation(new TBWidgetAnimationOpacity(child, 0.0f, 1.0f, false),
                                         ANIMATION_CURVE_SLOW_DOWN, TBWidgetsAnimationManager::kFadeDurationMS);
  }
  bool OnWidgetDying(TBWidget* widget) override {
    if (!widget->GetFadeOnShowAndDie() || !widget->GetParent()) return false;
    TBWidgetAnimationObject::AbortAnimationsOf(widget);  // a running fade-in
    TBAnimationManager::StartAnimation(new TBWidgetAnimationOpacity(widget, widget->GetOpacity(), 0.0f, true),
                                       ANIMATION_CURVE_BEZIER, TBWidgetsAnimationManager::kFadeDurationMS);
    return true;
  }
};

WidgetFader*& Fader() {
  static WidgetFader* fader = nullptr;
  return fader;
}

}  // namespace

void TBWidgetsAnimationManager::Init() {
  if (!Fader()) {
    Fader() = new WidgetFader();
    TBWidgetListener::AddGlobalListener(Fader());
  }
}

void TBWidgetsAnimationManager::Shutdown() {
  delete Fader();  // unregisters itself
  Fader() = nullptr;
}

}  // namespace tb
