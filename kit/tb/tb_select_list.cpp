#include "tb_select_list.h"

#include <algorithm>

#include "tb_layout.h"
#include "tb_scroll_container.h"
#include "tb_skin.h"

namespace tb {

namespace {

const TBID kItemElement("TBSelectItem");
const TBID kSeparatorElement("TBSelectItem.separator");
const TBID kSubmenuArrowElement("TBMenuItem.submenu-arrow");

// Padding of the row element, or a small default when the skin has none.
struct RowPadding {
  int left, top, right, bottom;
};

RowPadding GetRowPadding() {
  if (g_tb_skin)
    if (const TBSkinElement* e = g_tb_skin->GetSkinElement(kItemElement))
      return {e->padding_left, e->padding_top, e->padding_right, e->padding_bottom};
  const int p = TBGetDimensionConverter().DpToPx(2);
  return {p, p, p, p};
}

int Gap() { return TBGetDimensionConverter().DpToPx(4); }

int SeparatorLineHeight() {
  if (g_tb_skin)
    if (const TBSkinElement* e = g_tb_skin->GetSkinElement(kSeparatorElement))
      if (e->pref_height > 0) return e->pref_height;
  return std::max(1, TBGetDimensionConverter().DpToPx(1));
}

}  // namespace

// ---- TBSelectItemWidget --------------------------------------------------------

TBSelectItemWidget::TBSelectItemWidget(const TBSelectItemSource& source, int index)
    : index_(index),
      text_(source.GetItemString(index)),
      item_id_(source.GetItemID(index)),
      image_(source.GetItemImage(index)),
      separator_(source.IsItemSeparator(index)),
      has_sub_source_(source.GetItemSubSource(index) != nullptr) {
  const uint32_t item_state = source.GetItemState(index);
  for (uint32_t bit = 1; bit <= WIDGET_STATE_HOVERED; bit <<= 1)
    if (item_state & bit) SetState(WIDGET_STATE(bit), true);
  if (separator_) SetState(WIDGET_STATE_DISABLED, true);
}

void TBSelectItemWidget::SetCurrent(bool current) {
  if (current_ == current) return;
  current_ = current;
  Invalidate();
}

// The image is a square as high as a line of text.
int TBSelectItemWidget::ImageSize() const {
  if (g_tb_skin)
    if (const TBSkinElement* e = g_tb_skin->GetSkinElement(image_))
      if (e->pref_width > 0) return e->pref_width;
  const TBFontFace* font = GetFont();
  return font ? font->GetHeight() : TBGetDimensionConverter().DpToPx(14);
}

PreferredSize TBSelectItemWidget::OnCalculatePreferredContentSize(const SizeConstraints&) {
  const RowPadding pad = GetRowPadding();
  if (separator_) {
    const int h = SeparatorLineHeight() + 2 * Gap();
    PreferredSize ps(pad.left + pad.right, h);
    ps.max_w = PreferredSize::MAX_SIZE;
    return ps;
  }
  TBFontFace* font = GetFont();
  const int image = uint32_t(image_) ? ImageSize() : 0;
  const int text_w = font ? font->GetStringWidth(text_.CStr()) : 0;
  const int text_h = font ? font->GetHeight() : 0;
  int w = pad.left + text_w + pad.right;
  if (image) w += image + Gap();
  if (has_sub_source_) w += Gap() + ImageSize();
  const int h = pad.top + std::max(text_h, image) + pad.bottom;
  PreferredSize ps(w, h);
  ps.max_w = PreferredSize::MAX_SIZE;
  return ps;
}

void TBSelectItemWidget::OnPaint(const PaintProps& paint_props) {
  if (!g_tb_skin) return;
  const TBRect bounds(0, 0, GetRect().w, GetRect().h);
  const RowPadding pad = GetRowPadding();
  if (separator_) {
    const int line = SeparatorLineHeight();
    g_tb_skin->PaintSkin(TBRect(pad.left, (bounds.h - line) / 2, bounds.w - pad.left - pad.right, line),
                         kSeparatorElement, WIDGET_STATE_NONE);
    return;
  }
  // Row look: highlighted when current, plus hover and press.
  const uint32_t pointer_bits = GetAutoState() & (WIDGET_STATE_HOVERED | WIDGET_STATE_PRESSED);
  const uint32_t row_state =
      (current_ ? WIDGET_STATE_SELECTED : 0u) | pointer_bits | (GetDisabled() ? WIDGET_STATE_DISABLED : 0u);
  TBColor text_color = paint_props.text_color;
  if (const TBSkinElement* row = g_tb_skin->PaintSkin(bounds, kItemElement, row_state)) {
    const TBSkinLook& look = row->GetLook(row_state);
    if (look.has_text_color) text_color = look.text_color;
  }

  const int content_h = bounds.h - pad.top - pad.bottom;
  int x = pad.left;
  if (uint32_t(image_)) {
    const int size = ImageSize();
    // The item state (marked or not) shows in the image.
    g_tb_skin->PaintSkin(TBRect(x, pad.top + (content_h - size) / 2, size, size), image_,
                         GetStateRaw() & (WIDGET_STATE_SELECTED | WIDGET_STATE_DISABLED));
    x += size + Gap();
  }
  if (TBFontFace* font = GetFont())
    font->DrawString(x, pad.top + (content_h - font->GetHeight()) / 2, text_color, text_.CStr());
  if (has_sub_source_) {
    const int size = ImageSize();
    g_tb_skin->PaintSkin(TBRect(bounds.w - pad.right - size, pad.top + (content_h - size) / 2, size, size),
                         kSubmenuArrowElement, row_state);
  }
}

// ---- TBSelectList ---------------------------------------------------------------

TBSelectList::TBSelectList() : scroll_(new TBScrollContainer), layout_(new TBLayout(AXIS_Y)) {
  SetSkinBg(TBID("TBSelectList"), WIDGET_INVOKE_INFO_NO_CALLBACKS);
  SetIsFocusable(true);
  layout_->SetLayoutSize(LAYOUT_SIZE_AVAILABLE);
  layout_->SetLayoutPosition(LAYOUT_POSITION_LEFT_TOP);
  layout_->SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP);
  layout_->SetSpacing(0);
  scroll_->SetAdaptContentSize(true);
  scroll_->SetScrollMode(SCROLL_MODE_Y_AUTO);
  scroll_->GetContentRoot()->AddChild(layout_);
  AddChild(scroll_);
}

