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
  return ParamList{std::make_shared<ShaderParamMat4>("MVPMatrix"),      std::make_shared<ShaderParamMat3>("NMatrix"),
                   std::make_shared<ShaderParamVec4>("coef_re", 4),     std::make_shared<ShaderParamVec4>("coef_im", 4),
                   std::make_shared<ShaderParamTex2D>("phaseColorTex"), std::make_shared<ShaderParamFloat>("alpha")};
}

void Drop::requireSetUp(const char* renderer) const {
  if (!inited()) throw DropletSetupError(std::string(renderer) + ": unable to set up the droplet program");
}

void Drop::bindPhaseTexture(ParamList& params) { params[kPhaseColorTex]->set(get_global_phase_texture(), 0); }

void Drop::checkHarmonic(int lm, const char* renderer) {
  if (lm < 0 || lm >= kSphHarmonics) throw std::out_of_range(std::string(renderer) + "::setCoeff invalid harmonic");
}

bool Drop::vanishes(DropCoefficients const& coef) {
  auto zero = [](float c) { return c == 0.0f; };
  return std::all_of(coef.re.begin(), coef.re.end(), zero) && std::all_of(coef.im.begin(), coef.im.end(), zero);
}

DropMeshChoice Drop::chooseMesh(DropCoefficients const& coef, glm::mat4 const& dropletMvp) {
  const int rings = chooseRings(coef, dropletMvp);
  if (rings < _fullRings) {
    // Coarse meshes are ring meshes with 32-bit indices, like the full one.
    const DropMeshLevels::Mesh coarse = _levels->mesh(rings, *_buffers.at(0));
    if (coarse.count > 0) {
      _drawnRings = rings;
      return DropMeshChoice{coarse.vao, coarse.count, GL_UNSIGNED_INT, rings};
    }
  }
  VertexBuffer const& index = *_buffers.at(1);
  _drawnRings = _fullRings;
  return DropMeshChoice{_vao, static_cast<GLsizei>(index.bufferCount()),
                        static_cast<GLenum>(index.stride() == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT), _fullRings};
}

bool Drop::drawPass(ParamList& params, DropCoefficients const& coef, glm::mat4 const& mvp, glm::mat3 const& normal) {
  _drawnTriangles = 0;
  if (!inited() || vanishes(coef)) return false;
  const glm::mat4 droplet_mvp = mvp * _model;
  params[kMVPMatrix]->set(droplet_mvp, 0);
  params[kNMatrix]->set(normal, 0);
  for (int k = 0; k < 4; ++k) {
    const size_t at = static_cast<size_t>(4 * k);
    params[kCoefRe]->set(glm::vec4(coef.re[at], coef.re[at + 1], coef.re[at + 2], coef.re[at + 3]), k);
    params[kCoefIm]->set(glm::vec4(coef.im[at], coef.im[at + 1], coef.im[at + 2], coef.im[at + 3]), k);
  }
  params[kAlpha]->set(getAlpha(), 0);
  if (!prepareGL(_buffers, params)) return false;
  const DropMeshChoice mesh = chooseMesh(coef, droplet_mvp);
  GL_CHECK(glBindVertexArray(mesh.vertexArray));
  glDrawElements(GL_TRIANGLES, mesh.count, mesh.indexType, nullptr);
  _drawnTriangles = static_cast<size_t>(mesh.count) / 3;
  return true;
}

void Drop::cleanup() {
  if (_levels) _levels->release();
  Actor::cleanup();
}

void Drop::useDetailLevels(int fullRings, const char* kind, RingMeshBuilder build,
                           std::vector<int> const& harmonicAtEntry) {
  _fullRings = fullRings;
  _levels = std::make_unique<DropMeshLevels>(kind, build);
  _entryRank.fill(-1);
  for (size_t i = 0; i < harmonicAtEntry.size() && i < _entryRank.size(); ++i) {
    const int lm = harmonicAtEntry[i];
    if (lm >= 0) _entryRank[i] = static_cast<int>(std::sqrt(static_cast<double>(lm)) + 1e-9);
  }
  _highestRank = 0;
  for (const int l : _ranks) _highestRank = std::max(_highestRank, l);
}

int Drop::chooseRings(DropCoefficients const& coef, glm::mat4 const& mvp) const {
  if (!_adaptiveDetail || !_levels) return _fullRings;
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  const float bound = magnitudeBound(coef.re, coef.im, _entryRank);
  const float radius =
      screenRadius(mvp, bound, glm::vec2(static_cast<float>(viewport[2]), static_cast<float>(viewport[3])));
  return detailRings(radius, _highestRank, _fullRings);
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
