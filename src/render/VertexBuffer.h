#pragma once
// Growable element arrays with the GL buffer object that receives their copy, and
// for vertex data the attributes one element carries. Geometry is uploaded as static
// data by the first actor set-up (or droplet detail level) that meets the buffer, and
// again by an owner that changes it afterwards.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "foundation/Object.h"
#include "render/GLHeaders.h"

class VertexBuffer : public Object {
 public:
  struct AttribDesc {
    GLint location = 0;
    int size = 0;
    GLenum type = GL_FLOAT;
    GLboolean normalized = GL_FALSE;
    const void* offset = nullptr;
    std::string _name;
    const char* name() const { return _name.c_str(); }
  };

  VertexBuffer() = default;
  VertexBuffer(const VertexBuffer&) = delete;
  VertexBuffer& operator=(const VertexBuffer&) = delete;
  // Deletes the GL buffer object, when there is one and a context to delete it in.
  ~VertexBuffer() override;

  QV_OBJECT_TAG(VertexBuffer, Object)

  virtual int32_t stride() const = 0;
  virtual GLenum bufferType() const = 0;
  virtual const void* bufferData() const = 0;
  virtual int64_t bufferSize() const = 0;
  virtual uint32_t bufferCount() const = 0;
  virtual GLenum bufferUsage() const = 0;
  virtual void clear() = 0;

  void addAttrib(std::string name, int size, GLenum type, GLboolean normalized, const void* offset);
  std::vector<AttribDesc>& attribs() { return _attribs; }
  const std::vector<AttribDesc>& attribs() const { return _attribs; }

  GLuint& bufferId() { return _bufferid; }
  void setBufferId(GLuint id) { _bufferid = id; }
  // Copies the elements into the named buffer object, replacing what the GPU held;
  // leaves it bound to its target. Needs the context current.
  void upload();

 private:
  std::vector<AttribDesc> _attribs;
  GLuint _bufferid = 0;
};

// Byte offset in the pointer form that glVertexAttribPointer takes.
inline const void* attrib_offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// The standard vertex: position, normal, colour, texture coordinate (48 bytes).
struct BasicVertex {
  BasicVertex(glm::vec3 const& position, glm::vec4 const& color, glm::vec3 const& normal, glm::vec2 const& texCoord)
      : position(position), normal(normal), color(color), texCoord(texCoord) {}
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec4 color;
  glm::vec2 texCoord;
};
static_assert(sizeof(BasicVertex) == 48, "BasicVertex is a packed GPU vertex");

std::ostream& operator<<(std::ostream& out, BasicVertex const& v);

// Shared shape of the array-backed buffer kinds.
template <class Element, GLenum Target>
class ArrayBuffer : public VertexBuffer {
 public:
  int32_t stride() const override { return static_cast<int32_t>(sizeof(Element)); }
  GLenum bufferType() const override { return Target; }
  const void* bufferData() const override { return _elements.data(); }
  int64_t bufferSize() const override { return static_cast<int64_t>(_elements.size() * sizeof(Element)); }
  uint32_t bufferCount() const override { return static_cast<uint32_t>(_elements.size()); }
  GLenum bufferUsage() const override { return GL_STATIC_DRAW; }
  void clear() override { _elements.clear(); }

 protected:
  ArrayBuffer() = default;
  explicit ArrayBuffer(std::vector<Element> const& elements) : _elements(elements) {}
  std::vector<Element> _elements;
};

class BasicVertices : public ArrayBuffer<BasicVertex, GL_ARRAY_BUFFER> {
 public:
  BasicVertices();
  explicit BasicVertices(std::vector<BasicVertex> const& vertices);
  QV_OBJECT_TAG(BasicVertices, VertexBuffer)

  // Appends a copy and returns its index in the array.
  uint32_t addVertex(BasicVertex const& v);
  std::vector<BasicVertex>& vertices() { return _elements; }

 private:
  void declareAttribs();
};

class IndexBuffer16 : public ArrayBuffer<uint16_t, GL_ELEMENT_ARRAY_BUFFER> {
 public:
  IndexBuffer16() = default;
  explicit IndexBuffer16(std::vector<uint16_t> const& indices) : ArrayBuffer(indices) {}
  QV_OBJECT_TAG(IndexBuffer16, VertexBuffer)
  void addIndex(uint16_t const& index) { _elements.push_back(index); }
  const std::vector<uint16_t>& indices() const { return _elements; }
};

class IndexBuffer32 : public ArrayBuffer<uint32_t, GL_ELEMENT_ARRAY_BUFFER> {
 public:
  explicit IndexBuffer32(std::vector<uint32_t> const& indices) : ArrayBuffer(indices) {}
  QV_OBJECT_TAG(IndexBuffer32, VertexBuffer)
  void addIndex(uint32_t const& index) { _elements.push_back(index); }
  const std::vector<uint32_t>& indices() const { return _elements; }
};
