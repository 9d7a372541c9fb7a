#include "render/ShaderSource.h"

#include "foundation/cxx_utils.h"
#include "render/ResourcePath.h"

std::string readShaderSource(const char* relative) {
  std::string text;
  readFileString(resource_path(relative), text);
  return text;
}
