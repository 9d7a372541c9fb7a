#include "tb_skin.h"

#include <cstring>

#include "tb_debug.h"
#include "tb_node.h"
#include "tb_renderer.h"
#include "tb_system.h"

namespace tb {

TBSkin* g_tb_skin = nullptr;

namespace {

// State looks in the order they are applied: a later one wins.
struct StateName { const char* name; uint32_t bit; };
constexpr StateName kStateNames[] = {
    {"hovered", 16}, {"focused", 2}, {"selected", 8}, {"pressed", 4}, {"disabled", 1},
};

bool ReadColor(const TBNode* node, TBColor& out) {
    return node && out.SetFromString(node->GetValue().GetString());
}

void ReadLook(const TBNode& node, TBSkinLook& look) {
    if (ReadColor(node.GetNode("background-color"), look.background_color))
        look.has_background_color = true;
    if (ReadColor(node.GetNode("text-color"), look.text_color))
        look.has_text_color = true;
    if (const TBNode* opacity = node.GetNode("opacity"))
        look.opacity = float(opacity->GetValue().GetFloat());
    if (const TBNode* bitmap = node.GetNode("bitmap"))
        look.bitmap = bitmap->GetValue().GetString();
    look.cut = node.GetValueInt("cut", look.cut);
}

int ReadDimension(const TBNode& node, const char* key, int def, const TBDimensionConverter& dim) {
    const TBNode* child = node.GetNode(key);
    return child ? dim.GetPxFromValue(&child->GetValue(), def) : def;
}

void ReadPadding(const TBNode& node, TBSkinElement& element, const TBDimensionConverter& dim) {
    const TBNode* padding = node.GetNode("padding");
    if (!padding)
        return;
    int values[4] = {0, 0, 0, 0};
    int count = 0;
    if (const TBValueArray* array = padding->GetValue().GetArray()) {
        for (int i = 0; i < array->GetLength() && i < 4; ++i)
            values[count++] = dim.GetPxFromValue(array->GetValue(i), 0);
    } else {
        values[count++] = dim.GetPxFromValue(&padding->GetValue(), 0);
    }
    // CSS order: top right bottom left.
    if (count == 1) values[1] = values[2] = values[3] = values[0];
    if (count == 2) { values[2] = values[0]; values[3] = values[1]; }
    if (count == 3) values[3] = values[1];
    element.padding_top = values[0];
    element.padding_right = values[1];
    element.padding_bottom = values[2];
    element.padding_left = values[3];
}

}  // namespace

const TBSkinLook& TBSkinElement::GetLook(uint32_t state) const {
    const TBSkinLook* result = &look;
    for (const auto& [mask, state_look] : state_looks)
        if (state & mask)
            result = &state_look;
    return *result;
}

bool TBSkinElement::HasState(uint32_t state) const {
    for (const auto& entry : state_looks)
        if (state & entry.first)
            return true;
    return false;
}

TBSkin::TBSkin() { dim_conv_.SetDstDPI(TBSystem::GetDPI()); }
TBSkin::~TBSkin() = default;

bool TBSkin::Load(const char* skin_file, const char* override_skin_file) {
    TBNode root;
    if (!root.ReadFile(skin_file)) {
        TBDebugOut("Skin: " + root.GetReadError() + "\n");
        if (!root.GetFirstChild())
            return false;
    }
    dim_conv_.SetDstDPI(TBSystem::GetDPI());
    elements_.clear();
    LoadNode(root);
    if (override_skin_file) {
        TBNode override_root;
        if (override_skin_file && override_root.ReadFile(override_skin_file))
            LoadNode(override_root);
    }
    return true;
}

bool TBSkin::LoadData(const char* text) {
    TBNode root;
    const bool ok = root.ReadData(text);
    dim_conv_.SetDstDPI(TBSystem::GetDPI());
    elements_.clear();
    LoadNode(root);
    return ok;
}

void TBSkin::LoadNode(const TBNode& root) {
    if (const TBNode* colors = root.GetNode("colors")) {
        for (const TBNode* c = colors->GetFirstChild(); c; c = c->GetNext()) {
            TBColor color;
            if (color.SetFromString(c->GetValue().GetString()) && g_color_manager)
                g_color_manager->Define(c->GetName(), color);
        }
    }
    const TBNode* elements = root.GetNode("elements");
    if (!elements)
        return;
    for (const TBNode* n = elements->GetFirstChild(); n; n = n->GetNext()) {
        TBSkinElement* element = AddElement(n->GetName());
        ReadLook(*n, element->look);
        ReadPadding(*n, *element, dim_conv_);
        element->min_width = ReadDimension(*n, "min-width", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
        element->min_height = ReadDimension(*n, "min-height", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
        element->max_width = ReadDimension(*n, "max-width", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
        element->max_height = ReadDimension(*n, "max-height", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
        element->pref_width = ReadDimension(*n, "pref-width", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
        element->pref_height = ReadDimension(*n, "pref-height", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
        for (const auto& state : kStateNames) {
            if (const TBNode* state_node = n->GetNode(state.name)) {
                TBSkinLook state_look = element->look;
                ReadLook(*state_node, state_look);
                element->state_looks.emplace_back(state.bit, state_look);
            }
        }
    }
}

TBSkinElement* TBSkin::GetSkinElement(const TBID& id) const {
    const auto it = elements_.find(uint32_t(id));
    return it == elements_.end() ? nullptr : it->second.get();
}

TBSkinElement* TBSkin::AddElement(const char* name) {
    auto element = std::make_unique<TBSkinElement>();
    element->id = TBID(name);
    element->name = name ? name : "";
    TBSkinElement* raw = element.get();
    elements_[uint32_t(element->id)] = std::move(element);
    return raw;
}

void TBSkin::PaintRectFill(const TBRect& rect, const TBColor& color) {
    if (g_renderer && !rect.IsEmpty())
        g_renderer->DrawRectFill(rect, color);
}

TBSkinElement* TBSkin::PaintSkin(const TBRect& rect, const TBID& id, uint32_t state) {
    return PaintSkin(rect, GetSkinElement(id), state);
}

TBSkinElement* TBSkin::PaintSkin(const TBRect& rect, TBSkinElement* element, uint32_t state) {
    if (!element)
        return nullptr;
    PaintLook(rect, element->GetLook(state));
    return element;
}

void TBSkin::PaintLook(const TBRect& rect, const TBSkinLook& look) {
    if (!look.has_background_color || !g_renderer)
        return;
    TBColor color = look.background_color;
    color.a = static_cast<uint8_t>(color.a * look.opacity);
    PaintRectFill(rect, color);
}

const TBDimensionConverter& TBGetDimensionConverter() {
    if (g_tb_skin)
        return *g_tb_skin->GetDimensionConverter();
    static TBDimensionConverter* fallback = new TBDimensionConverter();
    fallback->SetDstDPI(TBSystem::GetDPI());
    return *fallback;
}

}  // namespace tb
