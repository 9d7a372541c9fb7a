// Observers of the widget tree, and pointers that clear when their widget dies.
#pragma once

namespace tb {

class TBWidget;
class TBWidgetEvent;

// Global listeners see every widget of every tree. All callbacks run on the
// main thread; a listener may remove itself (or others) from inside a callback.
class TBWidgetListener {
 public:
  virtual ~TBWidgetListener();  // removes itself from the global list

  static void AddGlobalListener(TBWidgetListener* listener);
  static void RemoveGlobalListener(TBWidgetListener* listener);

  // `child` was added to `parent`.
  virtual void OnWidgetAdded(TBWidget* /*parent*/, TBWidget* /*child*/) {}
  // `child` is about to be removed from `parent`.
  virtual void OnWidgetRemove(TBWidget* /*parent*/, TBWidget* /*child*/) {}
  // `widget` is being deleted (still fully valid).
  virtual void OnWidgetDelete(TBWidget* /*widget*/) {}
  // `widget` starts dying; return true to take over its deletion (fade out).
  virtual bool OnWidgetDying(TBWidget* /*widget*/) { return false; }
  virtual void OnWidgetFocusChanged(TBWidget* /*widget*/, bool /*focused*/) {}
  // Before the widget sees the event; true consumes it.
  virtual bool OnWidgetInvokeEvent(TBWidget* /*widget*/, const TBWidgetEvent& /*ev*/) { return false; }

  // Dispatch helpers used by the widget tree.
  static void InvokeWidgetAdded(TBWidget* parent, TBWidget* child);
  static void InvokeWidgetRemove(TBWidget* parent, TBWidget* child);
  static void InvokeWidgetDelete(TBWidget* widget);
  static bool InvokeWidgetDying(TBWidget* widget);
  static void InvokeWidgetFocusChanged(TBWidget* widget, bool focused);
  static bool InvokeWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev);
};

// Points at a widget until that widget is deleted, then reads null.
class TBWidgetSafePointer {
 public:
  TBWidgetSafePointer() = default;
  explicit TBWidgetSafePointer(TBWidget* widget) { Set(widget); }
  TBWidgetSafePointer(const TBWidgetSafePointer& other) { Set(other.widget_); }
  TBWidgetSafePointer& operator=(const TBWidgetSafePointer& other) {
    Set(other.widget_);
    return *this;
  }
  ~TBWidgetSafePointer() { Set(nullptr); }

  void Set(TBWidget* widget);
  TBWidget* Get() const { return widget_; }
  operator TBWidget*() const { return widget_; }

 private:
  friend class TBWidget;
  TBWidget* widget_ = nullptr;
  TBWidgetSafePointer* prev_ = nullptr;  // the widget's list of safe pointers
  TBWidgetSafePointer* next_ = nullptr;
};

}  // namespace tb
