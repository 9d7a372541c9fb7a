#include "render/Actor.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "foundation/cxx_utils.h"
#include "render/GLError.h"
#include "render/ProgCache.h"

namespace {
ProgCache l_prog_cache;
}  // namespace

std::map<unsigned, std::shared_ptr<VertexBuffer>> Actor::_buffer_cache;

Actor::~Actor() {
  cleanup();
  _buffers.clear();
}

void Actor::cleanup() {
  if (!_inited) return;
  if (_vao != 0 && gl_has_context()) GL_CHECK(glDeleteVertexArrays(1, &_vao));
  _vao = 0;
  _inited = false;
}

void Actor::setModel(glm::mat4 const& model) { _model = model; }

glm::mat4& Actor::getModel() { return _model; }

float Actor::getEyeDistance(glm::mat4 const& modelView) const {
  const glm::mat4 m = modelView * _model;
  return std::sqrt(m[3][0] * m[3][0] + m[3][1] * m[3][1] + m[3][2] * m[3][2]);
}

void Actor::setAlpha(float alpha) { _alpha = alpha; }

float Actor::getAlpha() { return _alpha; }

void Actor::setColor(glm::vec4) {}

void Actor::setSize(float) {}

bool Actor::isTransparent() const { return _alpha < 0.999f; }

GLuint Actor::compileShader(GLenum stage, std::string const& text) {
  const GLuint shader = glCreateShader(stage);
  if (shader == 0) return 0;
  std::string stage_text = "#version 150\n#define GL3\n";
  stage_text += stage == GL_VERTEX_SHADER ? "#define COMPILEVS\n" : "#define COMPILEFS\n";
  stage_text += text;
  const GLchar* source = stage_text.c_str();
  GL_CHECK(glShaderSource(shader, 1, &source, nullptr));
  GL_CHECK(glCompileShader(shader));
  GLint status = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  GLint log_length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &log_length);
  if (log_length > (status ? 1 : 0)) {
    std::vector<GLchar> log(static_cast<size_t>(log_length) + 1, '\0');
    glGetShaderInfoLog(shader, log_length, nullptr, log.data());
    QVLOG(WARN, "Shader compile log '", static_cast<unsigned>(stage), "':\n", log.data(), "\n");
  }
  if (status) return shader;
  GL_CHECK(glDeleteShader(shader));
  QVLOG(ERROR, "compileShader(", type_name(), ") failed\n");
  return 0;
}

void Actor::glProgError(GLuint program) {
  GLint log_length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &log_length);
  if (log_length < 2) {
    QVLOG(WARN, "glProgError empty log.\n");
    return;
  }
  std::vector<GLchar> log(static_cast<size_t>(log_length) + 1, '\0');
  glGetProgramInfoLog(program, log_length, nullptr, log.data());
  QVLOG(WARN, fmt("Program link log:\n%s\n", log.data()));
}

namespace {

bool isVertexData(VertexBuffer const& buffer) { return buffer.bufferType() != GL_ELEMENT_ARRAY_BUFFER; }

std::string programText(BufferList const& buffers, ParamList const& params, std::string const& source) {
  std::string text;
  for (auto const& buffer : buffers)
    for (auto const& attrib : buffer->attribs()) text += std::string("#define HASATTRIB_") + attrib.name() + "\n";
  for (auto const& param : params)
    if (param) text += std::string("#define HASUNIFORM_") + param->name() + "\n";
  return text + source;
}

void deleteShaders(GLuint program, GLuint vertex, GLuint fragment) {
  for (const GLuint shader : {vertex, fragment}) {
    if (shader == 0) continue;
    if (program != 0) GL_CHECK(glDetachShader(program, shader));
    GL_CHECK(glDeleteShader(shader));
  }
}

}  // namespace

void Actor::failSetup(std::vector<VertexBuffer*> const& named_here) {
  // Buffers named by this set-up go back to "never uploaded", so a later set-up
  // (of this actor or of one sharing them) starts clean.
  for (VertexBuffer* buffer : named_here) {
    GL_CHECK(glDeleteBuffers(1, &buffer->bufferId()));
    buffer->setBufferId(0);
  }
  if (_vao != 0) {
    GL_CHECK(glBindVertexArray(0));
    GL_CHECK(glDeleteVertexArrays(1, &_vao));
  }
  _vao = 0;
  _program = 0;
  _inited = false;
  _setup_failed = true;
}

