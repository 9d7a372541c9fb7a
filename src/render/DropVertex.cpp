#include "render/DropVertex.h"

#include "foundation/cxx_utils.h"
#include "render/DropShaderPrelude.h"
#include "render/GLError.h"
#include "render/ShaderSource.h"
#include "tb/tb_id.h"

namespace {

constexpr const char* kAttributes = "attribute vec3 posA;\nattribute vec3 posB;\nattribute vec3 posC;\n";

constexpr const char* kBody =
    "\n  vec3 posR = posA * length(radA);\n  vec3 pos1 = posB * length(radB);\n  vec3 pos2 = posC * length(radC);\n"
    "\n  vec3 t1 = pos1 - posR;\n  vec3 t2 = pos2 - posR;\n  vec3 normal =  normalize(cross(t1, t2));\n"
    "  eyeNormal = normalize(vec3(NMatrix * normal));\n\n  gl_Position = MVPMatrix * vec4(posR, 1);\n"
    "  value = normalize(radA);\n}\n#endif // COMPILEVS\n";

// One of the two sums of a point: coefficient array × the term's component there.
std::string termSum(std::vector<int> const& terms, const char* array, char component, const char* last) {
  std::string text;
  const size_t n = terms.size();
  for (size_t p = 0; p < n; ++p) {
    if (p % 4 == 0) text += "\n    ";
    const std::string format = std::string(array) + "[%d].%c * %s.%c%s";
    text += fmt(format.c_str(), static_cast<int>(p / 4), kDropCoefficientComponents[p % 4],
                sphTermNames[static_cast<size_t>(terms[p])].c_str(), component, p + 1 < n ? " + " : last);
  }
  return text;
}

}  // namespace

unsigned DropVertex::meshKey(std::list<int> const& ranks) {
  unsigned key = 20001;
  for (const int l : ranks) key = key * 301u + 7u * static_cast<unsigned>(l);
  return key;
}

std::string DropVertex::vertexStageText(std::vector<int> const& terms) {
  std::string text = std::string(kDropShaderPrelude) + kAttributes;
  const TermSlots slots(terms);
  for (int lm = 0; lm < kSphHarmonics; ++lm)
    if (slots.selected(lm)) text += "attribute vec3 " + sphTermNames[static_cast<size_t>(lm)] + ";\n";
  text += "\nvarying highp vec3 eyeNormal;\nvarying highp vec2 value;\nvoid main() {\n";
  const char letters[3] = {'A', 'B', 'C'};
  const char components[3] = {'x', 'y', 'z'};
  for (int point = 0; point < 3; ++point) {
    text += fmt("  highp vec2 rad%c = vec2(", letters[point]);
    text += termSum(terms, "coef_re", components[point], ",");
    text += termSum(terms, "coef_im", components[point], ");\n");
  }
  return text + kBody;
}

DropVertex::DropVertex(int rings, std::list<int> const& ranks)
    : Drop(ranks), _slots(selectSphTerms(ranks, "DropVertex")) {
  const std::vector<int> terms = selectSphTerms(ranks, "DropVertex");
  if (terms.empty()) {
    QVLOG(ERROR, "DropVertex", ":", __LINE__, ": No Input in usedRadi\n");
    return;
  }
  const std::string text = vertexStageText(terms) + readShaderSource(kDropFragmentFile);
  _params = standardParams();

  const unsigned key = meshKey(ranks);
  const unsigned vertex_key = key + tb::TBGetHash("DVv");
  const unsigned index_key = key + tb::TBGetHash("DVi");
  std::shared_ptr<VertexBuffer> vertices, indices;
  const bool cached = Actor::get_buffer_cache(vertex_key, vertices) && Actor::get_buffer_cache(index_key, indices);
  if (!cached) {
    make_vertices_indices(rings, vertices, indices);
    for (const int lm : terms)
      vertices->addAttrib(sphTermNames[static_cast<size_t>(lm)], 3, GL_FLOAT, GL_FALSE,
                          attrib_offset(36 + 12 * static_cast<size_t>(lm)));
    Actor::add_buffer_cache(vertex_key, vertices);
    Actor::add_buffer_cache(index_key, indices);
  }
  _buffers.push_back(vertices);
  _buffers.push_back(indices);
  setupGL(_buffers, _params, text);
  requireSetUp("DropVertex");
  bindPhaseTexture(_params);
  useDetailLevels(rings, "harmonic-triples", &DropVertex::make_vertices_indices, terms);
}

void DropVertex::setCoeff(int lm, double re, double im) {
  checkHarmonic(lm, "DropVertex");
  if (!_slots.selected(lm)) return;
  const size_t p = static_cast<size_t>(_slots.positionOf(lm));
  _coef.re[p] = static_cast<float>(re);
  _coef.im[p] = static_cast<float>(im);
}

void DropVertex::paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) {
  if (!drawPass(_params, _coef, mvp, normal)) return;
  reportDrawErrors();
}

void DropVertex::reportDrawErrors() {
  VertexBuffer& vertices = *_buffers[0];
  VertexBuffer& indices = *_buffers[1];
  bool failed = false;
  for (GLenum code = glGetError(); code != GL_NO_ERROR; code = glGetError()) {
    failed = true;
    QVLOG(WARN, "GL error: ", gl_error_string(code), ":", "vao:", _vao, " buf[0]=", vertices.bufferId(),
          " buf[1]=", indices.bufferId(), " buf[1]->bufferCount=", indices.bufferCount(),
          " buf[1]->stride=", indices.stride(), "\n");
  }
  auto binding = [](GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    gl_check_errors(QV_GL_LOCATION);
    return value;
  };
  if (failed) {
    QVLOG(WARN, "VAO:", _vao, " buf[0]=", vertices.bufferId(), " buf[1]=", indices.bufferId(), "\n");
    QVLOG(WARN, "glint GL_ARRAY_BUFFER_BINDING=", binding(GL_ARRAY_BUFFER_BINDING), "\n");
    QVLOG(WARN, "glint GL_ELEMENT_ARRAY_BUFFER_BINDING=", binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), "\n");
    QVLOG(WARN, "glint GL_CURRENT_PROGRAM=", binding(GL_CURRENT_PROGRAM), "\n");
    QVLOG(WARN, "glint GL_FRAMEBUFFER_BINDING=", binding(GL_FRAMEBUFFER_BINDING), "\n");
    QVLOG(WARN, "glint GL_RENDERBUFFER_BINDING=", binding(GL_RENDERBUFFER_BINDING), "\n");
  }
  const GLint array_binding = binding(GL_ARRAY_BUFFER_BINDING);
  if (array_binding == 0) QVLOG(WARN, "glint NZ GL_ARRAY_BUFFER_BINDING=", array_binding, "\n");
  const GLint element_binding = binding(GL_ELEMENT_ARRAY_BUFFER_BINDING);
  if (element_binding == 0) QVLOG(WARN, "glint NZ GL_ELEMENT_ARRAY_BUFFER_BINDING=", element_binding, "\n");
}
