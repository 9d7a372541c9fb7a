// The one place in the toolkit that compiles stb_image. STB_IMAGE_STATIC keeps
// its symbols private, so programs that also link a shared stb see no clash.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <climits>

#include "tb_image.h"

namespace tb {

bool TBDecodeImage(const std::string& bytes, int& width, int& height, std::vector<uint32_t>& pixels) {
  if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return false;
  int channels = 0;
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width,
                                        &height, &channels, 4);
  if (!data) return false;
  const size_t count = size_t(width) * size_t(height);
  pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const stbi_uc* p = data + 4 * i;
    pixels[i] = TBColor(p[0], p[1], p[2], p[3]).Packed();
  }
  stbi_image_free(data);
  return true;
}

}  // namespace tb
