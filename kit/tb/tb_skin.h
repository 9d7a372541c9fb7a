// Skin: named looks (elements) that widgets paint as their background.
//
// File format (node text, dimensions in dp):
//   elements
//       ElementName
//           background-color #rrggbb   (or a colour name)
//           text-color #fff
//           bitmap frame.png           (relative to the skin file; "frame@2x.png" used at >= 144 DPI)
//           cut 6                      (nine-slice border in pixels of the 1x image)
//           type Image                 (bitmap at its own size instead of stretched; align left|center|right)
//           bitmap-color Accent        (tint multiplied with the bitmap)
//           expand 4                   (paint outside the rect, e.g. for shadows)
//           paint-height 4 | paint-width 4   (paint only a centred band, e.g. a slider groove)
//           padding 4 | padding 2 4 | padding 1 2 3 4   (top right bottom left)
//           min-width, min-height, max-width, max-height, pref-width, pref-height
//           opacity 0.5
//           pressed | selected | disabled | hovered | focused   (state looks, same keys;
//               nest one in another for a combination, e.g. selected > hovered)
//           overlays
//               OtherElement selected  (painted on top, inset by its padding, when
//                                       the widget has all the listed states)
//   colors
//       Name #rrggbbaa     (each Define()d in g_color_manager)
// A reload updates elements in place, so TBSkinElement pointers stay valid for
// the skin's life. Unknown ids and "none" paint nothing.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tb_color.h"
#include "tb_dimension.h"
#include "tb_geometry.h"
#include "tb_id.h"
#include "tb_image.h"

namespace tb {

class TBNode;
constexpr int SKIN_VALUE_NOT_SPECIFIED = -1;

enum class TBSkinImageFit {
  STRETCH_BOX,  // nine-slice over the whole rect
  IMAGE,        // at its own size (scaled down to fit), aligned in the rect
};

enum class TBSkinAlign { LEFT, CENTER, RIGHT };

// What an element looks like in one state.
struct TBSkinLook {
  bool has_background_color = false;
  TBColor background_color;
  bool has_text_color = false;
  TBColor text_color;
  float opacity = 1.0f;
  std::string bitmap;                          // file name as written in the skin
  TBImage image;                               // the file chosen for the skin's DPI; empty when missing
  int cut = 0;                                 // nine-slice border in pixels of the 1x image (dp)
  int expand = 0;                              // px painted outside the rect on every side
  int paint_width = SKIN_VALUE_NOT_SPECIFIED;  // px of a centred band, or the whole rect
  int paint_height = SKIN_VALUE_NOT_SPECIFIED;
  bool has_bitmap_color = false;
  TBColor bitmap_color{255, 255, 255};
  TBSkinImageFit fit = TBSkinImageFit::STRETCH_BOX;
  TBSkinAlign align = TBSkinAlign::CENTER;
};

// An element painted on top of another when the widget has `required_state`.
struct TBSkinOverlay {
  TBID element_id;
  uint32_t required_state = 0;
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
  // Looks for combinations of WIDGET_STATE bits.
  std::vector<std::pair<uint32_t, TBSkinLook>> state_looks;
  std::vector<TBSkinOverlay> overlays;

  // The look for `state`. Among the state looks whose bits the state has,
  // the one holding the strongest bit wins (disabled, then pressed, selected,
  // hovered, focused); among those, the one with more bits.
  const TBSkinLook& GetLook(uint32_t state) const;
  bool HasState(uint32_t state) const;
  // Back to an element with no looks or sizes (id and name stay).
  void Reset();
};

// Told after every skin load (widgets relayout and repaint through it).
class TBSkinListener {
 public:
  virtual ~TBSkinListener() = default;
  virtual void OnSkinChanged() = 0;
};

class TBSkin {
 public:
  TBSkin();
  virtual ~TBSkin();

  // Replaces the elements with those of the file (and the override file,
  // whose elements replace same-named ones); defines its colours. The
  // dimension conversion follows TBSystem::GetDPI(). False when the file
  // cannot be read (the previous elements then stay).
  virtual bool Load(const char* skin_file, const char* override_skin_file = nullptr);
  // The same from node text; bitmaps are looked up in `image_folder`
  // (relative to TBSystem::GetRoot() unless absolute). False on bad text,
  // whose readable part is still loaded.
  bool LoadData(const char* text, const char* image_folder = nullptr);

  // Process-wide counter, incremented by every Load/LoadData.
  static uint32_t GetGeneration();
  void AddListener(TBSkinListener* listener);
  void RemoveListener(TBSkinListener* listener);

  // Null for ids the current skin does not define (and for "none").
  TBSkinElement* GetSkinElement(const TBID& id) const;
  // The current elements in name order.
  std::vector<const TBSkinElement*> GetElements() const;
  // Adds an element, or clears the one of that name (code-built skins, tests).
  TBSkinElement* AddElement(const char* name);

  const TBDimensionConverter* GetDimensionConverter() const { return &dim_conv_; }
  TBDimensionConverter* GetDimensionConverter() { return &dim_conv_; }

  void SetDefaultTextColor(const TBColor& color) { default_text_color_ = color; }
  const TBColor& GetDefaultTextColor() const { return default_text_color_; }

  // Fills with the colour through g_renderer (no-op without renderer).
  void PaintRectFill(const TBRect& rect, const TBColor& color);
  // Paints element `id` for `state` with its overlays; returns it, or null when unknown.
  TBSkinElement* PaintSkin(const TBRect& rect, const TBID& id, uint32_t state);
  TBSkinElement* PaintSkin(const TBRect& rect, TBSkinElement* element, uint32_t state);

 protected:
  // Draws one look: background colour, then the bitmap.
  virtual void PaintLook(const TBRect& rect, const TBSkinLook& look);

 private:
  // Reads elements and colours; `image_folder` ends in "/" or is empty.
  void LoadNode(const TBNode& root, const std::string& image_folder);
  void ReadElement(const TBNode& node, TBSkinElement& element, const std::string& image_folder);
  void ReadLook(const TBNode& node, TBSkinLook& look, const std::string& element_name, const std::string& image_folder);
  void ReadStateLooks(const TBNode& node, uint32_t parent_mask, const TBSkinLook& parent_look, TBSkinElement& element,
                      const std::string& image_folder);
  void BeginLoad();
  // Bumps the generation and tells the listeners.
  void OnLoaded();
  void PaintElement(const TBRect& rect, const TBSkinElement& element, uint32_t state, int depth);
  void PaintBitmap(const TBRect& rect, const TBSkinLook& look);

  // Every element ever made, kept for the skin's life; `active_` holds the
  // ids the current skin defines.
  std::map<uint32_t, std::unique_ptr<TBSkinElement>> elements_;
  std::map<uint32_t, TBSkinElement*> active_;
  std::vector<TBSkinListener*> listeners_;
  TBDimensionConverter dim_conv_;
  TBColor default_text_color_{255, 255, 255};
};

// Null until tb_core_init.
extern TBSkin* g_tb_skin;

// The skin's converter, or one that follows TBSystem::GetDPI() when no skin exists yet.
const TBDimensionConverter& TBGetDimensionConverter();

}  // namespace tb
