// TBEditField: a text field the user edits, single- or multi-line.
//
// The text is UTF-8; with styling on it may hold colour markup
// ("<color #f22>...</color>", see tb_text_style.h) that is shown as colour
// and kept in GetText(). Caret and selection are byte offsets at code-point
// starts. The field keeps its own scroll offset, so it works inside or
// outside a scroll container, and handles the shortcuts "cut", "copy",
// "paste", "selectall", "undo" and "redo" itself. Keys it leaves unhandled
// go on to its window: ENTER and ESC in a single-line field, every
// character key in a read-only one. A read-only field still selects and copies.
// A multi-line field shows a vertical scroll bar while its text is taller than it.
#pragma once
#include <cstddef>
#include <string>

#include "tb_message.h"
#include "tb_scroll_container.h"  // TBScrollBar
#include "tb_text_field.h"        // TB_TEXT_ALIGN
#include "tb_text_layout.h"
#include "tb_text_undo.h"
#include "tb_widget.h"

namespace tb {

class TBEditField : public TBWidget, private TBMessageHandler {
 public:
  TBOBJECT_SUBCLASS(TBEditField, TBWidget);

  TBEditField();
  ~TBEditField() override;

  // ---- Settings ---------------------------------------------------------
  // Multi-line fields also wrap unless SetWrapping(false) follows.
  void SetMultiline(bool multiline);
  bool GetMultiline() const { return multiline_; }
  void SetStyling(bool styling);
  bool GetStyling() const { return styling_; }
  void SetReadOnly(bool read_only);
  bool GetReadOnly() const { return read_only_; }
  void SetWrapping(bool wrap);
  bool GetWrapping() const { return wrap_; }
  // The preferred size follows the text.
  void SetAdaptToContentSize(bool adapt);
  bool GetAdaptToContentSize() const { return adapt_to_content_; }
  // Width (px) the text is laid out in, wider or narrower than the field; 0: the field's width.
  void SetVirtualWidth(int width);
  int GetVirtualWidth() const { return virtual_width_; }
  // Shown while the text is empty and the field has no focus.
  void SetPlaceholderText(const char* text);
  TBStr GetPlaceholderText() const { return TBStr(placeholder_); }
  void SetTextAlign(TB_TEXT_ALIGN align);
  TB_TEXT_ALIGN GetTextAlign() const { return text_align_; }

  // ---- Text ---------------------------------------------------------------
  // Replaces the text, puts the caret at the start and forgets the undo
  // history; raises CHANGED only when the text differs.
  bool SetText(const char* text) override;
  TBStr GetText() const override { return TBStr(text_); }
  // A field bound to a FLOAT value shows the number and parses it back (0 when not a number).
  void SetValueDouble(double value) override;
  double GetValueDouble() const override;

  // ---- Caret and selection (byte offsets) ---------------------------------
  size_t GetCaretPosition() const { return caret_; }
  // Moves the caret (to the nearest code-point start) and clears the selection.
  void SetCaretPosition(size_t pos);
  // Selects from `anchor` to `caret` (the caret end moves with shift+keys).
  void Select(size_t anchor, size_t caret);
  void SelectAll();
  void SelectNothing() { Select(caret_, caret_); }
  bool HasSelection() const { return caret_ != anchor_; }
  TBStr GetSelectedText() const;
  // The selection as the field shows it: with styling on, without its markup.
  std::string ShownSelection() const;

  // ---- Editing as the user does it (raise CHANGED, recorded for undo) -----
  // Replaces the selection (or inserts at the caret). Ignores read-only.
  void InsertText(const std::string& utf8);
  bool Cut();
  bool Copy() const;
  bool Paste();
  bool Undo();
  bool Redo();

