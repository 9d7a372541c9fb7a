// Animations: objects updated once per frame with a progress 0..1 until
// their duration has passed. The manager owns started objects and deletes
// them after OnAnimationStop.
#pragma once
#include "tb_object.h"
#include "tb_widget_tuning.h"

namespace tb {

class TBWidget;

enum ANIMATION_CURVE {
  ANIMATION_CURVE_LINEAR,
  ANIMATION_CURVE_SLOW_DOWN,
  ANIMATION_CURVE_SPEED_UP,
  ANIMATION_CURVE_BEZIER,
  ANIMATION_CURVE_SMOOTH
};

enum ANIMATION_TIME {
  ANIMATION_TIME_IMMEDIATELY,  // timed from StartAnimation
  ANIMATION_TIME_FIRST_FRAME   // timed from the first Update after StartAnimation
};

constexpr double ANIMATION_DEFAULT_DURATION = 200;

class TBAnimationObject : public TBTypedObject {
 public:
  TBOBJECT_SUBCLASS(TBAnimationObject, TBTypedObject);
  ~TBAnimationObject() override = default;

  virtual void OnAnimationStart() = 0;
  // Progress after the curve, 0..1; the last update is 1 unless aborted.
  virtual void OnAnimationUpdate(float progress) = 0;
  virtual void OnAnimationStop(bool aborted) = 0;

  bool IsAnimating() const { return animating_; }

 private:
  friend class TBAnimationManager;
  friend class TBWidgetAnimationObject;
  ANIMATION_CURVE curve_ = ANIMATION_CURVE_LINEAR;
  double start_time_ = 0;
  double duration_ = 0;
  bool adjust_start_time_ = false;
  bool animating_ = false;
};

class TBAnimationManager {
 public:
  // Advances every running animation (once per frame).
  static void Update();
  static bool HasAnimationsRunning();
  // Stops all with aborted = true and deletes them.
  static void AbortAllAnimations();
  static void StartAnimation(TBAnimationObject* obj, ANIMATION_CURVE curve = ANIMATION_CURVE_SLOW_DOWN,
                             double duration = ANIMATION_DEFAULT_DURATION,
                             ANIMATION_TIME animation_time = ANIMATION_TIME_FIRST_FRAME);
  static void AbortAnimation(TBAnimationObject* obj, bool delete_animation = true);
  static bool IsAnimationsBlocked();

 private:
  friend class TBAnimationBlocker;
  static void BeginBlockAnimations();
  static void EndBlockAnimations();
};

// While one exists (nestable), started animations complete at once:
// start, update(1), stop(false).
class TBAnimationBlocker {
 public:
  TBAnimationBlocker() { TBAnimationManager::BeginBlockAnimations(); }
  ~TBAnimationBlocker() { TBAnimationManager::EndBlockAnimations(); }
  TBAnimationBlocker(const TBAnimationBlocker&) = delete;
  TBAnimationBlocker& operator=(const TBAnimationBlocker&) = delete;
};

// An animation of one widget; aborted when the widget is deleted (m_widget
// is null by the time OnAnimationStop(true) runs in that case).
class TBWidgetAnimationObject : public TBAnimationObject {
 public:
  TBOBJECT_SUBCLASS(TBWidgetAnimationObject, TBAnimationObject);
  explicit TBWidgetAnimationObject(TBWidget* widget) : m_widget(widget) {}

  // Aborts the running animations of the widget (called by its destructor).
  static void AbortAnimationsOf(TBWidget* widget);
  static bool HasAnimationsOf(TBWidget* widget);

  TBWidget* m_widget;
};

// Fades a widget's opacity from src to dst; with `die`, the widget is removed
// and deleted at the end (also when aborted, so a dying widget never lingers).
class TBWidgetAnimationOpacity : public TBWidgetAnimationObject {
 public:
  TBOBJECT_SUBCLASS(TBWidgetAnimationOpacity, TBWidgetAnimationObject);
  TBWidgetAnimationOpacity(TBWidget* widget, float src_opacity, float dst_opacity, bool die)
      : TBWidgetAnimationObject(widget), src_(src_opacity), dst_(dst_opacity), die_(die) {}

  void OnAnimationStart() override;
  void OnAnimationUpdate(float progress) override;
  void OnAnimationStop(bool aborted) override;

 private:
  float src_, dst_;
  bool die_;
};

// Fades widgets that ask for it (TBWidget::GetFadeOnShowAndDie) in when
// added and out when they die. Init registers it as a global widget listener.
class TBWidgetsAnimationManager {
 public:
  static void Init();
  static void Shutdown();
  static constexpr double kFadeDurationMS = tuning::kFadeDurationMS;
};

}  // namespace tb
