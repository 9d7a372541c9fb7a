// Sizes and placement: gravity on resize, placement of inflated children,
// cached preferred sizes and the lazy layout pass.
#include <algorithm>

#include "tb_skin.h"
#include "tb_widget.h"

namespace tb {

void TBWidget::OnResized(int old_w, int old_h) {
  const int dw = rect_.w - old_w;
  const int dh = rect_.h - old_h;
  for (const auto& safe_child : SnapshotChildren()) {
    TBWidget* child = safe_child.Get();
    if (child && child->parent_ == this && child->visibility_ != WIDGET_VISIBILITY_GONE) {
      TBRect r = child->rect_;
      const int g = child->gravity_;
      if ((g & WIDGET_GRAVITY_LEFT) && (g & WIDGET_GRAVITY_RIGHT))
        r.w += dw;
      else if (g & WIDGET_GRAVITY_RIGHT)
        r.x += dw;
      else if (!(g & WIDGET_GRAVITY_LEFT))
        r.x += dw / 2;  // centred stays centred
      if ((g & WIDGET_GRAVITY_TOP) && (g & WIDGET_GRAVITY_BOTTOM))
        r.h += dh;
      else if (g & WIDGET_GRAVITY_BOTTOM)
        r.y += dh;
      else if (!(g & WIDGET_GRAVITY_TOP))
        r.y += dh / 2;
      child->SetRect(r);
    }
  }
}

void TBWidget::OnInflateChild(TBWidget* child) {
  if (!child || child->visibility_ == WIDGET_VISIBILITY_GONE) return;
  const TBRect pad = GetPaddingRect();
  const PreferredSize ps = child->GetPreferredSize(SizeConstraints(pad.w, pad.h));
  // Not clamped to the padding: a parent inflated before it has a size
  // grows later, and gravity then keeps the child at its edge.
  child->SetRect(PlaceByGravity(pad, ps.pref_w, ps.pref_h, child->gravity_));
}

TBRect PlaceByGravity(const TBRect& area, int w, int h, WIDGET_GRAVITY gravity) {
  const int g = gravity;
  if ((g & WIDGET_GRAVITY_LEFT_RIGHT) == WIDGET_GRAVITY_LEFT_RIGHT) w = area.w;
  if ((g & WIDGET_GRAVITY_TOP_BOTTOM) == WIDGET_GRAVITY_TOP_BOTTOM) h = area.h;
  int x = area.x + (area.w - w) / 2;
  int y = area.y + (area.h - h) / 2;
  if (g & WIDGET_GRAVITY_LEFT)
    x = area.x;
  else if (g & WIDGET_GRAVITY_RIGHT)
    x = area.x + area.w - w;
  if (g & WIDGET_GRAVITY_TOP)
    y = area.y;
  else if (g & WIDGET_GRAVITY_BOTTOM)
    y = area.y + area.h - h;
  return TBRect(x, y, w, h);
}

PreferredSize TBWidget::GetPreferredSize(const SizeConstraints& constraints) {
  // Sizes depend on skin paddings and fonts: a skin load makes them stale.
  const uint32_t skin_generation = TBSkin::GetGeneration();
  if (preferred_size_valid_ && constraints == cached_constraints_ && cached_skin_generation_ == skin_generation)
    return cached_preferred_size_;
  PreferredSize ps = OnCalculatePreferredSize(constraints);
  if (const LayoutParams* lp = layout_params_.get()) {
    if (lp->min_w != LayoutParams::UNSPECIFIED) ps.min_w = lp->min_w;
    if (lp->min_h != LayoutParams::UNSPECIFIED) ps.min_h = lp->min_h;
    if (lp->max_w != LayoutParams::UNSPECIFIED) ps.max_w = lp->max_w;
    if (lp->max_h != LayoutParams::UNSPECIFIED) ps.max_h = lp->max_h;
    if (lp->pref_w != LayoutParams::UNSPECIFIED) ps.pref_w = lp->pref_w;
    if (lp->pref_h != LayoutParams::UNSPECIFIED) ps.pref_h = lp->pref_h;
  }
  ps.max_w = std::max(ps.max_w, ps.min_w);
  ps.max_h = std::max(ps.max_h, ps.min_h);
  ps.pref_w = std::clamp(ps.pref_w, ps.min_w, ps.max_w);
  ps.pref_h = std::clamp(ps.pref_h, ps.min_h, ps.max_h);
  cached_constraints_ = constraints;
  cached_skin_generation_ = skin_generation;
  cached_preferred_size_ = ps;
  preferred_size_valid_ = true;
  return ps;
}

PreferredSize TBWidget::OnCalculatePreferredSize(const SizeConstraints& constraints) {
  const TBSkinElement* e = GetSkinBgElement();
  const int pad_h = e ? e->padding_left + e->padding_right : 0;
  const int pad_v = e ? e->padding_top + e->padding_bottom : 0;
  PreferredSize ps = OnCalculatePreferredContentSize(constraints.ConstrainByPadding(pad_h, pad_v));
  ps.min_w += pad_h;
  ps.pref_w += pad_h;
  ps.min_h += pad_v;
  ps.pref_h += pad_v;
  if (ps.max_w != PreferredSize::MAX_SIZE) ps.max_w += pad_h;
  if (ps.max_h != PreferredSize::MAX_SIZE) ps.max_h += pad_v;
  if (e) {
    if (e->min_width != SKIN_VALUE_NOT_SPECIFIED) ps.min_w = std::max(ps.min_w, e->min_width);
    if (e->min_height != SKIN_VALUE_NOT_SPECIFIED) ps.min_h = std::max(ps.min_h, e->min_height);
    if (e->pref_width != SKIN_VALUE_NOT_SPECIFIED) ps.pref_w = e->pref_width;
    if (e->pref_height != SKIN_VALUE_NOT_SPECIFIED) ps.pref_h = e->pref_height;
    if (e->max_width != SKIN_VALUE_NOT_SPECIFIED) ps.max_w = e->max_width;
    if (e->max_height != SKIN_VALUE_NOT_SPECIFIED) ps.max_h = e->max_height;
  }
  ps.max_w = std::max(ps.max_w, ps.pref_w);
  ps.max_h = std::max(ps.max_h, ps.pref_h);
  return ps;
}

PreferredSize TBWidget::OnCalculatePreferredContentSize(const SizeConstraints& constraints) {
  PreferredSize ps;
  for (TBWidget* child = first_child_; child; child = child->next_) {
    if (child->visibility_ == WIDGET_VISIBILITY_GONE) continue;
    const PreferredSize cps = child->GetPreferredSize(constraints);
    ps.min_w = std::max(ps.min_w, cps.min_w);
    ps.min_h = std::max(ps.min_h, cps.min_h);
    ps.pref_w = std::max(ps.pref_w, cps.pref_w);
    ps.pref_h = std::max(ps.pref_h, cps.pref_h);
  }
  return ps;
}

void TBWidget::SetLayoutParams(const LayoutParams& lp) {
  layout_params_ = std::make_unique<LayoutParams>(lp);
  InvalidateLayout(INVALIDATE_LAYOUT_RECURSIVE);
}

void TBWidget::InvalidateLayout(INVALIDATE_LAYOUT il) {
  preferred_size_valid_ = false;
  MarkLayoutInvalid();
  Invalidate();
  if (il == INVALIDATE_LAYOUT_RECURSIVE && parent_) parent_->InvalidateLayout(il);
}

void TBWidget::MarkLayoutInvalid() {
  layout_invalid_ = true;
  // An ancestor already marked has all of its own ancestors marked too.
  for (TBWidget* w = parent_; w && !w->descendant_layout_invalid_; w = w->parent_) w->descendant_layout_invalid_ = true;
}

void TBWidget::ValidateLayout() {
  // Layouts that keep invalidating themselves must not hang the frame.
  constexpr int kMaxPasses = 8;
  TBWidgetSafePointer self(this);
  for (int pass = 0; pass < kMaxPasses && (layout_invalid_ || descendant_layout_invalid_); ++pass) {
    if (layout_invalid_) {
      layout_invalid_ = false;
      OnLayout();
      if (!self.Get()) return;
    }
    if (descendant_layout_invalid_) {
      descendant_layout_invalid_ = false;
      ValidateChildLayouts();
      if (!self.Get()) return;
    }
  }
}

void TBWidget::ValidateChildLayouts() {
  TBWidgetSafePointer self(this);
  for (const auto& safe_child : SnapshotChildren()) {
    TBWidget* child = safe_child.Get();
    if (child && child->parent_ == this && (child->layout_invalid_ || child->descendant_layout_invalid_))
      child->ValidateLayout();
    if (!self.Get()) return;
  }
}

void TBWidget::InvokeSkinChanged() {
  TBWidgetSafePointer self(this);
  {
    // One repaint request for the whole walk instead of one per widget.
    const bool was_holding = hold_invalidation_;
    hold_invalidation_ = true;
    NotifySkinChanged();
    hold_invalidation_ = was_holding;
  }
  if (self.Get()) Invalidate();
}

void TBWidget::NotifySkinChanged() {
  TBWidgetSafePointer self(this);
  OnSkinChanged();
  if (!self.Get()) return;
  InvalidateLayout(INVALIDATE_LAYOUT_TARGET_ONLY);
  for (const auto& safe_child : SnapshotChildren()) {
    if (TBWidget* child = safe_child.Get(); child && child->parent_ == this) child->NotifySkinChanged();
    if (!self.Get()) return;
  }
}

}  // namespace tb
