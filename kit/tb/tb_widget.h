// TBWidget: a node of the widget tree. Geometry, gravity, layout parameters,
// visibility, state, opacity, focus, pointer capture, long click, painting,
// process passes and event dispatch.
//
// Ownership: the tree owns its children (deleted with the parent). Widgets
// that are members of other objects must be removed before their owner dies.
// Dying: Die() marks the widget dying; unless a listener takes it over for a
// fade-out, it is removed and deleted at once.
// Layout is lazy: changes mark layouts invalid, and the root (a parentless
// widget) runs OnLayout on the marked widgets, parents first, at the end of
// InvokeProcess and before InvokePaint.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "tb_font.h"
#include "tb_geometry.h"
#include "tb_id.h"
#include "tb_object.h"
#include "tb_str.h"
#include "tb_value.h"
#include "tb_widget_event.h"
#include "tb_widget_listener.h"
#include "tb_widget_types.h"

namespace tb {

class TBNode;
class TBSkinElement;
class TBWidgetsReader;
class TBWidgetValue;
struct INFLATE_INFO;

class TBWidget : public TBTypedObject {
 public:
  TBOBJECT_SUBCLASS(TBWidget, TBTypedObject);

  TBWidget();
  ~TBWidget() override;
  TBWidget(const TBWidget&) = delete;
  TBWidget& operator=(const TBWidget&) = delete;

  // ---- Tree ----------------------------------------------------------
  // WIDGET_Z_TOP (0) appends (painted last, hit first); WIDGET_Z_BOTTOM prepends.
  void AddChild(TBWidget* child, WIDGET_Z z = WIDGET_Z_TOP, WIDGET_INVOKE_INFO info = WIDGET_INVOKE_INFO_NORMAL);
  void AddChildRelative(TBWidget* child, WIDGET_Z_REL z, TBWidget* reference,
                        WIDGET_INVOKE_INFO info = WIDGET_INVOKE_INFO_NORMAL);
  // Removes without deleting. NO_CALLBACKS skips OnChildRemove/listeners.
  void RemoveChild(TBWidget* child, WIDGET_INVOKE_INFO info = WIDGET_INVOKE_INFO_NORMAL);
  void RemoveFromParent();
  void DeleteAllChildren();

  TBWidget* GetParent() const { return parent_; }
  // The topmost ancestor (self when parentless).
  TBWidget* GetParentRoot();
  TBWidget* GetFirstChild() const { return first_child_; }
  TBWidget* GetLastChild() const { return last_child_; }
  TBWidget* GetNext() const { return next_; }
  TBWidget* GetPrev() const { return prev_; }
  // Depth-first successor that stays below `bounding_ancestor`.
  TBWidget* GetNextDeep(const TBWidget* bounding_ancestor = nullptr) const;
  bool IsAncestorOf(const TBWidget* other) const;
  int GetChildCount() const;

  // Depth-first from self (self included); the first match, possibly dying.
  TBWidget* GetWidgetByID(const TBID& id);
  template <class T>
  T* GetWidgetByIDAndType(const TBID& id) {
    for (TBWidget* w = this; w; w = w->GetNextDeep(this))
      if (uint32_t(w->id_) == uint32_t(id))
        if (T* typed = w->SafeCastTo<T>()) return typed;
    return nullptr;
  }

  // Where inflated children go (self unless a container says otherwise).
  virtual TBWidget* GetContentRoot() { return this; }
  void SetZInflate(WIDGET_Z z) { z_inflate_ = z; }
  WIDGET_Z GetZInflate() const { return z_inflate_; }

  void SetID(const TBID& id) { id_ = id; }
  TBID& GetID() { return id_; }
  const TBID& GetID() const { return id_; }
  void SetGroupID(const TBID& id) { group_id_ = id; }
  const TBID& GetGroupID() const { return group_id_; }

  // Free data for the program (strings, indices, post actions).
  TBValue data;

  // ---- Geometry ------------------------------------------------------
  // Parent coordinates. A size change calls OnResized synchronously.
  virtual void SetRect(const TBRect& rect);
  const TBRect& GetRect() const { return rect_; }
  // The content area inside the skin padding, in this widget's coordinates.
  virtual TBRect GetPaddingRect();

  void SetGravity(WIDGET_GRAVITY gravity) { gravity_ = gravity; }
  WIDGET_GRAVITY GetGravity() const { return gravity_; }

