#include "render/DropTexture.h"

#include <algorithm>

#include "foundation/cxx_utils.h"
#include "render/DropMesh.h"
#include "render/DropShader.h"
#include "render/DropShaderPrelude.h"
#include "render/GLError.h"
#include "render/HarmonicTextures.h"
#include "render/ShaderSource.h"

namespace {

constexpr const char* kFunctions =
    "\n#define Diffuse (1.)\n#define Ambient (0.2)\nattribute vec2 posA;\nvarying highp vec3 eyeNormal;\n"
    "varying highp vec2 value;\n\nvec3 sph2xyz(vec2 phith, float r)\n{\n"
    "  return vec3(r * sin(phith.y) * cos(phith.x),\n              r * sin(phith.y) * sin(phith.x),\n"
    "              r * cos(phith.y));\n}\n\n"
    // Filtering the packed bytes loses the low ones on renderers that blend in
    // 8 bits, so texels are fetched whole and interpolated once unpacked.
    "float unpackTexel(const sampler2D sphsamp, const ivec2 at)\n{\n"
    "  const vec4 bit_shift = vec4(1.0/(256.0*256.0*256.0), 1.0/(256.0*256.0), 1.0/256.0, 1.0);\n"
    // Channels arrive as byte/255 while the packing weighs bytes by powers of 1/256.
    "  return dot(texelFetch(sphsamp, at, 0), bit_shift) * (255.0 / 256.0);\n}\n\n"
    "float upkf(const sampler2D sphsamp, const vec2 pos)\n{\n"
    // Texel (i, j) holds phi = 2 pi j / C and theta = (i + 2/3) pi / (R + 1/3).
    "  ivec2 size = textureSize(sphsamp, 0);\n"
    "  float u = pos.x / (M_PI*2.0) * float(size.x);\n"
    "  float v = clamp(pos.y / M_PI * (float(size.y) + 1.0/3.0) - 2.0/3.0, 0.0, float(size.y - 1));\n"
    "  float u0 = floor(u);\n  float v0 = floor(v);\n"
    "  int j0 = int(mod(u0, float(size.x)));\n  int j1 = int(mod(u0 + 1.0, float(size.x)));\n"
    "  int i0 = int(v0);\n  int i1 = min(i0 + 1, size.y - 1);\n"
    "  float upper = mix(unpackTexel(sphsamp, ivec2(j0, i0)), unpackTexel(sphsamp, ivec2(j1, i0)), u - u0);\n"
    "  float lower = mix(unpackTexel(sphsamp, ivec2(j0, i1)), unpackTexel(sphsamp, ivec2(j1, i1)), u - u0);\n"
    "  float depth = mix(upper, lower, v - v0);\n"
    "  return (depth - 0.5) * (0.747 / 0.5);\n}\n\nvoid main()\n{\n"
    "  const float epsilon = 1. / 180. * M_PI;\n  highp vec2 posB = vec2(posA.x, posA.y + epsilon);\n"
    "  highp vec2 posC = vec2(posA.x + epsilon, posA.y);\n";

constexpr const char* kTail =
    "\n  vec3 posR = sph2xyz(posA, length(radA));\n  vec3 pos1 = sph2xyz(posB, length(radB));\n"
    "  vec3 pos2 = sph2xyz(posC, length(radC));\n\n  vec3 t1 = pos1 - posR;\n  vec3 t2 = pos2 - posR;\n"
    "  vec3 normal =  normalize(cross(t1, t2));\n  //vec3 normal =  normalize(posR);\n"
    "  eyeNormal = normalize(vec3(NMatrix * normal));\n\n  gl_Position = MVPMatrix * vec4(posR, 1);\n"
    "  value = normalize(radA);\n}\n#endif // COMPILEVS\n";

std::string sampledSum(std::vector<int> const& terms, const char* array, char point, const char* last) {
  std::string text;
  const size_t n = terms.size();
  const std::string format = std::string(array) + "[%d].%c * upkf(%s, pos%c)%s";
  for (size_t t = 0; t < n; ++t) {
    if (t % 2 == 0) text += "\n    ";
    const int lm = terms[t];
    text += fmt(format.c_str(), lm / 4, kDropCoefficientComponents[lm % 4],
                sphTermNames[static_cast<size_t>(lm)].c_str(), point, t + 1 < n ? " + " : last);
  }
  return text;
}

// Texture units the vertex stage may sample; the phase texture takes one more.
int textureUnitLimit() {
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
  gl_check_errors(QV_GL_LOCATION);
  return units;
}

}  // namespace

