/*
 * Compiles a vertex and a fragment source behind a common version header and links them into one
 * GL program. A build that fails leaves the previous program in place, so id() changes only on
 * success. Building needs a current context, since the header depends on it.
 */
#include "engine/backend/gl/GlProgram.h"

#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine::gl {
namespace {

GLuint compile(const char* name, GLenum type, const std::string& body) {
  const std::string source = std::string(GlProgram::header()) + body;
  // The caller owns the returned shader; 0 stands for failure, with the compiler's log already
  // written.
  GLuint shader = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // An empty log still gets one zero byte, so data() is a valid string.
    std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    Log::Error("GL: ", name, type == GL_VERTEX_SHADER ? " vertex" : " fragment",
               " shader does not compile: ", log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

const char* GlProgram::header() {
  // Asked once per program build; the context does not change under a renderer.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // GLSL ES fragment shaders have no default precision for floats or shadow samplers, so the ES
  // header states both.
  if (version && std::strstr(version, "OpenGL ES"))
    return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
  return "#version 330 core\nprecision highp float;\n";
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const std::string& vertex, const std::string& fragment) {
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertex);
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment);
  // Both stages are compiled before this test, so errors in both get logged in one go.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL keeps attached shaders until the program goes, so they can be let go here.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Log::Error("GL: ", name, " program does not link: ", log);
    glDeleteProgram(program);
    return false;
  }
  // Uniform locations read from the old program do not carry over to the new one.
  if (id_) glDeleteProgram(id_);
  id_ = program;
  return true;
}

}  // namespace engine::gl
