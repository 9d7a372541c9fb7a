#include "render/ShaderParam.h"

#include <cassert>

#include <glm/gtc/type_ptr.hpp>

#include "render/ABitmap.h"
#include "render/GLError.h"

// A value of another kind's type reaching a parameter is a programming error.
void ShaderParam::set(glm::vec3 const&, int) { assert(!"set"); }
void ShaderParam::set(glm::vec4 const&, int) { assert(!"set"); }
void ShaderParam::set(glm::mat4 const&, int) { assert(!"set"); }
void ShaderParam::set(glm::mat3 const&, int) { assert(!"set"); }
void ShaderParam::set(float const&, int) { assert(!"set"); }
void ShaderParam::set(std::shared_ptr<ABitmap> const&, int) { assert(!"set"); }

void ShaderParamFloat::bind(unsigned) {
  if (values.empty()) return;
  GL_CHECK(glUniform1fv(location(), count(), values.data()));
}

void ShaderParamVec2::bind(unsigned) {
  if (values.empty()) return;
  GL_CHECK(glUniform2fv(location(), count(), glm::value_ptr(values.front())));
}

void ShaderParamVec3::bind(unsigned) {
  if (values.empty()) return;
  GL_CHECK(glUniform3fv(location(), count(), glm::value_ptr(values.front())));
}

void ShaderParamVec4::bind(unsigned) {
  if (values.empty()) return;
  GL_CHECK(glUniform4fv(location(), count(), glm::value_ptr(values.front())));
}

void ShaderParamMat3::bind(unsigned) {
  if (values.empty()) return;
  GL_CHECK(glUniformMatrix3fv(location(), count(), GL_FALSE, glm::value_ptr(values.front())));
}

void ShaderParamMat4::bind(unsigned) {
  if (values.empty()) return;
  GL_CHECK(glUniformMatrix4fv(location(), count(), GL_FALSE, glm::value_ptr(values.front())));
}

ShaderParamTex2D::ShaderParamTex2D(std::string name, int count)
    : ShaderParam(std::move(name)), values(static_cast<size_t>(count > 0 ? count : 0)) {}

void ShaderParamTex2D::set(std::shared_ptr<ABitmap> const& value, int index) {
  values[static_cast<size_t>(index)] = value;
}

void ShaderParamTex2D::bind(unsigned unit) {
  GL_CHECK(glUniform1i(location(), static_cast<GLint>(unit)));
  GL_CHECK(glActiveTexture(GL_TEXTURE0 + unit));
  if (values.empty()) return;
  auto& tb = values.front();
  assert(tb);
  tb->bind();
}
