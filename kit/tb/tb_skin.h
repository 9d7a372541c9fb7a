// Skin: named looks (elements) that widgets paint as their background.
//
// File format (node text):
//   elements
//       ElementName
//           background-color #rrggbb   (or a colour name)
//           text-color #fff
//           padding 4 | padding 2 4 | padding 1 2 3 4   (top right bottom left, dp)
//           min-width, min-height, max-width, max-height, pref-width, pref-height (dp)
//           opacity 0.5
//           pressed | selected | disabled | hovered | focused   (state looks, same keys)
//   colors
//       Name #rrggbbaa     (each Define()d in g_color_manager)
// Widgets store element ids and look them up at paint time, so a skin can be
// reloaded while widgets exist. Unknown ids and "none" paint nothing.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tb_color.h"
#include "tb_dimension.h"
#include "tb_geometry.h"
#include "tb_id.h"

namespace tb {

class TBNode;
constexpr int SKIN_VALUE_NOT_SPECIFIED = -1;

// What an element looks like in one state.
struct TBSkinLook {
    bool has_background_color = false;
    TBColor background_color;
    bool has_text_color = false;
    TBColor text_color;
    float opacity = 1.0f;
    std::string bitmap;  // nine-slice image file (painted by a skin that supports bitmaps)
    int cut = 0;         // nine-slice border in image pixels
};

class TBSkinElement {
public:
    TBID id;
    std::string name;
    // Writable at run time; a reload resets them.
    int padding_left = 0, padding_top = 0, padding_right = 0, padding_bottom = 0;
    int min_width = SKIN_VALUE_NOT_SPECIFIED, min_height = SKIN_VALUE_NOT_SPECIFIED;
    int max_width = SKIN_VALUE_NOT_SPECIFIED, max_height = SKIN_VALUE_NOT_SPECIFIED;
    int pref_width = SKIN_VALUE_NOT_SPECIFIED, pref_height = SKIN_VALUE_NOT_SPECIFIED;

    TBSkinLook look;
    // Looks for widget states (bit masks of WIDGET_STATE); later entries win.
    std::vector<std::pair<uint32_t, TBSkinLook>> state_looks;

    // The look for `state`: the base look with every matching state look applied.
    const TBSkinLook& GetLook(uint32_t state) const;
    bool HasState(uint32_t state) const;
};

class TBSkin {
public:
    TBSkin();
    virtual ~TBSkin();

    // Replaces all elements with those of the file (and the override file,
    // whose elements replace same-named ones); defines its colours. The
    // dimension conversion follows TBSystem::GetDPI().
    virtual bool Load(const char* skin_file, const char* override_skin_file = nullptr);
    // The same from node text (tests, embedded skins).
    bool LoadData(const char* text);

    TBSkinElement* GetSkinElement(const TBID& id) const;
    // Adds or replaces an element (code-built skins, tests).
    TBSkinElement* AddElement(const char* name);

    const TBDimensionConverter* GetDimensionConverter() const { return &dim_conv_; }
    TBDimensionConverter* GetDimensionConverter() { return &dim_conv_; }

    void SetDefaultTextColor(const TBColor& color) { default_text_color_ = color; }
    const TBColor& GetDefaultTextColor() const { return default_text_color_; }

    // Fills with the colour through g_renderer (no-op without renderer).
    void PaintRectFill(const TBRect& rect, const TBColor& color);
    // Paints element `id` for `state`; returns it, or null when unknown.
    TBSkinElement* PaintSkin(const TBRect& rect, const TBID& id, uint32_t state);
    TBSkinElement* PaintSkin(const TBRect& rect, TBSkinElement* element, uint32_t state);

protected:
    // Draws one look; bitmap-capable skins override it.
    virtual void PaintLook(const TBRect& rect, const TBSkinLook& look);
    void LoadNode(const TBNode& root);

private:
    std::map<uint32_t, std::unique_ptr<TBSkinElement>> elements_;
    TBDimensionConverter dim_conv_;
    TBColor default_text_color_{255, 255, 255};
};

// Null until tb_core_init.
extern TBSkin* g_tb_skin;

// The skin's converter, or one that follows TBSystem::GetDPI() when no skin exists yet.
const TBDimensionConverter& TBGetDimensionConverter();

}  // namespace tb
