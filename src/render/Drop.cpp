#include "render/Drop.h"

#include <algorithm>
#include <cmath>

#include "render/ABitmap.h"
#include "render/GLError.h"
#include "render/PhaseColor.h"

namespace {

std::shared_ptr<ABitmap>& phaseTextureHolder() {
  static std::shared_ptr<ABitmap> texture;
  return texture;
}

}  // namespace

ParamList Drop::standardParams() {
  return ParamList{std::make_shared<ShaderParamMat4>("MVPMatrix"),  std::make_shared<ShaderParamMat3>("NMatrix"),
                   std::make_shared<ShaderParamVec4>("coef_re", 4), std::make_shared<ShaderParamVec4>("coef_im", 4),
                   std::make_shared<ShaderParamTex2D>("phaseColorTex"), std::make_shared<ShaderParamFloat>("alpha")};
}

void Drop::requireSetUp(const char* renderer) const {
  if (!inited()) throw DropletSetupError(std::string(renderer) + ": unable to set up the droplet program");
}

void Drop::bindPhaseTexture(ParamList& params) { params[kPhaseColorTex]->set(get_global_phase_texture(), 0); }

void Drop::checkHarmonic(int lm, const char* renderer) {
  if (lm < 0 || lm >= kSphHarmonics) throw std::out_of_range(std::string(renderer) + "::setCoeff invalid harmonic");
}

bool Drop::drawPass(ParamList& params, DropCoefficients const& coef, glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (!inited()) return false;
  // All coefficients zero: radius 0 everywhere, so there is nothing to rasterise.
  auto zero = [](float c) { return c == 0.0f; };
  if (std::all_of(coef.re.begin(), coef.re.end(), zero) && std::all_of(coef.im.begin(), coef.im.end(), zero))
    return false;
  params[kMVPMatrix]->set(mvp * _model, 0);
  params[kNMatrix]->set(normal, 0);
  for (int k = 0; k < 4; ++k) {
    const size_t at = static_cast<size_t>(4 * k);
    params[kCoefRe]->set(glm::vec4(coef.re[at], coef.re[at + 1], coef.re[at + 2], coef.re[at + 3]), k);
    params[kCoefIm]->set(glm::vec4(coef.im[at], coef.im[at + 1], coef.im[at + 2], coef.im[at + 3]), k);
  }
  params[kAlpha]->set(getAlpha(), 0);
  if (!prepareGL(_buffers, params)) return false;
  VertexBuffer const& index = *_buffers.at(1);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(index.bufferCount()),
                 index.stride() == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, nullptr);
  return true;
}

std::vector<uint8_t> phaseTextureTexels() {
  constexpr double kPi = 3.14159265358979323846;
  std::vector<uint8_t> texels(256 * 4, 0);
  for (int i = 0; i < 256; ++i) {
    const float angle = static_cast<float>(2.0 * kPi * i / (256 - 1) - kPi);
    const tb::TBColor color = getVecColorCodea(std::cos(angle), std::sin(angle));
    uint8_t* texel = &texels[static_cast<size_t>(4 * i)];
    texel[0] = static_cast<uint8_t>(color.r);
    texel[1] = static_cast<uint8_t>(color.g);
    texel[2] = static_cast<uint8_t>(color.b);
    texel[3] = 255;
  }
  return texels;
}

std::shared_ptr<ABitmap> get_global_phase_texture() {
  std::shared_ptr<ABitmap>& texture = phaseTextureHolder();
  if (!texture) {
    const std::vector<uint8_t> texels = phaseTextureTexels();
    texture = std::make_shared<ABitmap>(texels.data(), 256, 1);
  }
  return texture;
}

void release_droplet_gl_resources() {
  phaseTextureHolder().reset();
  Actor::clear_buffer_cache();
}
