#pragma once
#include <string>

#include "engine/backend/gl/Gl.h"

namespace engine::gl {

// A linked vertex + fragment program. Sources are written for "#version 330 core" and also
// compile as GLSL ES 3.00 (the header line is the only difference), so the same shaders serve
// a GLES 3 backend.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False (with a logged compiler message) when the sources do not build.
  bool build(const char* name, const std::string& vertex, const std::string& fragment);
  GLuint id() const { return id_; }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  // The header every shader source starts with on the current context: GLSL 3.30 core, or
  // GLSL ES 3.00 on a GLES 3 context.
  static const char* header();

 private:
  GLuint id_ = 0;
};

}  // namespace engine::gl
