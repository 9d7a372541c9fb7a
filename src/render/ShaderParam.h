#pragma once
// CPU-side image of one uniform (or uniform array): its name, its location in the
// linked program and the values uploaded at every draw.
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "foundation/Object.h"
#include "render/GLHeaders.h"

class ABitmap;

class ShaderParam : public Object {
 public:
  explicit ShaderParam(std::string name) : _name(std::move(name)) {}

  const char* name() const { return _name.c_str(); }
  GLint location() const { return _location; }
  void setLocation(GLint location) { _location = location; }

  virtual GLenum type() const = 0;
  virtual int count() const = 0;
  // Uploads every element to the program in use; unit matters to samplers only.
  virtual void bind(unsigned unit) = 0;

  // Each kind accepts only its own value type; the others are programming errors.
  virtual void set(glm::vec3 const& value, int index);
  virtual void set(glm::vec4 const& value, int index);
  virtual void set(glm::mat4 const& value, int index);
  virtual void set(glm::mat3 const& value, int index);
  virtual void set(float const& value, int index);
  virtual void set(std::shared_ptr<ABitmap> const& value, int index);

 private:
  std::string _name;
  GLint _location = -1;
};

// One numeric kind: values start value-initialised (zero matrices, not identity).
template <class Value, GLenum Type>
class ShaderParamOf : public ShaderParam {
 public:
  explicit ShaderParamOf(std::string name, int count = 1)
      : ShaderParam(std::move(name)), values(static_cast<size_t>(count > 0 ? count : 0), Value(0)) {}
  GLenum type() const override { return Type; }
  int count() const override { return static_cast<int>(values.size()); }
  const Value& value(int index) const { return values.at(static_cast<size_t>(index)); }

 protected:
  void store(Value const& value, int index) { values[static_cast<size_t>(index)] = value; }
  std::vector<Value> values;
};

class ShaderParamFloat : public ShaderParamOf<float, GL_FLOAT> {
 public:
  using ShaderParamOf::ShaderParamOf;
  QV_OBJECT_TAG(ShaderParamFloat, Object)
  using ShaderParam::set;
  void set(float const& value, int index) override { store(value, index); }
  void bind(unsigned unit) override;
};

class ShaderParamVec2 : public ShaderParamOf<glm::vec2, GL_FLOAT_VEC2> {
 public:
  using ShaderParamOf::ShaderParamOf;
  QV_OBJECT_TAG(ShaderParamVec2, Object)
  using ShaderParam::set;
  virtual void set(glm::vec2 const& value, int index) { store(value, index); }
  void bind(unsigned unit) override;
};

class ShaderParamVec3 : public ShaderParamOf<glm::vec3, GL_FLOAT_VEC3> {
 public:
  using ShaderParamOf::ShaderParamOf;
  QV_OBJECT_TAG(ShaderParamVec3, Object)
  using ShaderParam::set;
  void set(glm::vec3 const& value, int index) override { store(value, index); }
  void bind(unsigned unit) override;
};

class ShaderParamVec4 : public ShaderParamOf<glm::vec4, GL_FLOAT_VEC4> {
 public:
  using ShaderParamOf::ShaderParamOf;
  QV_OBJECT_TAG(ShaderParamVec4, Object)
  using ShaderParam::set;
  void set(glm::vec4 const& value, int index) override { store(value, index); }
  void bind(unsigned unit) override;
};

class ShaderParamMat3 : public ShaderParamOf<glm::mat3, GL_FLOAT_MAT3> {
 public:
  using ShaderParamOf::ShaderParamOf;
  QV_OBJECT_TAG(ShaderParamMat3, Object)
  using ShaderParam::set;
  void set(glm::mat3 const& value, int index) override { store(value, index); }
  void bind(unsigned unit) override;
};

class ShaderParamMat4 : public ShaderParamOf<glm::mat4, GL_FLOAT_MAT4> {
 public:
  using ShaderParamOf::ShaderParamOf;
  QV_OBJECT_TAG(ShaderParamMat4, Object)
  using ShaderParam::set;
  void set(glm::mat4 const& value, int index) override { store(value, index); }
  void bind(unsigned unit) override;
};

class ShaderParamTex2D : public ShaderParam {
 public:
  explicit ShaderParamTex2D(std::string name, int count = 1);
  QV_OBJECT_TAG(ShaderParamTex2D, Object)
  GLenum type() const override { return GL_SAMPLER_2D; }
  int count() const override { return static_cast<int>(values.size()); }
  using ShaderParam::set;
  void set(std::shared_ptr<ABitmap> const& value, int index) override;
  // Points the sampler at unit, activates the unit and binds element 0 there.
  void bind(unsigned unit) override;
  const std::shared_ptr<ABitmap>& value(int index) const { return values.at(static_cast<size_t>(index)); }

 private:
  std::vector<std::shared_ptr<ABitmap>> values;
};