  // Cached until InvalidateLayout.
  PreferredSize GetPreferredSize(const SizeConstraints& constraints);
  PreferredSize GetPreferredSize() { return GetPreferredSize(SizeConstraints()); }
  // Padding (and anything around the content) plus the content's size.
  virtual PreferredSize OnCalculatePreferredSize(const SizeConstraints& constraints);
  // Default: the largest preferred size of the non-gone children.
  virtual PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints);

  void SetLayoutParams(const LayoutParams& lp);
  // Null when never set.
  const LayoutParams* GetLayoutParams() const { return layout_params_.get(); }

  // Marks the layout invalid and drops the cached preferred size: of this
  // widget (TARGET_ONLY) or of it and every ancestor (RECURSIVE). The layout
  // is redone lazily by ValidateLayout, which the root runs before painting.
  virtual void InvalidateLayout(INVALIDATE_LAYOUT il);
  bool GetLayoutIsInvalid() const { return layout_invalid_; }
  // Calls OnLayout if this widget's layout is invalid, then validates the
  // children with invalid layouts below it, parents before children.
  void ValidateLayout();
  // Positions the children (layouts, scroll containers, windows). Gravity
  // placement on resize stays in OnResized.
  virtual void OnLayout() {}

  void ConvertToRoot(int& x, int& y) const;
  void ConvertFromRoot(int& x, int& y) const;
  // Offset of the children's origin (scrolling containers).
  virtual void GetChildTranslation(int& x, int& y) const { x = y = 0; }

  // ---- Visibility, state, opacity, input flags ------------------------
  void SetVisibility(WIDGET_VISIBILITY visibility);
  WIDGET_VISIBILITY GetVisibility() const { return visibility_; }
  // Visible with every ancestor visible.
  bool GetVisibilityCombined() const;

  virtual void SetState(WIDGET_STATE state, bool on);
  bool GetState(WIDGET_STATE state) const { return (state_ & state) != 0; }
  uint32_t GetStateRaw() const { return state_; }
  // State used for painting: own state plus the automatic hover/pressed bits.
  uint32_t GetAutoState() const;
  bool GetDisabled() const;  // self or an ancestor disabled

  void SetOpacity(float opacity);
  float GetOpacity() const { return opacity_; }

  void SetIgnoreInput(bool ignore) { ignore_input_ = ignore; }
  bool GetIgnoreInput() const { return ignore_input_; }
  void SetIsFocusable(bool focusable) { focusable_ = focusable; }
  bool GetIsFocusable() const { return focusable_; }
  // Set by the layout property "autofocus": the child a window focuses first.
  void SetAutoFocus(bool autofocus) { autofocus_ = autofocus; }
  bool GetAutoFocus() const { return autofocus_; }
  void SetWantLongClick(bool want) { want_long_click_ = want; }
  bool GetWantLongClick() const { return want_long_click_; }
  // Stops a pending long click (no LONG_CLICK will fire for this press).
  static void StopLongClickTimer();

  // ---- Focus, hover, capture ------------------------------------------
  static TBWidget* focused_widget;
  static TBWidget* hovered_widget;
  static TBWidget* captured_widget;

  // False when disabled, not focusable, not visible or dying.
  bool SetFocus(WIDGET_FOCUS_REASON reason = WIDGET_FOCUS_REASON_UNKNOWN,
                WIDGET_INVOKE_INFO info = WIDGET_INVOKE_INFO_NORMAL);
  bool GetIsFocused() const { return focused_widget == this; }
  // Focuses the first focusable widget in the subtree (self included).
  bool SetFocusRecursive(WIDGET_FOCUS_REASON reason = WIDGET_FOCUS_REASON_UNKNOWN);
  static void ReleaseCapture();
  void SetCapture();

  // ---- Dying ----------------------------------------------------------
  void Die();
  bool GetIsDying() const;  // self or an ancestor
  virtual void OnDie() {}
  // Windows and dimmers answer true: they fade in when added and out when
  // dying (while TBWidgetsAnimationManager runs).
  virtual bool GetFadeOnShowAndDie() const { return false; }

  // ---- Text, values, skin, font ---------------------------------------
  virtual bool SetText(const char* text);
  virtual TBStr GetText() const { return TBStr(); }

