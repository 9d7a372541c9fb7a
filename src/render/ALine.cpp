#include "render/ALine.h"

#include <cassert>
#include <stdexcept>

#include "render/GLError.h"
#include "render/ShaderSource.h"

ALine::ALine(std::vector<BasicVertex> const& vertices) { addVertices(vertices); }

ALine::~ALine() { _params.clear(); }

void ALine::addVertices(std::vector<BasicVertex> const& vertices) {
  if (vertices.size() < 2) throw std::runtime_error("ALine needs at least two vertices");
  for (auto const& v : vertices) addVertex(v);
}

void ALine::addVertex(BasicVertex const& v) {
  assert(!inited());
  if (_buffers.empty()) {
    _buffers.push_back(std::make_shared<BasicVertices>(std::vector<BasicVertex>{v}));
    _buffers.push_back(std::make_shared<IndexBuffer16>(std::vector<uint16_t>{0}));
    return;
  }
  const uint32_t index = _buffers[0]->as<BasicVertices>().addVertex(v);
  _buffers[1]->as<IndexBuffer16>().addIndex(static_cast<uint16_t>(index));
}

void ALine::initGL() {
  // A line without vertices has nothing to set up or draw.
  if (_buffers.empty() || setupFailed()) return;
  const std::string source = readShaderSource(kStandardShaderFile);
  if (_params.empty()) _params.push_back(std::make_shared<ShaderParamMat4>("MVPMatrix"));
  setupGL(_buffers, _params, source);
}

void ALine::paintGL(glm::mat4 const& mvp, glm::mat3 const&) {
  if (!_inited || _buffers.size() < 2) return;
  assert(_params.size() == 1);
  _params[0]->set(mvp * _model, 0);
  if (!readyToDraw(_params)) return;
  const GLsizei count = static_cast<GLsizei>(_buffers[1]->bufferCount());
  GL_CHECK(glDrawElements(GL_LINES, count, GL_UNSIGNED_SHORT, nullptr));
}

void ALine::cleanupGL() { cleanup(); }
