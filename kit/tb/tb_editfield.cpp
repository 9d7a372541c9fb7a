#include "tb_editfield.h"

#include <algorithm>
#include <charconv>

#include "tb_dimension.h"
#include "tb_node.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_text_style.h"
#include "tb_utf8.h"
#include "tb_widgets_reader.h"

namespace tb {

namespace {

// Preferred size of a field that does not adapt to its text, in lines.
constexpr int kDefaultWidthInLineHeights = 10;
constexpr int kDefaultMultilineLines = 3;

// A single-line field keeps pasted text on one line.
std::string WithoutLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out += c;
  return out;
}

}  // namespace

TBEditField::TBEditField() {
  SetIsFocusable(true);
  SetSkinBg(TBIDC("TBEditField"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  scrollbar_.SetVisibility(WIDGET_VISIBILITY_GONE);
  AddChild(&scrollbar_, WIDGET_Z_TOP, WIDGET_INVOKE_INFO_NO_CALLBACKS);
}

// The scroll bar is a member: it must leave the tree before the base deletes children.
TBEditField::~TBEditField() { RemoveChild(&scrollbar_, WIDGET_INVOKE_INFO_NO_CALLBACKS); }

// ---- Settings -----------------------------------------------------------------

void TBEditField::SetMultiline(bool multiline) {
  if (multiline == multiline_) return;
  multiline_ = multiline;
  wrap_ = multiline;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  UpdateScrollBar();
}

void TBEditField::SetStyling(bool styling) {
  if (styling == styling_) return;
  styling_ = styling;
  caret_ = anchor_ = 0;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBEditField::SetReadOnly(bool read_only) {
  if (read_only == read_only_) return;
  read_only_ = read_only;
  RestartBlink();
  Invalidate();
}

void TBEditField::SetWrapping(bool wrap) {
  if (wrap == wrap_) return;
  wrap_ = wrap;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  UpdateScrollBar();
}

void TBEditField::SetAdaptToContentSize(bool adapt) {
  if (adapt == adapt_to_content_) return;
  adapt_to_content_ = adapt;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBEditField::SetVirtualWidth(int width) {
  width = std::max(width, 0);
  if (width == virtual_width_) return;
  virtual_width_ = width;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBEditField::SetPlaceholderText(const char* text) {
  placeholder_ = text ? text : "";
  Invalidate();
}

void TBEditField::SetTextAlign(TB_TEXT_ALIGN align) {
  if (align == text_align_) return;
  text_align_ = align;
  Invalidate();
}

// ---- Text ------------------------------------------------------------------------

bool TBEditField::SetText(const char* text) {
  const std::string new_text = text ? text : "";
  if (new_text == text_) return true;
  text_ = new_text;
  caret_ = anchor_ = 0;
  desired_x_ = -1;
  scroll_x_ = scroll_y_ = 0;
  undo_.Clear();
  OnTextChanged();
  return true;
}

void TBEditField::SetValueDouble(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  SetText(std::string(buffer, result.ptr).c_str());
}

double TBEditField::GetValueDouble() const {
  const char* begin = text_.c_str();
  const char* end = begin + text_.size();
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  double value = 0;
  if (std::from_chars(begin, end, value).ec != std::errc()) return 0;
  return value;
}

// ---- Caret and selection -----------------------------------------------------------

void TBEditField::SetCaretPosition(size_t pos) { Select(pos, pos); }

void TBEditField::Select(size_t anchor, size_t caret) {
  const TBTextLayout& layout = GetTextLayout();
  anchor_ = layout.Normalize(std::min(anchor, text_.size()));
  caret_ = layout.Normalize(std::min(caret, text_.size()));
  desired_x_ = -1;
  undo_.BreakRun();
  ScrollToCaret();
  RestartBlink();
  Invalidate();
}

void TBEditField::SelectAll() { Select(0, text_.size()); }

TBStr TBEditField::GetSelectedText() const {
  const size_t begin = std::min(caret_, anchor_);
  const size_t end = std::max(caret_, anchor_);
  return TBStr(text_.substr(begin, end - begin));
}

// ---- Editing --------------------------------------------------------------------------

void TBEditField::Replace(size_t begin, size_t end, const std::string& with, TBTextEditKind kind) {
  TBTextEdit edit;
  edit.pos = begin;
  edit.removed = text_.substr(begin, end - begin);
  edit.inserted = with;
  edit.caret_before = caret_;
  edit.anchor_before = anchor_;
  if (edit.removed.empty() && edit.inserted.empty()) return;
  text_.replace(begin, end - begin, with);
  caret_ = anchor_ = begin + with.size();
  desired_x_ = -1;
  undo_.Record(edit, kind);
  OnTextChanged();
}

void TBEditField::InsertText(const std::string& utf8) {
  const std::string text = multiline_ ? utf8 : WithoutLineBreaks(utf8);
  Replace(std::min(caret_, anchor_), std::max(caret_, anchor_), text, TBTextEditKind::OTHER);
}

void TBEditField::DeleteBackward(bool whole_word) {
  if (HasSelection()) {
    Replace(std::min(caret_, anchor_), std::max(caret_, anchor_), "", TBTextEditKind::OTHER);
    return;
  }
  const TBTextLayout& layout = GetTextLayout();
  const size_t begin = whole_word ? layout.PrevWordPosition(caret_) : layout.PrevPosition(caret_);
  if (begin >= caret_) return;
  // One code point goes; styling tags between it and the caret stay.
  const size_t end = whole_word ? caret_ : begin + utf8::SequenceLength(text_, begin);
  Replace(begin, end, "", TBTextEditKind::BACKSPACE);
}

void TBEditField::DeleteForward(bool whole_word) {
  if (HasSelection()) {
    Replace(std::min(caret_, anchor_), std::max(caret_, anchor_), "", TBTextEditKind::OTHER);
    return;
  }
  if (caret_ >= text_.size()) return;
  const TBTextLayout& layout = GetTextLayout();
  const size_t end = whole_word ? layout.NextWordPosition(caret_) : caret_ + utf8::SequenceLength(text_, caret_);
  if (end > caret_) Replace(caret_, end, "", TBTextEditKind::DELETE_FORWARD);
}

bool TBEditField::Copy() const {
  if (!HasSelection()) return false;
  return TBClipboard::SetText(ShownSelection().c_str());
}

std::string TBEditField::ShownSelection() const {
  const size_t begin = std::min(caret_, anchor_);
  const size_t end = std::max(caret_, anchor_);
  if (!styling_) return text_.substr(begin, end - begin);
  // The markup is hidden: only what the spans show is copied.
  std::string shown;
  for (const TBTextSpan& span : ParseStyledText(text_, true)) {
    const size_t from = std::max(begin, span.begin);
    const size_t to = std::min(end, span.end);
    if (from < to) shown.append(text_, from, to - from);
  }
  return shown;
}

bool TBEditField::Cut() {
  if (read_only_ || !Copy()) return false;
  Replace(std::min(caret_, anchor_), std::max(caret_, anchor_), "", TBTextEditKind::OTHER);
  return true;
}

bool TBEditField::Paste() {
  TBStr clip;
  if (read_only_ || !TBClipboard::HasText() || !TBClipboard::GetText(clip) || clip.IsEmpty()) return false;
  undo_.BreakRun();
  InsertText(clip.Std());
  return true;
}

bool TBEditField::Undo() {
  if (read_only_ || !undo_.CanUndo()) return false;
  ApplyUndoEdit(undo_.TakeUndo(), false);
  return true;
}

bool TBEditField::Redo() {
  if (read_only_ || !undo_.CanRedo()) return false;
  ApplyUndoEdit(undo_.TakeRedo(), true);
  return true;
}

void TBEditField::ApplyUndoEdit(const TBTextEdit& edit, bool redo) {
  const std::string& now = redo ? edit.removed : edit.inserted;
  const std::string& then = redo ? edit.inserted : edit.removed;
  if (edit.pos > text_.size() || text_.compare(edit.pos, now.size(), now) != 0) {
    undo_.Clear();  // history out of step with the text: drop it rather than corrupt
    return;
  }
  text_.replace(edit.pos, now.size(), then);
  if (redo) {
    caret_ = anchor_ = edit.pos + then.size();
  } else {
    caret_ = std::min(edit.caret_before, text_.size());
    anchor_ = std::min(edit.anchor_before, text_.size());
  }
  desired_x_ = -1;
  OnTextChanged();
}

void TBEditField::OnTextChanged() {
  ++text_version_;
  if (adapt_to_content_) InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  UpdateScrollBar();
  ScrollToCaret();
  RestartBlink();
  Invalidate();
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);  // may delete this field: nothing may follow
}

// ---- Layout ------------------------------------------------------------------------------

TBTextLayoutSettings TBEditField::LayoutSettings(int wrap_width) const {
  TBTextLayoutSettings settings;
  settings.styling = styling_;
  settings.multiline = multiline_;
  settings.wrap = wrap_;
  settings.wrap_width = multiline_ && wrap_ ? wrap_width : 0;
  return settings;
}

const TBTextLayout& TBEditField::GetTextLayout() {
  TBFontFace* font = GetFont();
  const LayoutKey key{text_version_, font, LayoutSettings(TextAreaWidth())};
  if (!layout_built_ || !(key == layout_key_)) {
    layout_.Build(text_, key.settings, font);
    layout_key_ = key;
    layout_built_ = true;
  }
  return layout_;
}

PreferredSize TBEditField::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  TBFontFace* font = GetFont();
  const int line_height = font ? font->GetHeight() : 0;
  PreferredSize ps;
  if (adapt_to_content_) {
    const bool wraps = multiline_ && wrap_;
    const int width = virtual_width_ > 0 ? virtual_width_ : (wraps ? constraints.available_w : 0);
    TBTextLayout layout;
    layout.Build(text_, LayoutSettings(width), font);
    ps.pref_w = layout.ContentWidth() + CaretWidth();
    ps.pref_h = std::max(layout.ContentHeight(), line_height);
    if (wraps && virtual_width_ <= 0) ps.size_dependency = SIZE_DEP_HEIGHT_DEPEND_ON_WIDTH;
  } else {
    ps.pref_w = line_height * kDefaultWidthInLineHeights;
    ps.pref_h = line_height * (multiline_ ? kDefaultMultilineLines : 1);
  }
  ps.min_w = std::min(ps.pref_w, line_height);
  ps.min_h = std::min(ps.pref_h, line_height);
  // A single line never grows taller than its line.
  if (!multiline_) ps.max_h = ps.pref_h;
  return ps;
}

void TBEditField::OnResized(int old_w, int old_h) {
  TBWidget::OnResized(old_w, old_h);
  UpdateScrollBar();
}

void TBEditField::OnFontChanged() {
  layout_built_ = false;
  Invalidate();
}

void TBEditField::OnSkinChanged() {
  layout_built_ = false;
  Invalidate();
}

// ---- Inflation -------------------------------------------------------------------------------

void TBEditField::OnInflate(const INFLATE_INFO& info) {
  TBWidget::OnInflate(info);
  const TBNode* node = info.node;
  if (!node) return;
  auto flag = [node](const char* name, bool def) {
    const TBNode* n = node->GetNode(name);
    return n ? n->GetValue().GetInt() != 0 : def;
  };
  SetMultiline(flag("multiline", multiline_));
  SetStyling(flag("styling", styling_));
  SetReadOnly(flag("readonly", read_only_));
  SetAdaptToContentSize(flag("adapt-to-content", adapt_to_content_));
  SetWrapping(flag("wrap", wrap_));
  if (const TBNode* n = node->GetNode("placeholder")) SetPlaceholderText(n->GetValue().GetString());
  if (const TBNode* n = node->GetNode("virtual-width"))
    SetVirtualWidth(TBGetDimensionConverter().GetPxFromValue(&n->GetValue(), virtual_width_));
  if (const TBNode* n = node->GetNode("text-align"))
    SetTextAlign(StringToTextAlign(n->GetValue().GetString(), text_align_));
}

TB_WIDGET_FACTORY(TBEditField, TBValue::TYPE_STRING, WIDGET_Z_TOP) {}

}  // namespace tb
