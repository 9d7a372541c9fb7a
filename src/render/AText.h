#pragma once
// A one-line UTF-8 label facing the screen at an anchor point: one textured quad per
// visible glyph, cut from its font's shared atlas. Built once, in the constructor.
#include <string>

#include "render/ATriangles.h"

class AFont;

class AText : public ATrianglesStatic {
 public:
  // Null font: the default font (Roboto at 14). Needs the GL context current.
  AText(std::string const& text, glm::vec3 const& position, AFont* font = nullptr, bool center = true);
  ~AText() override;
  QV_OBJECT_TAG(AText, ATrianglesStatic)

  // Labels blend over everything opaque, whatever their opacity.
  bool isTransparent() const override { return true; }

  static AFont* _default_font;
  static constexpr float kAtlasPixelsPerUnit = 192.0f;
};