TBSelectList::~TBSelectList() {
  // No rebuild from notices while the children go.
  DetachSource();
}

TBSelectItemWidget* TBSelectList::GetItemWidget(int index) const {
  if (index < 0 || index >= GetNumEntries()) return nullptr;
  return entries_[size_t(index)];
}

TBID TBSelectList::GetSelectedItemID() const {
  const TBSelectItemWidget* entry = GetItemWidget(value_);
  return entry ? entry->GetItemID() : TBID();
}

void TBSelectList::Rebuild() {
  entries_.clear();
  layout_->DeleteAllChildren();
  if (TBSelectItemSource* source = GetSource()) {
    const int count = source->GetNumItems();
    for (int i = 0; i < count; ++i) {
      auto* entry = new TBSelectItemWidget(*source, i);
      entry->SetGravity(WIDGET_GRAVITY_LEFT_RIGHT);
      layout_->AddChild(entry);
      entries_.push_back(entry);
    }
  }
  if (value_ >= GetNumEntries()) value_ = -1;
  MarkCurrentEntry();
  layout_->InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
  Invalidate();
}

void TBSelectList::MarkCurrentEntry() {
  for (TBSelectItemWidget* entry : entries_) entry->SetCurrent(entry->GetIndex() == value_);
}

void TBSelectList::SetValue(int value) {
  if (value < -1 || value >= GetNumEntries()) value = -1;
  if (value == value_) return;
  value_ = value;
  MarkCurrentEntry();
  ScrollToSelectedItem();
  TBWidgetEvent ev(EVENT_TYPE_CHANGED);
  InvokeEvent(ev);
}

void TBSelectList::ScrollToSelectedItem() {
  const TBSelectItemWidget* entry = GetItemWidget(value_);
  if (!entry) return;
  scroll_->ValidateLayoutNow();
  layout_->ValidateLayoutNow();
  scroll_->ScrollIntoView(entry->GetRect().Offset(layout_->GetRect().x, layout_->GetRect().y));
}

bool TBSelectList::ChooseCurrent() {
  const TBSelectItemWidget* entry = GetItemWidget(value_);
  if (!entry || entry->IsSeparator()) return false;
  TBWidgetEvent ev(EVENT_TYPE_CLICK);
  ev.ref_id = entry->GetItemID();
  InvokeEvent(ev);
  return true;
}

int TBSelectList::FindChoosable(int start, int step) const {
  for (int i = start; i >= 0 && i < GetNumEntries(); i += step)
    if (!entries_[size_t(i)]->IsSeparator()) return i;
  return -1;
}

int TBSelectList::EntriesPerPage() const {
  const TBSelectItemWidget* first = GetItemWidget(FindChoosable(0, 1));
  const int row_h = first ? first->GetRect().h : 0;
  if (row_h <= 0) return 1;
  return std::max(1, scroll_->GetRect().h / row_h);
}

bool TBSelectList::MoveByKey(SPECIAL_KEY key) {
  const int last = GetNumEntries() - 1;
  int target = -1;
  switch (key) {
    case TB_KEY_DOWN:
      target = value_ < 0 ? FindChoosable(0, 1) : FindChoosable(value_ + 1, 1);
      break;
    case TB_KEY_UP:
      target = value_ < 0 ? FindChoosable(last, -1) : FindChoosable(value_ - 1, -1);
      break;
    case TB_KEY_HOME:
      target = FindChoosable(0, 1);
      break;
    case TB_KEY_END:
      target = FindChoosable(last, -1);
      break;
    case TB_KEY_PAGE_DOWN: {
      const int wanted = std::min(last, std::max(value_, 0) + EntriesPerPage());
      target = FindChoosable(wanted, -1);
      break;
    }
    case TB_KEY_PAGE_UP: {
      const int wanted = std::max(0, value_ - EntriesPerPage());
      target = FindChoosable(wanted, 1);
      break;
    }
    default:
      return false;
  }
  if (target >= 0) SetValue(target);
  return true;
}

bool TBSelectList::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_CLICK && ev.target != this) {
    auto* entry = TBSafeCast<TBSelectItemWidget>(ev.target);
    if (!entry || entry->GetParent() != layout_) return false;
    if (entry->IsSeparator()) return true;
    TBWidgetSafePointer self(this);
    SetValue(entry->GetIndex());
    if (self.Get()) ChooseCurrent();
    return true;
  }
  if (ev.type == EVENT_TYPE_KEY_DOWN) {
    if (ev.special_key == TB_KEY_ENTER) return ChooseCurrent();
    return MoveByKey(ev.special_key);
  }
  return false;
}

PreferredSize TBSelectList::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  return layout_->GetPreferredSize(constraints);
}

void TBSelectList::OnResized(int, int) {
  // The only child fills the padding rect (no gravity resize on top).
  scroll_->SetRect(GetPaddingRect());
}

}  // namespace tb
