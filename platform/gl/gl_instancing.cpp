#include "gl_instancing.h"

#include <cstdio>
#include <cstring>

#ifdef __EMSCRIPTEN__
#define GL_GLEXT_PROTOTYPES
#include <GLES2/gl2ext.h>
#else
// The two OpenGL ES 3 entry points used here (libGLESv2 exports them).
extern "C" {
GL_APICALL void GL_APIENTRY glVertexAttribDivisor(GLuint index, GLuint divisor);
GL_APICALL void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type,
                                                    const void* indices, GLsizei instances);
}
#endif

namespace gl {

#ifdef __EMSCRIPTEN__

// The page's context turns the extension on where the browser has it
// (web::GlContext, and again when a lost context comes back).
bool instancingAvailable() {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions && std::strstr(extensions, "ANGLE_instanced_arrays");
}

void vertexAttribDivisor(GLuint index, GLuint divisor) { glVertexAttribDivisorANGLE(index, divisor); }

void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
    glDrawElementsInstancedANGLE(mode, count, type, indices, instances);
}

#else

bool instancingAvailable() {
    // "OpenGL ES 3.2 Mesa ...": version 3 or later has instancing built in.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    return version && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
}

void vertexAttribDivisor(GLuint index, GLuint divisor) { glVertexAttribDivisor(index, divisor); }

void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
    glDrawElementsInstanced(mode, count, type, indices, instances);
}

#endif

}  // namespace gl
