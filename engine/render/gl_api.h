// The OpenGL entry points the renderer uses, loaded through SDL_GL_GetProcAddress (no GL
// loader library is needed). Call them as gl::Viewport(...) after gl::Load() succeeded.
#pragma once
#include <GL/glcorearb.h>

#include <string>

// Keeps the one list of OpenGL functions from which the pointers are declared here, then defined
// and loaded in gl_api.cpp. A user passes in a macro X, which is expanded once per entry:
// X(Viewport, VIEWPORT) can give the type PFNGLVIEWPORTPROC, the variable Viewport and the lookup
// string "glViewport". Both spellings are needed because the preprocessor cannot change case. A
// new entry point needs one more X(...) here, its second name matching the typedef in glcorearb.h.
// The pointers are globals that stay null until Load fills them, so nothing may be called through
// them earlier.
#define JUNK_GL_FUNCTIONS(X)                                                         \
  X(Viewport, VIEWPORT) X(ClearColor, CLEARCOLOR) X(Clear, CLEAR) X(Enable, ENABLE)  \
  X(Disable, DISABLE) X(BlendFunc, BLENDFUNC) X(BlendFuncSeparate, BLENDFUNCSEPARATE) \
  X(DepthMask, DEPTHMASK) X(DepthFunc, DEPTHFUNC) X(ColorMask, COLORMASK)            \
  X(GenBuffers, GENBUFFERS) X(BindBuffer, BINDBUFFER) X(BufferData, BUFFERDATA)      \
  X(BufferSubData, BUFFERSUBDATA) X(DeleteBuffers, DELETEBUFFERS)                    \
  X(GenVertexArrays, GENVERTEXARRAYS) X(BindVertexArray, BINDVERTEXARRAY)            \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS) X(VertexAttribPointer, VERTEXATTRIBPOINTER) \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY) X(VertexAttribDivisor, VERTEXATTRIBDIVISOR) \
  X(DrawElementsInstanced, DRAWELEMENTSINSTANCED) X(DrawElements, DRAWELEMENTS)      \
  X(DrawArrays, DRAWARRAYS) X(CreateShader, CREATESHADER) X(ShaderSource, SHADERSOURCE) \
  X(CompileShader, COMPILESHADER) X(GetShaderiv, GETSHADERIV)                        \
  X(GetShaderInfoLog, GETSHADERINFOLOG) X(CreateProgram, CREATEPROGRAM)              \
  X(AttachShader, ATTACHSHADER) X(LinkProgram, LINKPROGRAM) X(GetProgramiv, GETPROGRAMIV) \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG) X(DeleteShader, DELETESHADER)              \
  X(DeleteProgram, DELETEPROGRAM) X(UseProgram, USEPROGRAM)                          \
  X(GetUniformLocation, GETUNIFORMLOCATION) X(BindAttribLocation, BINDATTRIBLOCATION) \
  X(Uniform1i, UNIFORM1I) X(Uniform1f, UNIFORM1F) X(Uniform2f, UNIFORM2F)            \
  X(Uniform3f, UNIFORM3F) X(Uniform4f, UNIFORM4F) X(UniformMatrix4fv, UNIFORMMATRIX4FV) \
  X(GenTextures, GENTEXTURES) X(BindTexture, BINDTEXTURE) X(TexImage2D, TEXIMAGE2D)  \
  X(TexParameteri, TEXPARAMETERI) X(DeleteTextures, DELETETEXTURES)                  \
  X(ActiveTexture, ACTIVETEXTURE) X(PixelStorei, PIXELSTOREI)                        \
  X(GenFramebuffers, GENFRAMEBUFFERS) X(BindFramebuffer, BINDFRAMEBUFFER)            \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                                      \
  X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                                \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS) X(DeleteFramebuffers, DELETEFRAMEBUFFERS) \
  X(GenRenderbuffers, GENRENDERBUFFERS) X(BindRenderbuffer, BINDRENDERBUFFER)        \
  X(RenderbufferStorage, RENDERBUFFERSTORAGE)                                        \
  X(RenderbufferStorageMultisample, RENDERBUFFERSTORAGEMULTISAMPLE)                  \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS) X(BlitFramebuffer, BLITFRAMEBUFFER)    \
  X(ReadPixels, READPIXELS) X(GetString, GETSTRING) X(GetError, GETERROR)            \
  X(Finish, FINISH) X(ReadBuffer, READBUFFER) X(DrawBuffers, DRAWBUFFERS)            \
  X(GetIntegerv, GETINTEGERV) X(Scissor, SCISSOR) X(PolygonOffset, POLYGONOFFSET)

namespace junk::gl {

// The extern matters: every file that includes this header sees only a declaration, while
// gl_api.cpp holds the single definition. The names carry no gl prefix, so the namespace is what
// keeps short ones such as Clear or Enable from clashing with other code. The helper macro is
// dropped right after use, but JUNK_GL_FUNCTIONS has to stay defined for the .cpp file.
#define JUNK_GL_DECLARE(name, upper) extern PFNGL##upper##PROC name;
JUNK_GL_FUNCTIONS(JUNK_GL_DECLARE)
#undef JUNK_GL_DECLARE

/// Loads every entry point from the current context. False with the first missing name.
bool Load(std::string& missing);

}  // namespace junk::gl