  // ---- Layout and scrolling -----------------------------------------------
  // The text laid out for the current size, font and settings.
  const TBTextLayout& GetTextLayout();
  int GetScrollX() const { return scroll_x_; }
  int GetScrollY() const { return scroll_y_; }
  TBScrollBar* GetScrollBarY() { return &scrollbar_; }
  // Whether the blinking caret is in its visible phase.
  bool GetCaretVisible() const { return caret_on_; }

  // ---- Widget hooks -------------------------------------------------------
  bool OnEvent(const TBWidgetEvent& ev) override;
  void OnPaint(const PaintProps& paint_props) override;
  void OnFocusChanged(bool focused) override;
  // A one-line field reached by Tab has its text selected, so that typing replaces it.
  void OnFocusedByNavigation() override;
  void OnResized(int old_w, int old_h) override;
  void OnFontChanged() override;
  void OnSkinChanged() override;
  void OnInflate(const INFLATE_INFO& info) override;
  PreferredSize OnCalculatePreferredContentSize(const SizeConstraints& constraints) override;

 private:
  void OnMessageReceived(TBMessage* msg) override;

  // Input (tb_editfield_input.cpp).
  bool OnKeyDown(const TBWidgetEvent& ev);
  bool OnShortcut(const TBID& command);
  bool OnPointer(const TBWidgetEvent& ev);
  bool OnWheel(const TBWidgetEvent& ev);
  bool InsertTypedCodePoint(int key);
  void MoveCaretTo(size_t pos, bool extend_selection);
  void MoveCaretVertically(int lines, bool extend_selection);

  // Editing core: replaces [begin, end) and records it under `kind`.
  void Replace(size_t begin, size_t end, const std::string& with, TBTextEditKind kind);
  void DeleteBackward(bool whole_word);
  void DeleteForward(bool whole_word);
  // After any change of text_: relayout, scroll, repaint, raise CHANGED.
  void OnTextChanged();
  void ApplyUndoEdit(const TBTextEdit& edit, bool redo);

  // Geometry (tb_editfield_paint.cpp).
  TBTextLayoutSettings LayoutSettings(int wrap_width) const;
  TBRect TextArea();
  int TextAreaWidth();
  int AlignOffset(int line);
  int CaretWidth() const;
  // Content origin in widget coordinates (scrolling and vertical centring applied).
  TBPoint TextOrigin();
  size_t PositionAtPoint(int x, int y, bool glyph_under_point);
  void ScrollToCaret();
  // Scroll containers around the field follow the caret too (user input only).
  void ScrollContainersToCaret();
  void ClampScroll();
  // Shows the scroll bar while a multi-line text is taller than the field.
  void UpdateScrollBar();
  void RestartBlink();
  void PaintSelection(const TBPoint& origin, uint32_t state);
  void PaintText(const TBPoint& origin, const TBColor& text_color);
  void PaintPlaceholder(const TBPoint& origin, const TBColor& text_color, uint32_t state);
  void PaintCaret(const TBPoint& origin, const TBColor& text_color, uint32_t state);

  std::string text_;
  std::string placeholder_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
  int desired_x_ = -1;  // kept while moving up and down; -1 when unset
  int scroll_x_ = 0;
  int scroll_y_ = 0;
  int virtual_width_ = 0;
  TB_TEXT_ALIGN text_align_ = TB_TEXT_ALIGN_LEFT;
  bool multiline_ = false;
  bool styling_ = false;
  bool read_only_ = false;
  bool wrap_ = false;
  bool adapt_to_content_ = false;
  bool caret_on_ = false;
  bool dragging_ = false;

  TBScrollBar scrollbar_{AXIS_Y};
  TBTextUndo undo_;
  TBTextLayout layout_;
  // What layout_ was built from; rebuilt when any part differs.
  struct LayoutKey {
    unsigned text_version = 0;
    const TBFontFace* font = nullptr;
    TBTextLayoutSettings settings;
    bool operator==(const LayoutKey&) const = default;
  };
  LayoutKey layout_key_;
  bool layout_built_ = false;
  unsigned text_version_ = 1;
};

}  // namespace tb
