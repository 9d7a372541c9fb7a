#include "render/DropShader.h"

#include "foundation/cxx_utils.h"
#include "render/DropMesh.h"
#include "render/DropShaderBatch.h"
#include "render/GLError.h"
#include "render/ShaderSource.h"
#include "tb/tb_id.h"

namespace {

constexpr const char* kShaderFile = "x/resources/shaders/DropS.glsl";
constexpr const char* XYZW = "xyzw";

}  // namespace

PhiThetaVertices::PhiThetaVertices(std::vector<PhiThetaVertex> const& vertices) : ArrayBuffer(vertices) {
  addAttrib("posA", 2, GL_FLOAT, GL_FALSE, attrib_offset(0));
}

void DropShader::make_vertices_indices(int rings, std::shared_ptr<VertexBuffer>& vertices,
                                       std::shared_ptr<VertexBuffer>& indices) {
  const RingMesh mesh = buildRingMesh(rings);
  std::vector<PhiThetaVertex> list;
  list.reserve(mesh.vertexCount());
  for (uint32_t v = 0; v < mesh.vertexCount(); ++v)
    list.push_back(PhiThetaVertex{mesh.phi[v], mesh.ringTheta[static_cast<size_t>(mesh.ringOf(v))]});
  vertices = std::make_shared<PhiThetaVertices>(list);
  indices = std::make_shared<IndexBuffer32>(mesh.indices);
}

std::string DropShader::termDefinitions(std::vector<int> const& terms) {
  std::string text;
  for (size_t p = 0; p < terms.size(); ++p) {
    const int e = static_cast<int>(p / 4);
    const char c = XYZW[p % 4];
    text += fmt("#define %s vec2(coef_re[%d].%c, coef_im[%d].%c)\n",
                sphTermNames[static_cast<size_t>(terms[p])].c_str(), e, c, e, c);
  }
  return text;
}

unsigned DropShader::meshKey(std::list<int> const& ranks) {
  unsigned key = 2000;
  for (const int l : ranks) key = key * 31u + static_cast<unsigned>(l) * 17u;
  return key;
}

DropShader::DropShader(int rings, std::list<int> const& ranks)
    : Drop(ranks), _slots(selectSphTerms(ranks, "DropShader")) {
  const std::vector<int> terms = selectSphTerms(ranks, "DropShader");
  if (terms.empty()) {
    QVLOG(ERROR, "No Input in activeSphHarTerms\n");
    return;
  }
  _source = termDefinitions(terms) + readShaderSource(kShaderFile);
  const std::string& text = _source;

  const unsigned key = meshKey(ranks);
  const unsigned vertex_key = key + tb::TBGetHash("DSv");
  const unsigned index_key = key + tb::TBGetHash("DSi");
  std::shared_ptr<VertexBuffer> vertices, indices;
  const bool cached = Actor::get_buffer_cache(vertex_key, vertices) && Actor::get_buffer_cache(index_key, indices);
  if (!cached) {
    make_vertices_indices(rings, vertices, indices);
    Actor::add_buffer_cache(vertex_key, vertices);
    Actor::add_buffer_cache(index_key, indices);
  }
  _params = standardParams();
  _buffers.push_back(vertices);
  _buffers.push_back(indices);
  setupGL(_buffers, _params, text);
  requireSetUp("DropShader");
  bindPhaseTexture(_params);
  useDetailLevels(rings, "angle-pairs", &DropShader::make_vertices_indices, terms);
}

DropShader::~DropShader() = default;

void DropShader::cleanup() {
  _instanced.reset();
  Drop::cleanup();
}

bool DropShader::instance(glm::mat4 const& mvp, glm::mat3 const& normal, DropShaderInstance& out) {
  if (!_instancing || !inited() || vanishes(_coef)) return false;
  if (!_instanced) {
    try {
      _instanced = std::make_unique<DropShaderInstanced>(_buffers.at(0), _source);
    } catch (DropletSetupError const& error) {
      QVLOG(WARN, error.what(), "; drawing droplets one by one\n");
      _instancing = false;
      return false;
    }
  }
  const glm::mat4 droplet_mvp = mvp * _model;
  out.mesh = chooseMesh(_coef, droplet_mvp);
  out.drawer = _instanced.get();
  _params[kMVPMatrix]->set(droplet_mvp, 0);
  _params[kNMatrix]->set(normal, 0);
  for (int c = 0; c < 4; ++c) out.texels[static_cast<size_t>(c)] = droplet_mvp[c];
  for (size_t k = 0; k < 4; ++k) {
    const size_t at = 4 * k;
    out.texels[4 + k] = glm::vec4(_coef.re[at], _coef.re[at + 1], _coef.re[at + 2], _coef.re[at + 3]);
    out.texels[8 + k] = glm::vec4(_coef.im[at], _coef.im[at + 1], _coef.im[at + 2], _coef.im[at + 3]);
  }
  out.texels[12] = glm::vec4(getAlpha(), 0.0f, 0.0f, 0.0f);
  return true;
}

void DropShader::setCoeff(int lm, double re, double im) {
  checkHarmonic(lm, "DropShader");
  if (!_slots.selected(lm)) return;
  const size_t p = static_cast<size_t>(_slots.positionOf(lm));
  _coef.re[p] = static_cast<float>(re);
  _coef.im[p] = static_cast<float>(im);
}

void DropShader::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (drawPass(_params, _coef, mvp, normal)) gl_check_errors(QV_GL_LOCATION);
}