  // Numbers for buttons, check boxes, dropdowns; doubles for sliders. The
  // base widget keeps them in its own value.
  virtual void SetValue(int value);
  virtual int GetValue() const;
  virtual void SetValueDouble(double value);
  virtual double GetValueDouble() const;
  // The widget's own value; objects travel through connections here.
  virtual void SetValue(const TBValue& value);
  TBValue& GetTBValue() { return value_; }
  const TBValue& GetTBValue() const { return value_; }

  // Binds the widget to a shared value (null unbinds); the widget takes the
  // value's current content.
  void Connect(TBWidgetValue* value);
  TBWidgetValue* GetConnection() const { return connection_; }

  void SetSkinBg(const TBID& skin_bg, WIDGET_INVOKE_INFO info = WIDGET_INVOKE_INFO_NORMAL);
  const TBID& GetSkinBg() const { return skin_bg_; }
  // Looked up in g_tb_skin now (null without skin or element).
  TBSkinElement* GetSkinBgElement() const;
  virtual void OnSkinChanged() {}
  // After a skin load: OnSkinChanged and a layout invalidation on every
  // widget of the subtree, then one repaint request.
  void InvokeSkinChanged();

  void SetFontDescription(const TBFontDescription& desc);
  const TBFontDescription& GetFontDescription() const { return font_desc_; }
  // Own description where set (id or size), else the parent's, else the default.
  TBFontDescription GetCalculatedFontDescription() const;
  TBFontFace* GetFont() const;
  virtual void OnFontChanged() {}

  // ---- Invalidation, processing, painting ------------------------------
  // Calls OnInvalid on this widget and every ancestor.
  void Invalidate();
  virtual void OnInvalid() {}
  // Marks the automatic states for update and invalidates.
  void InvalidateStates();
  void InvalidateSkinStates() { InvalidateStates(); }

  void InvokeProcessStates(bool force_update = false);
  void InvokeProcess();
  virtual void OnProcess() {}
  virtual void OnProcessAfterChildren() {}
  virtual void OnProcessStates() {}

  void InvokePaint(const PaintProps& parent_paint_props);
  virtual void OnPaint(const PaintProps& /*paint_props*/) {}
  virtual void OnPaintChildren(const PaintProps& paint_props);
  // True when OnPaint covers the whole rectangle with opaque pixels at full
  // opacity: in a pass that skips covered parts, what lies beneath is painted
  // only around it.
  virtual bool PaintsOpaque() { return false; }
  // Runs `paint`, which draws nothing outside local_rect (local coordinates), so
  // that it reaches only the parts no opaque widget painted later covers: once,
  // unclipped, when nothing covers it, not at all when everything does.
  void PaintUncovered(const TBRect& local_rect, const PaintProps& paint_props, const std::function<void()>& paint);

  // Debug stamp: with layout debugging on, the bounds are outlined for 2 s after it.
  double debug_time_stamp = 0;

  // ---- Events ---------------------------------------------------------
  // Sets ev.target, lets global listeners see it, then OnEvent on this widget
  // and on each event destination while unhandled. Survives deletion of any
  // widget on the way. True when handled.
  bool InvokeEvent(TBWidgetEvent& ev);
  virtual bool OnEvent(const TBWidgetEvent& /*ev*/) { return false; }
  // Where an unhandled event goes next (default: the parent; null stops).
  virtual TBWidget* GetEventDestination() { return parent_; }

  // Input injection on the root (coordinates in root pixels).
  void InvokePointerDown(int x, int y, int click_count, MODIFIER_KEYS modifierkeys, bool touch);
  void InvokePointerUp(int x, int y, int click_count, MODIFIER_KEYS modifierkeys, bool touch);
  void InvokePointerMove(int x, int y, MODIFIER_KEYS modifierkeys, bool touch);
  bool InvokeWheel(int x, int y, int delta_x, int delta_y, MODIFIER_KEYS modifierkeys);
  // KEY_DOWN/KEY_UP to the focused widget (else this widget); never makes shortcuts.
  bool InvokeKey(int key, SPECIAL_KEY special_key, MODIFIER_KEYS modifierkeys, bool down);
  void InvokeFingerDown(int x, int y, float nx, float ny, float ndx, float ndy, int finger_index);
  void InvokeFingerUp(int x, int y, float nx, float ny, float ndx, float ndy, int finger_index);
  void InvokeFingerMotion(int x, int y, float nx, float ny, float ndx, float ndy, int finger_index);
  void InvokeMultiGesture(float rotation, float pinch, int x, int y, float center_x, float center_y, int num_fingers);