void Actor::setupGL(BufferList& buffers, ParamList& params, std::string const& source) {
  if (_setup_failed) return;
  if (_inited) cleanup();
  const std::string text = programText(buffers, params, source);
  uint64_t tag = 0;
  if (l_prog_cache.lookup(text, tag)) {
    _program = l_prog_cache.get(tag);
    for (auto& buffer : buffers) {
      if (!isVertexData(*buffer)) continue;
      for (auto& attrib : buffer->attribs()) attrib.location = glGetAttribLocation(_program, attrib.name());
    }
  } else {
    _program = glCreateProgram();
    if (_program == 0) {
      QVLOG(ERROR, "glCreateProgram(", type_name(), ")\n");
      return failSetup({});
    }
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, text);
    // After a failed vertex stage the fragment stage would only repeat the report.
    const GLuint fragment = vertex ? compileShader(GL_FRAGMENT_SHADER, text) : 0;
    if (vertex == 0 || fragment == 0) {
      // compileShader has logged the failing stage; a link would only add noise.
      deleteShaders(0, vertex, fragment);
      glDeleteProgram(_program);
      return failSetup({});
    }
    GL_CHECK(glAttachShader(_program, vertex));
    GL_CHECK(glAttachShader(_program, fragment));
    GLuint index = 0;
    for (auto& buffer : buffers) {
      if (!isVertexData(*buffer)) continue;
      for (auto& attrib : buffer->attribs()) {
        attrib.location = static_cast<GLint>(index);
        GL_CHECK(glBindAttribLocation(_program, index, attrib.name()));
        ++index;
      }
    }
    glLinkProgram(_program);
    GLint linked = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
      glProgError(_program);
      deleteShaders(_program, vertex, fragment);
      glDeleteProgram(_program);
      QVLOG(ERROR, "GL_LINK_STATUS(", type_name(), ")\n");
      return failSetup({});
    }
    deleteShaders(_program, vertex, fragment);
    l_prog_cache.store(tag, _program);
  }

  GLint unit_limit = 0;
  glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &unit_limit);
  int samplers = 0;
  for (auto& param : params) {
    if (!param) continue;
    param->setLocation(glGetUniformLocation(_program, param->name()));
    if (param->type() == GL_SAMPLER_2D) {
      if (samplers >= unit_limit)
        QVLOG(ERROR, "from ", type_name(), "; ", "setupGL", ":", __LINE__, ": hardware only supports ", unit_limit,
              " texture unts\n");
      ++samplers;
    }
  }

  GL_CHECK(glGenVertexArrays(1, &_vao));
  if (_vao == 0) {
    QVLOG(ERROR, "glGenVertexArrays()\n");
    return failSetup({});
  }
  GL_CHECK(glBindVertexArray(_vao));

  std::vector<VertexBuffer*> named_here;
  for (auto& buffer : buffers) {
    if (buffer->bufferId() == 0) {
      GLuint name = 0;
      GL_CHECK(glGenBuffers(1, &name));
      buffer->setBufferId(name);
      if (buffer->bufferId() == 0) {
        QVLOG(ERROR, "glGenBuffers()\n");
        return failSetup(named_here);
      }
      named_here.push_back(buffer.get());
      buffer->upload();
    }
    GL_CHECK(glBindBuffer(buffer->bufferType(), buffer->bufferId()));
    if (buffer->attribs().empty() && isVertexData(*buffer))
      QVLOG(WARN, "Generating VertexBuffer with no attribs?! ", buffer->type_name(), "\n");
    for (auto const& attrib : buffer->attribs()) {
      if (attrib.location < 0) continue;
      const GLuint location = static_cast<GLuint>(attrib.location);
      GL_CHECK(glEnableVertexAttribArray(location));
      GL_CHECK_CTX(
          glVertexAttribPointer(location, attrib.size, attrib.type, attrib.normalized, buffer->stride(), attrib.offset),
          attrib.name());
    }
  }

  glValidateProgram(_program);
  GLint valid = GL_FALSE;
  glGetProgramiv(_program, GL_VALIDATE_STATUS, &valid);
  if (valid != GL_TRUE) {
    glProgError(_program);
    QVLOG(ERROR, "GL_VALIDATE_STATUS()\n");
    // The program stays with the cache, which may share it with other actors.
    const GLuint shared = _program;
    failSetup(named_here);
    _program = shared;
    return;
  }
  GL_CHECK(glUseProgram(_program));
  _inited = true;
}

bool Actor::prepareGL(BufferList&, ParamList& params) {
  assert(_inited);
  if (_vao == 0) QVLOG(WARN, "binding vao0! ", type_name(), "\n");
  GL_CHECK(glBindVertexArray(_vao));
  glValidateProgram(_program);
  GLint valid = GL_FALSE;
  glGetProgramiv(_program, GL_VALIDATE_STATUS, &valid);
  if (valid != GL_TRUE) {
    // Logged once per actor; the program is the cache's and stays for its sharers.
    if (!_validate_logged) {
      glProgError(_program);
      QVLOG(ERROR, "GL_VALIDATE_STATUS prepareGL()\n");
      _validate_logged = true;
    }
    return false;
  }
  GL_CHECK(glUseProgram(_program));
  unsigned unit = 0;
  for (auto& param : params) {
    if (!param) continue;
    if (param->type() == GL_SAMPLER_2D) ++unit;
    param->bind(unit);
  }
  return true;
}

bool Actor::get_buffer_cache(unsigned key, std::shared_ptr<VertexBuffer>& out) {
  const auto it = _buffer_cache.find(key);
  if (it == _buffer_cache.end()) return false;
  out = it->second;
  return true;
}

bool Actor::add_buffer_cache(unsigned key, std::shared_ptr<VertexBuffer>& buffer) {
  if (_buffer_cache.count(key)) QVLOG(WARN, "replacing buffer cache entry!\n");
  _buffer_cache[key] = buffer;
  return true;
}

void Actor::clear_buffer_cache() {
  QVLOG(INFO, "clearing buffer cache!\n");  // every shut-down does
  _buffer_cache.clear();
}

bool ActorComp::operator()(std::weak_ptr<Actor> const& a, std::weak_ptr<Actor> const& b) const {
  const std::shared_ptr<Actor> la = a.lock();
  const std::shared_ptr<Actor> lb = b.lock();
  if (!la || !lb) return a.owner_before(b);
  const bool ta = la->isTransparent();
  const bool tb = lb->isTransparent();
  if (ta != tb) return !ta;
  const float da = la->getEyeDistance(_modelView);
  const float db = lb->getEyeDistance(_modelView);
  return ta ? da > db : da < db;
}
