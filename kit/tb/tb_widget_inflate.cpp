// The standard layout properties every widget reads.
#include "tb_dimension.h"
#include "tb_language.h"
#include "tb_node.h"
#include "tb_skin.h"
#include "tb_value_group.h"
#include "tb_widget.h"
#include "tb_widgets_reader.h"

namespace tb {

namespace {

TBID IdFromValue(const TBValue& value) {
  if (value.IsInt()) return TBID(uint32_t(value.GetInt()));
  return TBID(value.GetString());
}

// "@key" names a language string.
const char* Translated(const char* text) {
  if (text && text[0] == '@' && text[1] && g_tb_lng) return g_tb_lng->GetString(TBID(text + 1), text + 1);
  return text;
}

void ReadLayoutParams(TBWidget* widget, const TBNode& lp_node) {
  const TBDimensionConverter& dim = TBGetDimensionConverter();
  LayoutParams lp = widget->GetLayoutParams() ? *widget->GetLayoutParams() : LayoutParams();
  auto read = [&](const char* key, int& out) {
    if (const TBNode* n = lp_node.GetNode(key)) out = dim.GetPxFromValue(&n->GetValue(), out);
  };
  if (const TBNode* w = lp_node.GetNode("width"))
    lp.SetWidth(dim.GetPxFromValue(&w->GetValue(), LayoutParams::UNSPECIFIED));
  if (const TBNode* h = lp_node.GetNode("height"))
    lp.SetHeight(dim.GetPxFromValue(&h->GetValue(), LayoutParams::UNSPECIFIED));
  read("min-width", lp.min_w);
  read("max-width", lp.max_w);
  read("pref-width", lp.pref_w);
  read("min-height", lp.min_h);
  read("max-height", lp.max_h);
  read("pref-height", lp.pref_h);
  widget->SetLayoutParams(lp);
}

}  // namespace

void TBWidget::OnInflate(const INFLATE_INFO& info) {
  const TBNode* node = info.node;
  if (!node) return;
  if (const TBNode* n = node->GetNode("id")) SetID(IdFromValue(n->GetValue()));
  if (const TBNode* n = node->GetNode("group-id")) SetGroupID(IdFromValue(n->GetValue()));
  if (const TBNode* n = node->GetNode("gravity")) SetGravity(StringToGravity(n->GetValue().GetString(), gravity_));
  if (const TBNode* n = node->GetNode("skin")) SetSkinBg(TBID(n->GetValue().GetString()));
  if (const TBNode* n = node->GetNode("visibility"))
    SetVisibility(StringToVisibility(n->GetValue().GetString(), visibility_));
  if (const TBNode* n = node->GetNode("state")) {
    const uint32_t state = StringToState(n->GetValue().GetString());
    for (uint32_t bit = 1; bit <= WIDGET_STATE_HOVERED; bit <<= 1)
      if (state & bit) SetState(WIDGET_STATE(bit), true);
  }
  if (const TBNode* n = node->GetNode("is-focusable")) SetIsFocusable(n->GetValue().GetInt() != 0);
  if (const TBNode* n = node->GetNode("autofocus")) SetAutoFocus(n->GetValue().GetInt() != 0);
  if (const TBNode* n = node->GetNode("want-long-click")) SetWantLongClick(n->GetValue().GetInt() != 0);
  if (const TBNode* n = node->GetNode("ignore-input")) SetIgnoreInput(n->GetValue().GetInt() != 0);
  if (const TBNode* n = node->GetNode("opacity")) SetOpacity(float(n->GetValue().GetFloat()));
  if (const TBNode* n = node->GetNode("data")) data = n->GetValue();
  if (const TBNode* n = node->GetNode("lp")) ReadLayoutParams(this, *n);
  if (const TBNode* n = node->GetNode("font")) {
    TBFontDescription desc = font_desc_;
    if (const TBNode* name = n->GetNode("name")) desc.SetID(TBID(name->GetValue().GetString()));
    if (const TBNode* size = n->GetNode("size"))
      desc.SetSize(TBGetDimensionConverter().GetPxFromValue(&size->GetValue(), desc.GetSize()));
    SetFontDescription(desc);
  }
  if (const TBNode* n = node->GetNode("text")) SetText(Translated(n->GetValue().GetString()));
  if (const TBNode* n = node->GetNode("value")) SetValue(n->GetValue().GetInt());
  if (const TBNode* n = node->GetNode("connection"); n && info.sync_type != TBValue::TYPE_NULL) {
    const TBID name(n->GetValue().GetString());
    if (uint32_t(name)) Connect(g_value_group.CreateValueIfNeeded(name, info.sync_type));
  }
}

}  // namespace tb