  // Topmost visible, enabled, input-taking, non-dying widget at (x, y) in
  // this widget's coordinates (self when no child takes it; null outside).
  TBWidget* GetWidgetAt(int x, int y, bool include_children = true);

  // ---- Inflation --------------------------------------------------------
  // Reads the standard properties of the node (id, gravity, skin, text, ...).
  virtual void OnInflate(const INFLATE_INFO& info);
  // Places a newly inflated child: preferred size inside the padding rect, by its gravity.
  virtual void OnInflateChild(TBWidget* child);

  // ---- Hooks --------------------------------------------------------------
  virtual void OnResized(int old_w, int old_h);
  virtual void OnChildAdded(TBWidget* /*child*/) {}
  virtual void OnChildRemove(TBWidget* /*child*/) {}
  virtual void OnAdded() {}
  virtual void OnRemove() {}
  virtual void OnFocusChanged(bool /*focused*/) {}
  // The keyboard came here by Tab or Shift+Tab (after OnFocusChanged(true)).
  virtual void OnFocusedByNavigation() {}
  virtual void OnCaptureChanged(bool /*captured*/) {}
  virtual void OnHoverChanged(bool /*hovered*/) {}

 private:
  friend class TBWidgetSafePointer;
  friend class TBWidgetValue;
  friend class TBLongClickTimer;

  // Children as safe pointers: passes that call out survive deletions.
  std::vector<TBWidgetSafePointer> SnapshotChildren() const;
  void InsertChild(TBWidget* child, TBWidget* before);
  void UnlinkChild(TBWidget* child);
  void ForgetStatics();
  void InvokeFingerEvent(EVENT_TYPE type, int x, int y, float nx, float ny, float ndx, float ndy, int index);
  void SetHoveredWidget(TBWidget* widget, bool touch);
  void StartLongClickTimer(bool touch);
  // Marks this widget's own layout invalid and tells the ancestors that a
  // descendant needs layout (their preferred sizes stay).
  void MarkLayoutInvalid();
  void ValidateChildLayouts();
  void NotifySkinChanged();

  TBWidget* parent_ = nullptr;
  TBWidget* first_child_ = nullptr;
  TBWidget* last_child_ = nullptr;
  TBWidget* prev_ = nullptr;
  TBWidget* next_ = nullptr;

  TBID id_;
  TBID group_id_;
  TBID skin_bg_;
  TBRect rect_;
  WIDGET_GRAVITY gravity_ = WIDGET_GRAVITY_DEFAULT;
  WIDGET_VISIBILITY visibility_ = WIDGET_VISIBILITY_VISIBLE;
  WIDGET_Z z_inflate_ = WIDGET_Z_TOP;
  uint32_t state_ = WIDGET_STATE_NONE;
  float opacity_ = 1.0f;
  bool ignore_input_ = false;
  bool focusable_ = false;
  bool want_long_click_ = false;
  bool autofocus_ = false;
  bool is_dying_ = false;
  bool in_destructor_ = false;

  std::unique_ptr<LayoutParams> layout_params_;
  bool preferred_size_valid_ = false;
  uint32_t cached_skin_generation_ = 0;
  bool layout_invalid_ = true;              // OnLayout has to run
  bool descendant_layout_invalid_ = false;  // some widget below has to
  SizeConstraints cached_constraints_;
  PreferredSize cached_preferred_size_;

  TBValue value_;
  TBWidgetValue* connection_ = nullptr;
  TBFontDescription font_desc_;
  TBWidgetSafePointer* safe_pointers_ = nullptr;

  static bool update_widget_states_;
  static bool cancel_click_;
  static bool hold_invalidation_;               // set while a subtree walk invalidates once at its end
  static int pointer_down_x_, pointer_down_y_;  // root coordinates of the last press
};

// Where a child of `w` x `h` sits in `area` by `gravity`: centred on an axis without
// either edge, at the edge it names, filling the area between both edges.
TBRect PlaceByGravity(const TBRect& area, int w, int h, WIDGET_GRAVITY gravity);

}  // namespace tb
