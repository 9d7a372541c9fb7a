#include "render/DropShaderBatch.h"

#include <algorithm>
#include <tuple>

#include "render/Drop.h"
#include "render/GLError.h"

namespace {

constexpr unsigned kInstanceUnit = 2;  // unit 1 holds the phase texture

}  // namespace

DropShaderInstanced::DropShaderInstanced(std::shared_ptr<VertexBuffer> const& vertices, std::string const& source) {
  _params =
      ParamList{std::make_shared<ShaderParamMat3>("NMatrix"), std::make_shared<ShaderParamTex2D>("phaseColorTex")};
  _buffers.push_back(vertices);
  setupGL(_buffers, _params, "#define INSTANCED\n" + source);
  if (!inited()) throw DropletSetupError("DropShader: unable to set up the instanced program");
  _params[1]->set(get_global_phase_texture(), 0);
  _instancesAt = glGetUniformLocation(_program, "instances");
  _baseAt = glGetUniformLocation(_program, "instanceBase");
}

bool DropShaderInstanced::prepare(glm::mat3 const& normal, GLuint instanceTexture, int instanceBase) {
  _params[0]->set(normal, 0);
  if (!readyToDraw(_params)) return false;
  GL_CHECK(glActiveTexture(GL_TEXTURE0 + kInstanceUnit));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, instanceTexture));
  GL_CHECK(glUniform1i(_instancesAt, static_cast<GLint>(kInstanceUnit)));
  GL_CHECK(glUniform1i(_baseAt, instanceBase));
  return true;
}

DropShaderBatch::~DropShaderBatch() {
  if (gl_has_context()) release();
}

void DropShaderBatch::release() {
  if (_texture) GL_CHECK(glDeleteTextures(1, &_texture));
  _texture = 0;
  _pending.clear();
}

bool DropShaderBatch::add(Actor& actor, glm::mat4 const& mvp, glm::mat3 const& normal) {
  auto* drop = dynamic_cast<DropShader*>(&actor);
  if (!drop || drop->isTransparent()) return false;
  DropShaderInstance instance;
  if (!drop->instance(mvp, normal, instance)) return false;
  _pending.push_back(instance);
  return true;
}

void DropShaderBatch::flush(glm::mat3 const& normal, RasterPacer& pacer) {
  if (_pending.empty()) return;
  // Droplets of one program and one mesh (ring count) become one draw.
  auto key = [](DropShaderInstance const& i) { return std::make_tuple(i.drawer->program(), i.mesh.count); };
  std::stable_sort(_pending.begin(), _pending.end(),
                   [&key](DropShaderInstance const& a, DropShaderInstance const& b) { return key(a) < key(b); });
  std::vector<glm::vec4> texels;
  texels.reserve(_pending.size() * DropShaderInstance::kTexels);
  for (auto const& instance : _pending) texels.insert(texels.end(), instance.texels.begin(), instance.texels.end());

  // One row of texels per droplet; texelFetch reads them unfiltered.
  GL_CHECK(glActiveTexture(GL_TEXTURE0 + kInstanceUnit));
  if (_texture == 0) {
    GL_CHECK(glGenTextures(1, &_texture));
    GL_CHECK(glBindTexture(GL_TEXTURE_2D, _texture));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    GL_CHECK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
  }
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, _texture));
  GL_CHECK(glPixelStorei(GL_UNPACK_ALIGNMENT, 4));
  GL_CHECK(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(DropShaderInstance::kTexels),
                        static_cast<GLsizei>(_pending.size()), 0, GL_RGBA, GL_FLOAT, texels.data()));

  for (size_t first = 0; first < _pending.size();) {
    size_t end = first + 1;
    while (end < _pending.size() && key(_pending[end]) == key(_pending[first])) ++end;
    DropShaderInstance const& lead = _pending[first];
    if (lead.drawer->prepare(normal, _texture, static_cast<int>(first))) {
      GL_CHECK(glBindVertexArray(lead.mesh.vertexArray));
      glDrawElementsInstanced(GL_TRIANGLES, lead.mesh.count, lead.mesh.indexType, nullptr,
                              static_cast<GLsizei>(end - first));
      gl_check_errors(QV_GL_LOCATION);
      pacer.submitted(static_cast<size_t>(lead.mesh.count) / 3 * (end - first));
    }
    first = end;
  }
  GL_CHECK(glActiveTexture(GL_TEXTURE0 + kInstanceUnit));
  GL_CHECK(glBindTexture(GL_TEXTURE_2D, 0));
  GL_CHECK(glActiveTexture(GL_TEXTURE0));
  _pending.clear();
}
