#pragma once
// Base of everything drawn in a 3-D view: buffers, model matrix, a linked program
// shared through the program cache, its own vertex array and an opacity. A view
// sets an actor up once (initGL) and then draws it each frame (paintGL).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "foundation/Object.h"
#include "render/GLHeaders.h"
#include "render/ShaderParam.h"
#include "render/VertexBuffer.h"

using BufferList = std::vector<std::shared_ptr<VertexBuffer>>;
using ParamList = std::vector<std::shared_ptr<ShaderParam>>;

class Actor : public Object {
 public:
  Actor() = default;
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  // Deletes the vertex array (needs the context current) and drops the buffers.
  ~Actor() override;

  QV_OBJECT_TAG(Actor, Object)

  // Deletes the vertex array when set up; leaves program and buffers alone.
  virtual void cleanup();
  // Builds program, locations, buffer objects and vertex array from the lists and
  // the two-stage shader source. A failure releases what it made, is logged once
  // and makes later calls on this actor return at once (setupFailed()).
  virtual void setupGL(BufferList& buffers, ParamList& params, std::string const& source);
  // Binds the vertex array, validates and uses the program, uploads the params
  // (samplers on units 1, 2, ...). False when the program does not validate: the
  // caller then skips its draw call.
  virtual bool prepareGL(BufferList& buffers, ParamList& params);
  virtual void setModel(glm::mat4 const& model);
  virtual glm::mat4& getModel();
  // Distance from the eye to the origin of the actor's model space.
  virtual float getEyeDistance(glm::mat4 const& modelView) const;
  virtual void setAlpha(float alpha);
  virtual float getAlpha();
  virtual void setColor(glm::vec4 color);
  virtual void setSize(float size);
  virtual void initGL() = 0;
  virtual void paintGL(glm::mat4 const& mvp, glm::mat3 const& normal) = 0;
  virtual void cleanupGL() = 0;
  virtual bool isTransparent() const;
  // Triangles the last paintGL handed to GL, where an actor has many (droplets).
  virtual size_t drawnTriangles() const { return 0; }

  bool inited() const { return _inited; }
  bool setupFailed() const { return _setup_failed; }
  GLuint program() const { return _program; }
  GLuint vertexArray() const { return _vao; }
  BufferList& buffers() { return _buffers; }

  // Compiles one stage of the program text; 0 (nothing left behind) on failure.
  GLuint compileShader(GLenum stage, std::string const& text);
  // Logs a program's info log at WARN.
  void glProgError(GLuint program);

  // Process-wide buffers shared by key (droplet meshes).
  static bool get_buffer_cache(unsigned key, std::shared_ptr<VertexBuffer>& out);
  static bool add_buffer_cache(unsigned key, std::shared_ptr<VertexBuffer>& buffer);
  static void clear_buffer_cache();

 protected:
  // Shared by the kinds' paintGL: a draw makes sense only when set up and validated.
  bool readyToDraw(ParamList& params) { return _inited && prepareGL(_buffers, params); }

  BufferList _buffers;
  glm::mat4 _model{1.0f};
  GLuint _program = 0;
  GLuint _vao = 0;
  bool _inited = false;
  float _alpha = 1.0f;

 private:
  void failSetup(std::vector<VertexBuffer*> const& named_here);

  bool _setup_failed = false;
  bool _validate_logged = false;
  static std::map<unsigned, std::shared_ptr<VertexBuffer>> _buffer_cache;
};

// Draw order for a view: opaque actors nearest first, then transparent ones
// farthest first. Expired references fall back to owner order.
class ActorComp {
 public:
  explicit ActorComp(glm::mat4 const& modelView) : _modelView(modelView) {}
  bool operator()(std::weak_ptr<Actor> const& a, std::weak_ptr<Actor> const& b) const;

 private:
  glm::mat4 const& _modelView;
};
