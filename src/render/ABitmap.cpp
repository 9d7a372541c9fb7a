#include "render/ABitmap.h"

#include <cassert>
#include <cstdint>
#include <vector>

#include <stb_image.h>

#include "foundation/BoundedText.h"
#include "foundation/cxx_utils.h"
#include "render/GLError.h"
#include "render/ResourcePath.h"

ABitmap::ABitmap(const unsigned char* pixels, unsigned width, unsigned height, int filter, int wrap) {
  setData(pixels, width, height, filter, wrap);
}

ABitmap::ABitmap(std::string const& name, int filter, int wrap) { loadFile(name, filter, wrap); }

ABitmap::~ABitmap() {
  if (_textureid == NOTEX || !gl_has_context()) return;
  GL_CHECK(glActiveTexture(GL_TEXTURE0));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
  GL_CHECK(glDeleteTextures(1, &_textureid));
}

bool ABitmap::setData(const unsigned char* pixels, unsigned width, unsigned height, int filter, int wrap) {
  GL_CHECK(glActiveTexture(GL_TEXTURE0));
  if (_textureid == NOTEX) {
    GL_CHECK(glGenTextures(1, &_textureid));
    // Without a current GL context there is nothing to upload into.
    if (_textureid == NOTEX) return false;
  }
  bind();
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter));
  GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter));
  if (wrap != 0) {
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap));
  }
  _width = width;
  _height = height;
  GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                        GL_RGBA, GL_UNSIGNED_BYTE, pixels));
  return true;
}

bool ABitmap::loadFile(std::string const& name, int filter, int wrap) {
  const std::string path = resource_path(name);
  std::vector<unsigned char> bytes;
  if (readFileBytes(path, bytes) && !bytes.empty() && bytes.size() <= static_cast<size_t>(INT32_MAX)) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (pixels) {
      setData(pixels, static_cast<unsigned>(width), static_cast<unsigned>(height), filter, wrap);
      stbi_image_free(pixels);
      return true;
    }
  }
  QVLOG(ERROR, "loadFile ", bounded_text::ShownName(path), " failed\n");
  return false;
}

void ABitmap::bind() {
  assert(_textureid != NOTEX);
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, _textureid));
}
