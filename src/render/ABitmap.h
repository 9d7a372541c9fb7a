#pragma once
// One RGBA8 2-D texture, uploaded from a pixel buffer or decoded from an image
// file under the resource root. Shared by reference counting; the texture goes
// with the last holder.
#include <cstdint>
#include <memory>
#include <string>

#include "render/GLHeaders.h"

class ABitmap {
 public:
  static constexpr GLuint NOTEX = 0xffffffffu;

  // Pixels: 4 bytes a texel (R, G, B, A), rows top first; copied during the call.
  ABitmap(const unsigned char* pixels, unsigned width, unsigned height, int filter = GL_LINEAR, int wrap = 0);
  // Name relative to the resource root ("x/resources/..."); a failed load leaves no texture.
  explicit ABitmap(std::string const& name, int filter = GL_LINEAR, int wrap = 0);
  ABitmap(const ABitmap&) = delete;
  ABitmap& operator=(const ABitmap&) = delete;
  ~ABitmap();

  // Re-specifies the whole texture on unit 0; leaves unit 0 active with it bound.
  bool setData(const unsigned char* pixels, unsigned width, unsigned height, int filter, int wrap);
  // Reads and decodes the file; false (and the bitmap unchanged) when that fails.
  bool loadFile(std::string const& name, int filter, int wrap);
  // Binds to GL_TEXTURE_2D of the active unit; the bitmap must hold a texture.
  void bind();

  bool hasTexture() const { return _textureid != NOTEX; }
  GLuint textureId() const { return _textureid; }
  unsigned width() const { return _width; }
  unsigned height() const { return _height; }

 private:
  GLuint _textureid = NOTEX;
  uint32_t _width = 0;
  uint32_t _height = 0;
};
