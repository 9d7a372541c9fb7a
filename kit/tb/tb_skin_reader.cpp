// Reading skin node text into elements, looks and colours.
#include <cstring>
#include <sstream>

#include "tb_debug.h"
#include "tb_node.h"
#include "tb_skin.h"
#include "tb_widget_types.h"

namespace tb {

namespace {

struct StateName {
  const char* name;
  uint32_t bit;
};
constexpr StateName kStateNames[] = {
    {"disabled", WIDGET_STATE_DISABLED}, {"pressed", WIDGET_STATE_PRESSED}, {"selected", WIDGET_STATE_SELECTED},
    {"hovered", WIDGET_STATE_HOVERED},   {"focused", WIDGET_STATE_FOCUSED},
};

uint32_t StateBit(const char* name) {
  for (const auto& state : kStateNames)
    if (std::strcmp(state.name, name) == 0) return state.bit;
  return 0;
}

void Report(const std::string& element_name, const std::string& problem) {
  TBDebugOut("Skin: " + element_name + ": " + problem + "\n");
}

bool ReadColor(const TBNode& node, const char* key, TBColor& out, const std::string& element_name) {
  const TBNode* child = node.GetNode(key);
  if (!child) return false;
  const char* text = child->GetValue().GetString();
  if (out.SetFromString(text)) return true;
  Report(element_name, std::string("unknown colour \"") + (text ? text : "") + "\" for " + key);
  return false;
}

int ReadDimension(const TBNode& node, const char* key, int def, const TBDimensionConverter& dim) {
  const TBNode* child = node.GetNode(key);
  return child ? dim.GetPxFromValue(&child->GetValue(), def) : def;
}

void ReadPadding(const TBNode& node, TBSkinElement& element, const TBDimensionConverter& dim) {
  const TBNode* padding = node.GetNode("padding");
  if (!padding) return;
  int values[4] = {0, 0, 0, 0};
  int count = 0;
  if (const TBValueArray* array = padding->GetValue().GetArray()) {
    for (int i = 0; i < array->GetLength() && i < 4; ++i) values[count++] = dim.GetPxFromValue(array->GetValue(i), 0);
  } else {
    values[count++] = dim.GetPxFromValue(&padding->GetValue(), 0);
  }
  // CSS order: top right bottom left.
  if (count == 1) values[1] = values[2] = values[3] = values[0];
  if (count == 2) {
    values[2] = values[0];
    values[3] = values[1];
  }
  if (count == 3) values[3] = values[1];
  element.padding_top = values[0];
  element.padding_right = values[1];
  element.padding_bottom = values[2];
  element.padding_left = values[3];
}

// "selected hovered" or "selected,hovered" as state bits; unknown words reported.
uint32_t ReadStateList(const char* text, const std::string& element_name) {
  uint32_t mask = 0;
  std::string words = text ? text : "";
  for (char& c : words)
    if (c == ',') c = ' ';
  std::istringstream stream(words);
  std::string word;
  while (stream >> word) {
    if (const uint32_t bit = StateBit(word.c_str()))
      mask |= bit;
    else
      Report(element_name, "unknown state \"" + word + "\"");
  }
  return mask;
}

}  // namespace

void TBSkin::LoadNode(const TBNode& root, const std::string& image_folder) {
  if (const TBNode* colors = root.GetNode("colors")) {
    for (const TBNode* c = colors->GetFirstChild(); c; c = c->GetNext()) {
      TBColor color;
      const char* text = c->GetValue().GetString();
      if (!color.SetFromString(text))
        Report("colors", std::string("unknown colour \"") + (text ? text : "") + "\" for " + c->GetName());
      else if (g_color_manager)
        g_color_manager->Define(c->GetName(), color);
    }
  }
  const TBNode* elements = root.GetNode("elements");
  if (!elements) return;
  for (const TBNode* n = elements->GetFirstChild(); n; n = n->GetNext())
    ReadElement(*n, *AddElement(n->GetName()), image_folder);
}

void TBSkin::ReadElement(const TBNode& node, TBSkinElement& element, const std::string& image_folder) {
  ReadLook(node, element.look, element.name, image_folder);
  ReadPadding(node, element, dim_conv_);
  element.min_width = ReadDimension(node, "min-width", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
  element.min_height = ReadDimension(node, "min-height", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
  element.max_width = ReadDimension(node, "max-width", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
  element.max_height = ReadDimension(node, "max-height", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
  element.pref_width = ReadDimension(node, "pref-width", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
  element.pref_height = ReadDimension(node, "pref-height", SKIN_VALUE_NOT_SPECIFIED, dim_conv_);
  ReadStateLooks(node, 0, element.look, element, image_folder);
  if (const TBNode* overlays = node.GetNode("overlays")) {
    for (const TBNode* o = overlays->GetFirstChild(); o; o = o->GetNext())
      element.overlays.push_back({TBID(o->GetName()), ReadStateList(o->GetValue().GetString(), element.name)});
  }
}

void TBSkin::ReadStateLooks(const TBNode& node, uint32_t parent_mask, const TBSkinLook& parent_look,
                            TBSkinElement& element, const std::string& image_folder) {
  for (const TBNode* child = node.GetFirstChild(); child; child = child->GetNext()) {
    const uint32_t bit = StateBit(child->GetName());
    if (!bit) continue;
    TBSkinLook look = parent_look;
    ReadLook(*child, look, element.name + ">" + child->GetName(), image_folder);
    element.state_looks.emplace_back(parent_mask | bit, look);
    ReadStateLooks(*child, parent_mask | bit, look, element, image_folder);
  }
}

void TBSkin::ReadLook(const TBNode& node, TBSkinLook& look, const std::string& element_name,
                      const std::string& image_folder) {
  if (ReadColor(node, "background-color", look.background_color, element_name)) look.has_background_color = true;
  if (ReadColor(node, "text-color", look.text_color, element_name)) look.has_text_color = true;
  if (ReadColor(node, "bitmap-color", look.bitmap_color, element_name)) look.has_bitmap_color = true;
  if (const TBNode* opacity = node.GetNode("opacity")) look.opacity = float(opacity->GetValue().GetFloat());
  look.cut = node.GetValueInt("cut", look.cut);
  look.expand = ReadDimension(node, "expand", look.expand, dim_conv_);
  look.paint_width = ReadDimension(node, "paint-width", look.paint_width, dim_conv_);
  look.paint_height = ReadDimension(node, "paint-height", look.paint_height, dim_conv_);
  if (const TBNode* type = node.GetNode("type")) {
    const std::string text = type->GetValue().GetString();
    if (text == "Image")
      look.fit = TBSkinImageFit::IMAGE;
    else if (text == "StretchBox")
      look.fit = TBSkinImageFit::STRETCH_BOX;
    else
      Report(element_name, "unknown type \"" + text + "\"");
  }
  if (const TBNode* align = node.GetNode("align")) {
    const std::string text = align->GetValue().GetString();
    look.align = text == "left" ? TBSkinAlign::LEFT : text == "right" ? TBSkinAlign::RIGHT : TBSkinAlign::CENTER;
  }
  if (const TBNode* bitmap = node.GetNode("bitmap")) {
    look.bitmap = bitmap->GetValue().GetString();
    look.image = TBImage();
    if (!look.bitmap.empty() && look.bitmap != "none") {
      const std::string path = look.bitmap.front() == '/' ? look.bitmap : image_folder + look.bitmap;
      look.image = TBImage::Load(path.c_str(), dim_conv_.GetDstDPI());
    }
  }
}

}  // namespace tb
