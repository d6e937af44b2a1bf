// Instanced drawing where the context has it: WebGL 1's ANGLE_instanced_arrays
// in a browser, OpenGL ES 3 on the desktop. A context without it keeps the
// device on its vertex stream of four corners a quad.
#pragma once

#include <GLES2/gl2.h>

namespace gl {

// Whether the current context draws instances.
bool instancingAvailable();
void vertexAttribDivisor(GLuint index, GLuint divisor);
void drawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances);

}  // namespace gl