DropTexVertices::DropTexVertices(std::vector<SphericalVertexGLT> const& vertices) : ArrayBuffer(vertices) {
  addAttrib("posA", 2, GL_FLOAT, GL_FALSE, attrib_offset(0));
}

std::string DropTexture::vertexStageText(std::vector<int> const& terms) {
  std::string text = kDropShaderPrelude;
  for (const int lm : terms) text += "uniform sampler2D " + sphTermNames[static_cast<size_t>(lm)] + ";\n";
  text += kFunctions;
  for (const char point : {'A', 'B', 'C'}) {
    text += fmt("  highp vec2 rad%c = vec2(", point);
    text += sampledSum(terms, "coef_re", point, ",");
    text += sampledSum(terms, "coef_im", point, ");\n");
  }
  return text + kTail;
}

DropTexture::DropTexture(int rings, std::list<int> const& ranks) : Drop(ranks) {
  std::vector<int> terms = selectSphTerms(ranks, "DropTexture");
  if (terms.empty()) {
    // Without a term the generated sums would have no arguments.
    QVLOG(ERROR, "No Input in activeSphHarTerms\n");
    return;
  }
  const RingMesh mesh = buildRingMesh(rings);
  const int units = textureUnitLimit();
  int n = static_cast<int>(terms.size());
  if (n > units) {
    QVLOG(ERROR, "Hardware only supports ", units, " texture unts, but ", n, " needed\n");
    n = std::max(units - 1, 0);
    terms.resize(static_cast<size_t>(n));
  }
  QVLOG(INFO, ": hardware supports ", units, " texture unts, using ", n, "\n");

  const std::string text = vertexStageText(terms) + readShaderSource(kDropFragmentFile);
  _params = standardParams();
  for (const int lm : terms)
    _params.push_back(std::make_shared<ShaderParamTex2D>(sphTermNames[static_cast<size_t>(lm)]));

  std::vector<SphericalVertexGLT> vertices;
  vertices.reserve(mesh.vertexCount());
  for (uint32_t v = 0; v < mesh.vertexCount(); ++v)
    vertices.push_back(SphericalVertexGLT{{mesh.phi[v], mesh.ringTheta[static_cast<size_t>(mesh.ringOf(v))]}});
  _buffers.push_back(std::make_shared<DropTexVertices>(vertices));
  _buffers.push_back(std::make_shared<IndexBuffer32>(mesh.indices));
  setupGL(_buffers, _params, text);
  requireSetUp("DropTexture");
  bindPhaseTexture(_params);
  // Coefficients sit at their harmonic index; the angle pairs match the shader renderer's.
  std::vector<int> harmonic_at_entry(kSphHarmonics, -1);
  for (const int lm : terms) harmonic_at_entry[static_cast<size_t>(lm)] = lm;
  useDetailLevels(rings, "angle-pairs", &DropShader::make_vertices_indices, harmonic_at_entry);

  int term_table[16] = {};
  std::copy(terms.begin(), terms.end(), term_table);
  buildSphTextures(roundup2(4 * rings), roundup2(4 * largestInnerSegments(mesh)), n, term_table);
}

std::shared_ptr<ShaderParam> DropTexture::param(std::string const& name) const {
  for (auto const& p : _params)
    if (p && name == p->name()) return p;
  return nullptr;
}

void DropTexture::setCoeff(int lm, double re, double im) {
  checkHarmonic(lm, "DropTexture");
  _coef.re[static_cast<size_t>(lm)] = static_cast<float>(re);
  _coef.im[static_cast<size_t>(lm)] = static_cast<float>(im);
}

void DropTexture::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (drawPass(_params, _coef, mvp, normal)) gl_check_errors(QV_GL_LOCATION);
}
