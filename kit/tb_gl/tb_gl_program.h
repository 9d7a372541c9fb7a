// A linked GLSL program owned by value (deleted with its owner).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tb_gl_headers.h"

namespace tb {

class TBGLProgram {
 public:
  // Attribute locations are bound before linking, in the order given; the
  // fragment output 0 is "frag_color". On failure the program is 0 and
  // GetError() tells why.
  TBGLProgram(const char* vertex_source, const char* fragment_source,
              const std::vector<std::pair<GLuint, const char*>>& attributes);
  ~TBGLProgram();
  TBGLProgram(const TBGLProgram&) = delete;
  TBGLProgram& operator=(const TBGLProgram&) = delete;

  GLuint Get() const { return program_; }
  bool IsValid() const { return program_ != 0; }
  const std::string& GetError() const { return error_; }

 private:
  GLuint Compile(GLenum type, const char* source);

  GLuint program_ = 0;
  std::string error_;
};

}  // namespace tb
