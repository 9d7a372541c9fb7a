#include "tb_layout.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tb_debug.h"
#include "tb_node.h"
#include "tb_renderer.h"
#include "tb_skin.h"
#include "tb_widget_tuning.h"
#include "tb_widgets_reader.h"

namespace tb {

namespace {

template <class T>
struct NamedValue {
  const char* word;
  T value;
};

constexpr NamedValue<LAYOUT_SIZE> kSizes[] = {
    {"gravity", LAYOUT_SIZE_GRAVITY}, {"preferred", LAYOUT_SIZE_PREFERRED}, {"available", LAYOUT_SIZE_AVAILABLE}};

constexpr NamedValue<LAYOUT_POSITION> kPositions[] = {{"center", LAYOUT_POSITION_CENTER},
                                                      {"left", LAYOUT_POSITION_LEFT_TOP},
                                                      {"top", LAYOUT_POSITION_LEFT_TOP},
                                                      {"left-top", LAYOUT_POSITION_LEFT_TOP},
                                                      {"right", LAYOUT_POSITION_RIGHT_BOTTOM},
                                                      {"bottom", LAYOUT_POSITION_RIGHT_BOTTOM},
                                                      {"right-bottom", LAYOUT_POSITION_RIGHT_BOTTOM},
                                                      {"gravity", LAYOUT_POSITION_GRAVITY}};

constexpr NamedValue<LAYOUT_DISTRIBUTION> kDistributions[] = {{"preferred", LAYOUT_DISTRIBUTION_PREFERRED},
                                                              {"available", LAYOUT_DISTRIBUTION_AVAILABLE},
                                                              {"gravity", LAYOUT_DISTRIBUTION_GRAVITY}};

constexpr NamedValue<LAYOUT_DISTRIBUTION_POSITION> kDistributionPositions[] = {
    {"center", LAYOUT_DISTRIBUTION_POSITION_CENTER},
    {"left", LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP},
    {"top", LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP},
    {"left-top", LAYOUT_DISTRIBUTION_POSITION_LEFT_TOP},
    {"right", LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM},
    {"bottom", LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM},
    {"right-bottom", LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM}};

constexpr NamedValue<LAYOUT_OVERFLOW> kOverflows[] = {{"clip", LAYOUT_OVERFLOW_CLIP},
                                                      {"scroll", LAYOUT_OVERFLOW_SCROLL}};

// The value that every word of `text` names: places are written like a
// gravity, so "left top", "top left" and "left-top" are one place. A word the
// table lacks, or words naming two values ("left right"), keep `def` and are
// reported, rather than quietly leaving the children centred.
template <class T, size_t N>
T ReadLayoutValue(const char* property, const TBNode& node, const NamedValue<T> (&names)[N], T def) {
  const char* text = node.GetValue().GetString();
  std::optional<T> named;
  bool understood = true;
  for (const std::string& word : LayoutValueWords(text)) {
    const auto* entry =
        std::find_if(std::begin(names), std::end(names), [&](const NamedValue<T>& n) { return word == n.word; });
    understood = understood && entry != std::end(names) && (!named || *named == entry->value);
    if (understood) named = entry->value;
  }
  if (understood && named) return *named;
  TBDebugOut(std::string("TBLayout: cannot read ") + property + " \"" + (text ? text : "") + "\"\n");
  return def;
}

// Sizes of one child along (main) and across (cross) the layout axis.
struct AxisSize {
  int min = 0, pref = 0, max = 0;
};

AxisSize MainSize(const PreferredSize& ps, AXIS axis) {
  return axis == AXIS_X ? AxisSize{ps.min_w, ps.pref_w, ps.max_w} : AxisSize{ps.min_h, ps.pref_h, ps.max_h};
}
AxisSize CrossSize(const PreferredSize& ps, AXIS axis) {
  return axis == AXIS_X ? AxisSize{ps.min_h, ps.pref_h, ps.max_h} : AxisSize{ps.min_w, ps.pref_w, ps.max_w};
}

bool PullsBothWays(WIDGET_GRAVITY gravity, bool horizontal) {
  const int both = horizontal ? WIDGET_GRAVITY_LEFT_RIGHT : WIDGET_GRAVITY_TOP_BOTTOM;
  return (int(gravity) & both) == both;
}

struct Slot {
  TBWidget* widget;
  AxisSize main;
  AxisSize cross;
  int size;  // along the axis, as distributed
};

// Shares `extra` pixels among the slots that may grow, never past their max.
int Grow(std::vector<Slot*>& growers, int extra) {
  while (extra > 0 && !growers.empty()) {
    const int share = extra / int(growers.size());
    int remainder = extra % int(growers.size());
    int given = 0;
    std::vector<Slot*> still_growing;
    for (Slot* slot : growers) {
      const int want = share + (remainder > 0 ? 1 : 0);
      if (remainder > 0) --remainder;
      const int room = std::max(0, slot->main.max - slot->size);
      const int add = std::min(want, room);
      slot->size += add;
      given += add;
      if (slot->size < slot->main.max) still_growing.push_back(slot);
    }
    extra -= given;
    if (given == 0) break;
    growers.swap(still_growing);
  }
  return extra;
}

// Takes `missing` pixels from the slots in proportion to how far each may shrink.
void Shrink(std::vector<Slot>& slots, int missing) {
  int shrinkable = 0;
  for (const Slot& s : slots) shrinkable += s.size - s.main.min;
  if (shrinkable <= 0) return;
  const int take_total = std::min(missing, shrinkable);
  int taken = 0;
  for (Slot& s : slots) {
    const int room = s.size - s.main.min;
    const int take = int(int64_t(room) * take_total / shrinkable);
    s.size -= take;
    taken += take;
  }
  for (Slot& s : slots) {  // rounding leftovers
    if (taken >= take_total) break;
    if (s.size > s.main.min) {
      --s.size;
      ++taken;
    }
  }
}

}  // namespace

AXIS StringToAxis(const char* text, AXIS def) {
  if (text && std::strcmp(text, "x") == 0) return AXIS_X;
  if (text && std::strcmp(text, "y") == 0) return AXIS_Y;
  return def;
}

TBLayout::TBLayout(AXIS axis) : axis_(axis) {}

void TBLayout::SetAxis(AXIS axis) {
  if (axis == axis_) return;
  axis_ = axis;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBLayout::SetLayoutSize(LAYOUT_SIZE size) {
  if (size == size_) return;
  size_ = size;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBLayout::SetLayoutPosition(LAYOUT_POSITION position) {
  if (position == position_) return;
  position_ = position;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBLayout::SetLayoutDistribution(LAYOUT_DISTRIBUTION distribution) {
  if (distribution == distribution_) return;
  distribution_ = distribution;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBLayout::SetLayoutDistributionPosition(LAYOUT_DISTRIBUTION_POSITION position) {
  if (position == distribution_position_) return;
  distribution_position_ = position;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBLayout::SetLayoutOverflow(LAYOUT_OVERFLOW overflow) {
  if (overflow == overflow_) return;
  overflow_ = overflow;
  overflow_scroll_ = 0;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBLayout::SetSpacing(int spacing) {
  if (spacing == spacing_) return;
  spacing_ = spacing;
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

int TBLayout::GetSpacing() const {
  if (spacing_ == SPACING_DEFAULT) return TBGetDimensionConverter().DpToPx(tuning::kDefaultLayoutSpacingDp);
  return spacing_;
}

void TBLayout::SetOverflowScroll(int scroll) {
  const int clamped = std::clamp(scroll, 0, std::max(0, overflow_extent_));
  if (overflow_ != LAYOUT_OVERFLOW_SCROLL || clamped == overflow_scroll_) return;
  overflow_scroll_ = clamped;
  Invalidate();
}

void TBLayout::InvalidateLayout(INVALIDATE_LAYOUT il) {
  if (!in_layout_) layout_invalid_ = true;
  TBWidget::InvalidateLayout(il);
}

void TBLayout::ValidateLayoutNow() {
  if (layout_invalid_ && !in_layout_) LayoutChildren();
}

PreferredSize TBLayout::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  const int available_cross = axis_ == AXIS_X ? constraints.available_h : constraints.available_w;
  const SizeConstraints child_constraints = axis_ == AXIS_X
                                                ? SizeConstraints(SizeConstraints::NO_RESTRICTION, available_cross)
                                                : SizeConstraints(available_cross, SizeConstraints::NO_RESTRICTION);
  int count = 0;
  AxisSize main{0, 0, 0};
  AxisSize cross{0, 0, 0};
  for (TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    if (child->GetVisibility() == WIDGET_VISIBILITY_GONE) continue;
    const PreferredSize ps = child->GetPreferredSize(child_constraints);
    const AxisSize m = MainSize(ps, axis_);
    const AxisSize c = CrossSize(ps, axis_);
    main.min = overflow_ == LAYOUT_OVERFLOW_SCROLL ? std::max(main.min, m.min) : main.min + m.min;
    main.pref += m.pref;
    main.max = std::min(main.max + m.max, int(PreferredSize::MAX_SIZE));
    cross.min = std::max(cross.min, c.min);
    cross.pref = std::max(cross.pref, c.pref);
    cross.max = std::max(cross.max, c.max);
    ++count;
  }
  const int spacing_total = count > 1 ? GetSpacing() * (count - 1) : 0;
  if (overflow_ != LAYOUT_OVERFLOW_SCROLL) main.min = std::max(0, main.min + spacing_total);
  main.pref = std::max(0, main.pref + spacing_total);
  main.max = count ? std::clamp(main.max + spacing_total, main.pref, int(PreferredSize::MAX_SIZE))
                   : int(PreferredSize::MAX_SIZE);
  if (distribution_ != LAYOUT_DISTRIBUTION_PREFERRED || count == 0) main.max = PreferredSize::MAX_SIZE;

  PreferredSize ps;
  // Children kept at their preferred size across the axis give the layout
  // no reason to grow that way; otherwise it may fill whatever it is given.
  if (count == 0 || size_ != LAYOUT_SIZE_PREFERRED) cross.max = PreferredSize::MAX_SIZE;
  if (axis_ == AXIS_X) {
    ps.min_w = main.min;
    ps.pref_w = main.pref;
    ps.max_w = main.max;
    ps.min_h = cross.min;
    ps.pref_h = cross.pref;
    ps.max_h = cross.max;
  } else {
    ps.min_h = main.min;
    ps.pref_h = main.pref;
    ps.max_h = main.max;
    ps.min_w = cross.min;
    ps.pref_w = cross.pref;
    ps.max_w = cross.max;
  }
  return ps;
}

void TBLayout::LayoutChildren() {
  in_layout_ = true;
  layout_invalid_ = false;
  const TBRect pad = GetPaddingRect();
  const bool horizontal = axis_ == AXIS_X;
  const int main_start = horizontal ? pad.x : pad.y;
  const int main_extent = std::max(0, horizontal ? pad.w : pad.h);
  const int cross_start = horizontal ? pad.y : pad.x;
  const int cross_extent = std::max(0, horizontal ? pad.h : pad.w);
  const SizeConstraints child_constraints = horizontal ? SizeConstraints(SizeConstraints::NO_RESTRICTION, cross_extent)
                                                       : SizeConstraints(cross_extent, SizeConstraints::NO_RESTRICTION);

  std::vector<Slot> slots;
  for (TBWidget* child = GetFirstChild(); child; child = child->GetNext()) {
    if (child->GetVisibility() == WIDGET_VISIBILITY_GONE) continue;
    const PreferredSize ps = child->GetPreferredSize(child_constraints);
    const AxisSize main = MainSize(ps, axis_);
    slots.push_back({child, main, CrossSize(ps, axis_), main.pref});
  }
  const int spacing = GetSpacing();
  const int spacing_total = slots.size() > 1 ? spacing * int(slots.size() - 1) : 0;
  int used = spacing_total;
  for (const Slot& s : slots) used += s.size;

  int leftover = main_extent - used;
  if (leftover > 0) {
    std::vector<Slot*> growers;
    for (Slot& s : slots)
      if (distribution_ == LAYOUT_DISTRIBUTION_AVAILABLE ||
          (distribution_ == LAYOUT_DISTRIBUTION_GRAVITY && PullsBothWays(s.widget->GetGravity(), horizontal)))
        growers.push_back(&s);
    leftover = Grow(growers, leftover);
  } else if (leftover < 0 && overflow_ != LAYOUT_OVERFLOW_SCROLL) {
    Shrink(slots, -leftover);
  }
  used = spacing_total;
  for (const Slot& s : slots) used += s.size;
  leftover = std::max(0, main_extent - used);
  overflow_extent_ = std::max(0, used - main_extent);
  overflow_scroll_ = std::clamp(overflow_scroll_, 0, overflow_extent_);

  int pos = main_start;
  if (distribution_position_ == LAYOUT_DISTRIBUTION_POSITION_CENTER)
    pos += leftover / 2;
  else if (distribution_position_ == LAYOUT_DISTRIBUTION_POSITION_RIGHT_BOTTOM)
    pos += leftover;

  std::vector<std::pair<TBWidgetSafePointer, TBRect>> placements;
  for (const Slot& s : slots) {
    const WIDGET_GRAVITY gravity = s.widget->GetGravity();
    const bool fills =
        size_ == LAYOUT_SIZE_AVAILABLE || (size_ == LAYOUT_SIZE_GRAVITY && PullsBothWays(gravity, !horizontal));
    const int cross_size = std::min(fills ? std::min(cross_extent, s.cross.max) : s.cross.pref, cross_extent);
    int cross_pos = cross_start + (cross_extent - cross_size) / 2;
    const int start_bit = horizontal ? WIDGET_GRAVITY_TOP : WIDGET_GRAVITY_LEFT;
    const int end_bit = horizontal ? WIDGET_GRAVITY_BOTTOM : WIDGET_GRAVITY_RIGHT;
    if (position_ == LAYOUT_POSITION_LEFT_TOP ||
        (position_ == LAYOUT_POSITION_GRAVITY && (gravity & start_bit) && !(gravity & end_bit)))
      cross_pos = cross_start;
    else if (position_ == LAYOUT_POSITION_RIGHT_BOTTOM ||
             (position_ == LAYOUT_POSITION_GRAVITY && (gravity & end_bit) && !(gravity & start_bit)))
      cross_pos = cross_start + cross_extent - cross_size;
    const TBRect rect =
        horizontal ? TBRect(pos, cross_pos, s.size, cross_size) : TBRect(cross_pos, pos, cross_size, s.size);
    placements.emplace_back(TBWidgetSafePointer(s.widget), rect);
    pos += s.size + spacing;
  }
  // Children may delete widgets while resizing: place through safe pointers.
  for (auto& [child, rect] : placements)
    if (TBWidget* w = child.Get(); w && w->GetParent() == this) w->SetRect(rect);
  in_layout_ = false;
}

void TBLayout::OnInflate(const INFLATE_INFO& info) {
  if (const TBNode* node = info.node) {
    if (const TBNode* n = node->GetNode("axis")) SetAxis(StringToAxis(n->GetValue().GetString(), axis_));
    if (const TBNode* n = node->GetNode("size")) SetLayoutSize(ReadLayoutValue("size", *n, kSizes, size_));
    if (const TBNode* n = node->GetNode("position"))
      SetLayoutPosition(ReadLayoutValue("position", *n, kPositions, position_));
    if (const TBNode* n = node->GetNode("distribution"))
      SetLayoutDistribution(ReadLayoutValue("distribution", *n, kDistributions, distribution_));
    if (const TBNode* n = node->GetNode("distribution-position"))
      SetLayoutDistributionPosition(
          ReadLayoutValue("distribution-position", *n, kDistributionPositions, distribution_position_));
    if (const TBNode* n = node->GetNode("overflow"))
      SetLayoutOverflow(ReadLayoutValue("overflow", *n, kOverflows, overflow_));
    if (const TBNode* n = node->GetNode("spacing"))
      SetSpacing(TBGetDimensionConverter().GetPxFromValue(&n->GetValue(), GetSpacing()));
  }
  TBWidget::OnInflate(info);
}

void TBLayout::OnLayout() {
  if (!in_layout_) LayoutChildren();
}

void TBLayout::OnInflateChild(TBWidget*) {
  // Children are placed by the layout pass.
  InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
}

void TBLayout::OnResized(int, int) {
  layout_invalid_ = true;
  ValidateLayoutNow();
}

void TBLayout::OnProcess() { ValidateLayoutNow(); }

void TBLayout::OnPaintChildren(const PaintProps& paint_props) {
  ValidateLayoutNow();
  if (!g_renderer || !GetFirstChild()) return;
  if (overflow_extent_ <= 0) {
    TBWidget::OnPaintChildren(paint_props);
    return;
  }
  // Clip along the axis only: children may paint past the layout across it.
  constexpr int kFluff = 10000;
  const TBRect pad = GetPaddingRect();
  const TBRect axis_clip =
      axis_ == AXIS_X ? TBRect(pad.x, -kFluff, pad.w, 3 * kFluff) : TBRect(-kFluff, pad.y, 3 * kFluff, pad.h);
  const TBRect old_clip = g_renderer->SetClipRect(axis_clip, true);
  TBWidget::OnPaintChildren(paint_props);
  g_renderer->SetClipRect(old_clip, false);
}

bool TBLayout::OnEvent(const TBWidgetEvent& ev) {
  if (ev.type == EVENT_TYPE_WHEEL && overflow_ == LAYOUT_OVERFLOW_SCROLL && overflow_extent_ > 0) {
    const int step = TBGetDimensionConverter().DpToPx(tuning::kPixelsPerWheelStepDp);
    const int delta = axis_ == AXIS_X ? (ev.delta_x ? ev.delta_x : ev.delta_y) : ev.delta_y;
    const int old = overflow_scroll_;
    SetOverflowScroll(overflow_scroll_ + delta * step);
    return overflow_scroll_ != old;
  }
  return TBWidget::OnEvent(ev);
}

void TBLayout::GetChildTranslation(int& x, int& y) const {
  x = y = 0;
  if (overflow_ != LAYOUT_OVERFLOW_SCROLL) return;
  (axis_ == AXIS_X ? x : y) = -overflow_scroll_;
}

TB_WIDGET_FACTORY(TBLayout, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}

}  // namespace tb
