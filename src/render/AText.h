#pragma once
// A one-line UTF-8 label facing the screen at an anchor point: one textured quad per
// visible glyph, cut from its font's shared atlas. Built once, in the constructor.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "render/ATriangles.h"

class ABitmap;
class AFont;

class AText : public ATrianglesStatic {
 public:
  // Null font: the default font (Roboto at 14); kAtlasPixelsPerUnit atlas pixels
  // make one scene unit. Needs the GL context current.
  AText(std::string const& text, glm::vec3 const& position, AFont* font = nullptr, bool center = true);
  ~AText() override;
  QV_OBJECT_TAG(AText, ATrianglesStatic)

  // The text's extent in scene units on the screen-facing plane: advance width, and
  // the height of its tallest glyph.
  float width() const { return _width; }
  float height() const { return _height; }
  // Moves every glyph within the screen-facing plane, right and up in scene units:
  // the text keeps its anchor's depth and stands beside it on screen wherever the
  // camera turns.
  void shiftOnScreen(glm::vec2 by);

  // Clip space from the glyphs' own coordinates as paintGL draws them.
  glm::mat4 shownToClip(glm::mat4 const& mvp, glm::mat3 const& normal) const { return facingToClip(mvp, normal); }

  // Labels blend over everything opaque, whatever their opacity, and are drawn
  // among the translucent actors farthest first, depth-tested: a nearer droplet
  // hides a label behind it.
  bool isTransparent() const override { return true; }
  void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) override;

  static constexpr float kAtlasPixelsPerUnit = 192.0f;
  // The atlas width in texels that the texture coordinates are fractions of.
  unsigned atlasTexels() const { return _atlasTexels; }

 private:
  // Rescales the texture coordinates to an atlas grown to `texels`: its glyphs
  // keep their texels, so their fractions of the width shrink.
  void followAtlas(unsigned texels);

  std::shared_ptr<ABitmap> _atlas;
  unsigned _atlasTexels = 0;
  float _width = 0.0f;
  float _height = 0.0f;
};
