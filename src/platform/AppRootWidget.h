// The root of the widget tree: turns invalidations into paint requests, starts
// and stops text input with the keyboard focus, answers the "quit" shortcut and
// shows pointer and finger circles on an overlay above every window.
#pragma once
#include <map>

#include "tb/tb_widget.h"
#include "tb/tb_widget_listener.h"

class Application;

class AppRootWidget : public tb::TBWidget, public tb::TBWidgetListener {
 public:
  TBOBJECT_SUBCLASS(AppRootWidget, tb::TBWidget);

  // The circle id of the mouse pointer; smaller ids are fingers.
  static constexpr int kPointerCircleId = 100;

  explicit AppRootWidget(Application* app);
  ~AppRootWidget() override;

  tb::TBWidget* GetCircleWidget(int id) const;
  // Requires that no circle with `id` exists.
  tb::TBWidget* MakeCircleWidget(int id);
  void DeleteCircleWidget(int id);
  void ClearCircleWidgets();
  const std::map<int, tb::TBWidget*>& GetCircles() const { return _circles; }
  Application* GetApplication() const { return app_; }

  void OnInvalid() override;
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnChildAdded(tb::TBWidget* child) override;
  void OnResized(int old_w, int old_h) override;

  void OnWidgetFocusChanged(tb::TBWidget* widget, bool focused) override;
  bool OnWidgetInvokeEvent(tb::TBWidget* widget, const tb::TBWidgetEvent& ev) override;

 private:
  void UpdateCircleOpacities();

  std::map<int, tb::TBWidget*> _circles;
  tb::TBWidget circle_overlay_;
  Application* app_;
};
