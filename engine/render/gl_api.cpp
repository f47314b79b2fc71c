// Loading the OpenGL entry points from the current SDL context.
#include "engine/render/gl_api.h"

#include <SDL.h>

namespace junk::gl {

// Expands the shared list twice, once to define a null pointer per entry point and once to fill it
// by name, so the two cannot drift apart.
#define JUNK_GL_DEFINE(name, upper) PFNGL##upper##PROC name = nullptr;
JUNK_GL_FUNCTIONS(JUNK_GL_DEFINE)
#undef JUNK_GL_DEFINE

bool Load(std::string& missing) {
  bool ok = true;
// A miss does not end the loading; ok makes sure that only the first missing name is reported.
#define JUNK_GL_LOAD(name, upper)                                                   \
  name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name));   \
  if (!name && ok) {                                                                \
    missing = "gl" #name;                                                           \
    ok = false;                                                                     \
  }
  JUNK_GL_FUNCTIONS(JUNK_GL_LOAD)
#undef JUNK_GL_LOAD
  return ok;
}

}  // namespace junk::gl
