#include "tb_gl_program.h"

namespace tb {

GLuint TBGLProgram::Compile(GLenum type, const char* source) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::string log(size_t(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
  error_ += log.c_str();
  glDeleteShader(shader);
  return 0;
}

TBGLProgram::TBGLProgram(const char* vertex_source, const char* fragment_source,
                         const std::vector<std::pair<GLuint, const char*>>& attributes) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertex_source);
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragment_source);
  if (vertex && fragment) {
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    for (const auto& [location, name] : attributes) glBindAttribLocation(program_, location, name);
    glBindFragDataLocation(program_, 0, "frag_color");
    glLinkProgram(program_);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      GLint length = 0;
      glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
      std::string log(size_t(length > 0 ? length : 1), '\0');
      glGetProgramInfoLog(program_, GLsizei(log.size()), nullptr, log.data());
      error_ += log.c_str();
      glDeleteProgram(program_);
      program_ = 0;
    }
  }
  if (vertex) glDeleteShader(vertex);
  if (fragment) glDeleteShader(fragment);
}

TBGLProgram::~TBGLProgram() {
  if (program_) glDeleteProgram(program_);
}

}  // namespace tb
