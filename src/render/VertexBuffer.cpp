#include "render/VertexBuffer.h"

#include <cstddef>
#include <ostream>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/string_cast.hpp>

#include "render/GLError.h"

VertexBuffer::~VertexBuffer() {
  if (_bufferid != 0 && gl_has_context()) GL_CHECK(glDeleteBuffers(1, &_bufferid));
  _bufferid = 0;
}

void VertexBuffer::upload() {
  GL_CHECK(glBindBuffer(bufferType(), _bufferid));
  GL_CHECK(glBufferData(bufferType(), static_cast<GLsizeiptr>(bufferSize()), bufferData(), bufferUsage()));
}

void VertexBuffer::addAttrib(std::string name, int size, GLenum type, GLboolean normalized, const void* offset) {
  _attribs.push_back(AttribDesc{0, size, type, normalized, offset, std::move(name)});
}

std::ostream& operator<<(std::ostream& out, BasicVertex const& v) {
  return out << "P:" << glm::to_string(v.position) << " N:" << glm::to_string(v.normal)
             << " C:" << glm::to_string(v.color) << " t:" << glm::to_string(v.texCoord);
}

BasicVertices::BasicVertices() { declareAttribs(); }

BasicVertices::BasicVertices(std::vector<BasicVertex> const& vertices) : ArrayBuffer(vertices) { declareAttribs(); }

void BasicVertices::declareAttribs() {
  addAttrib("position", 3, GL_FLOAT, GL_FALSE, attrib_offset(offsetof(BasicVertex, position)));
  addAttrib("normal", 3, GL_FLOAT, GL_FALSE, attrib_offset(offsetof(BasicVertex, normal)));
  addAttrib("color", 4, GL_FLOAT, GL_FALSE, attrib_offset(offsetof(BasicVertex, color)));
  addAttrib("texCoord", 2, GL_FLOAT, GL_FALSE, attrib_offset(offsetof(BasicVertex, texCoord)));
}

uint32_t BasicVertices::addVertex(BasicVertex const& v) {
  _elements.push_back(v);
  return static_cast<uint32_t>(_elements.size() - 1);
}
