// Invalidation, process passes and painting of the widget tree.
#include <algorithm>

#include "tb_debug.h"
#include "tb_paint_occlusion.h"
#include "tb_renderer.h"
#include "tb_skin.h"
#include "tb_system.h"
#include "tb_widget.h"

namespace tb {

namespace {

// How far past the widget's rectangle a skin element and its overlays may paint.
int SkinReach(const TBSkinElement& element, uint32_t state, int depth) {
  int reach = std::max(element.GetLook(state).expand, 0);
  if (depth >= 4 || !g_tb_skin) return reach;
  for (const TBSkinOverlay& overlay : element.overlays)
    if (const TBSkinElement* part = g_tb_skin->GetSkinElement(overlay.element_id))
      reach = std::max(reach, SkinReach(*part, state, depth + 1));
  return reach;
}

}  // namespace

void TBWidget::Invalidate() {
  if (hold_invalidation_ || (visibility_ != WIDGET_VISIBILITY_VISIBLE && !is_dying_)) return;
  for (TBWidget* w = this; w; w = w->parent_) w->OnInvalid();
}

void TBWidget::InvalidateStates() {
  update_widget_states_ = true;
  Invalidate();
}

void TBWidget::InvokeProcessStates(bool force_update) {
  if (!update_widget_states_ && !force_update) return;
  update_widget_states_ = false;
  TBWidgetSafePointer self(this);
  OnProcessStates();
  if (!self.Get()) return;
  for (const auto& child : SnapshotChildren()) {
    if (child.Get() && child.Get()->parent_ == this) child.Get()->InvokeProcessStates(true);
    if (!self.Get()) return;
  }
}

void TBWidget::InvokeProcess() {
  TBWidgetSafePointer self(this);
  OnProcess();
  if (!self.Get()) return;
  for (const auto& child : SnapshotChildren()) {
    if (child.Get() && child.Get()->parent_ == this) child.Get()->InvokeProcess();
    if (!self.Get()) return;
  }
  OnProcessAfterChildren();
  // The root lays out what the pass changed, so the next paint sees it.
  if (self.Get() && !parent_) ValidateLayout();
}

void TBWidget::InvokePaint(const PaintProps& parent_paint_props) {
  if (!parent_) {
    TBWidgetSafePointer self(this);
    ValidateLayout();
    if (!self.Get()) return;
    if (parent_paint_props.skip_covered && !parent_paint_props.occlusion) {
      // Taken after the layout, so the rectangles are the ones painted.
      const TBPaintOcclusion occlusion(*this);
      PaintProps with_occlusion = parent_paint_props;
      with_occlusion.occlusion = &occlusion;
      InvokePaint(with_occlusion);
      return;
    }
  }
  if (visibility_ != WIDGET_VISIBILITY_VISIBLE || !g_renderer) return;
  const float old_opacity = g_renderer->GetOpacity();
  const float opacity = old_opacity * opacity_;
  if (opacity <= 0.0f) return;

  g_renderer->Translate(rect_.x, rect_.y);
  g_renderer->SetOpacity(opacity);

  PaintProps paint_props = parent_paint_props;
  const TBRect local_rect(0, 0, rect_.w, rect_.h);
  if (TBSkinElement* element = GetSkinBgElement()) {
    const uint32_t state = GetAutoState();
    const TBSkinLook& look = element->GetLook(state);
    if (look.has_text_color) paint_props.text_color = look.text_color;
    PaintUncovered(local_rect.Expand(SkinReach(*element, state, 0)), paint_props,
                   [&] { g_tb_skin->PaintSkin(local_rect, element, state); });
  }

  OnPaint(paint_props);
  OnPaintChildren(paint_props);

  if (g_tb_debug.settings[TBDebugInfo::LAYOUT_BOUNDS]) {
    const bool recent = debug_time_stamp > 0 && TBSystem::GetTimeMS() - debug_time_stamp < 2000;
    g_renderer->DrawRect(local_rect, recent ? TBColor(255, 64, 64, 255) : TBColor(255, 255, 255, 40));
  }

  g_renderer->SetOpacity(old_opacity);
  g_renderer->Translate(-rect_.x, -rect_.y);
}

void TBWidget::PaintUncovered(const TBRect& local_rect, const PaintProps& paint_props,
                              const std::function<void()>& paint) {
  if (!paint_props.occlusion) {
    paint();
    return;
  }
  // Nothing reaches past the clip: the parts beside it need no pieces.
  const TBRect reach = local_rect.Clip(g_renderer->GetClipRect());
  int root_x = 0, root_y = 0;
  ConvertToRoot(root_x, root_y);
  const TBRect in_root = reach.Offset(root_x, root_y);
  const std::vector<TBRect> parts = paint_props.occlusion->Uncovered(*this, in_root);
  if (parts.size() == 1 && parts.front() == in_root) {
    paint();
    return;
  }
  for (const TBRect& part : parts) {
    const TBRect old_clip = g_renderer->SetClipRect(part.Offset(-root_x, -root_y), true);
    paint();
    g_renderer->SetClipRect(old_clip, false);
  }
}

void TBWidget::OnPaintChildren(const PaintProps& paint_props) {
  if (!first_child_) return;
  int tx, ty;
  GetChildTranslation(tx, ty);
  g_renderer->Translate(tx, ty);
  for (TBWidget* child = first_child_; child; child = child->next_) child->InvokePaint(paint_props);
  g_renderer->Translate(-tx, -ty);
}

}  // namespace tb
