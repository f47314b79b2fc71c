// The OpenGL renderer. Sections:
//   GL helpers        shader compilation, the version line
//   Impl              GPU resources: meshes, instance buffer, batch buffer, atlas, framebuffers
//   Open / close      window, context, resources
//   Gather            scene components into instance lists and the world batch
//   DrawFrame         shadow pass, main pass, canvas, overlay
//   Present / pixels  blit to the window, read back, PNG
#include "engine/render/renderer.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/camera/camera.h"
#include "engine/camera/inset_view.h"
#include "engine/core/log.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_models.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/render_settings.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "engine/input/input.h"
#include "engine/render/batch.h"
#include "engine/render/draw_index.h"
#include "engine/render/gl_api.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/mesh_geometry.h"
#include "engine/render/shaders.h"
#include "engine/ui/canvas.h"

namespace junk::render {

namespace {

// The sun's shadow map: 1024 texels over the shadow distance keeps llvmpipe's depth pass cheap;
// the shader's four bilinear taps soften the edge.
constexpr int kShadowSize = 1024;
// The top-down map of the contact shadow: coarse on purpose, the blobs are soft anyway.
constexpr int kContactSize = 512;
// Heights the contact map spans above and below the ground it is centred on.
constexpr float kContactTop = 60.f, kContactDepth = 80.f;
// How far (metres) a contact shadow spreads past what casts it: a hand's breadth, so it reads as
// contact rather than as a cloud around the object.
constexpr float kContactReach = 0.3f;
// Sizes the per-kind arrays and bounds the loops over them, so Count must stay the last
// enumerator.
constexpr size_t kMeshKinds = static_cast<size_t>(MeshKind::Count);

// One drawn mesh as the vertex shader receives it. The draws point attributes 2 to 5 at the four
// matrix columns (bytes 0, 16, 32 and 48), 6 at the colour (64) and 7 at the emission (80). A
// field moved or added here means changing those offsets in both DrawInstances and DrawSpan.
struct Instance {
  float m[16];
  float color[4];
  float emission[4];  // rgb, a = receives shadows + 2 * rim eighths (shaders.h)
};
// 16 + 4 + 4 floats, 96 bytes: padding would break the stride and the fixed offsets.
static_assert(sizeof(Instance) == 24 * sizeof(float));

// Returns a shader the caller must delete, or 0 with the driver's log in error. The failed shader
// is deleted here.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = gl::CreateShader(type);
  const char* p = src.c_str();
  gl::ShaderSource(s, 1, &p, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader compile failed: ") + log;
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

// The header goes in front of both sources because the version line must come first in a shader.
// Returns a program the caller owns, or 0 with error set and nothing left behind.
GLuint Link(const std::string& header, const std::string& vs, const std::string& fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, header + vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
  if (!f) {
    gl::DeleteShader(v);
    return 0;
  }
  GLuint p = gl::CreateProgram();
  gl::AttachShader(p, v);
  gl::AttachShader(p, f);
  gl::LinkProgram(p);
  // Deleting an attached shader just marks it: GL keeps it until the program goes, so nobody has
  // to remember the two names.
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  GLint ok = 0;
  gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("shader link failed: ") + log;
    gl::DeleteProgram(p);
    return 0;
  }
  return p;
}

// The program must be in use already, since glUniform calls write to the current one. The matrix
// is stored by columns, as GL expects, so no transpose is asked for.
void SetMat(GLuint prog, const char* name, const Mat4& m) {
  gl::UniformMatrix4fv(gl::GetUniformLocation(prog, name), 1, GL_FALSE, &m[0][0]);
}

// A sprite, particle or label waiting to be sorted. Its distance is measured along the camera's
// forward axis, not as a straight line to the camera.
struct WorldItem {
  float distance;
  int order;
  size_t first, count;  // vertex range in the scratch batch
};

}  // namespace

// The GPU objects and the lists reused from frame to frame. Init makes the programs, meshes and
// maps once, and EnsureTargets remakes the picture's framebuffers when the size changes. A frame
// fills the per-kind lists, joins them in upload, sends that with UploadFrame and then draws
// ranges of it with DrawSpan. Destroy needs the context to be current.
struct Renderer::Impl {
  // Set before Init, which picks the shader header by it.
  bool es = false;
  GLuint meshProg = 0, shadowProg = 0, batchProg = 0;
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  std::array<GpuMesh, kMeshKinds> meshes;
  GLuint instanceVbo = 0;
  // In bytes. DrawInstances and UploadFrame share this buffer and its capacity, so each replaces
  // what the other stored.
  size_t instanceCapacity = 0;
  GLuint batchVao = 0, batchVbo = 0;
  size_t batchCapacity = 0;
  GLuint atlasTex = 0;
  int atlasW = 0, atlasH = 0;
  GlyphAtlas atlas;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint contactFbo = 0, contactTex = 0;
  // Multisampled target, and the single-sampled copy that is blitted and read back.
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  GLuint fbo = 0, color = 0, depth = 0;
  int fbW = 0, fbH = 0, samples = 0, maxSamples = 0;

  // Per-frame scratch, kept to avoid reallocating.
  std::array<std::vector<Instance>, kMeshKinds> opaque, transparent, casters, shadowCasters, contactCasters;
  // Every instance a frame draws goes up in one buffer, once: a list drawn by several passes (the
  // casters that are all the opaque meshes, the same casters in both maps) is one range of it.
  struct Span {
    // Counted in instances, not bytes; DrawSpan does the conversion.
    size_t first = 0, count = 0;
  };
  std::vector<Instance> upload;
  std::array<Span, kMeshKinds> opaqueSpan, shadowSpan, contactSpan;
  std::vector<std::pair<size_t, Span>> transparentRuns;  // mesh kind, range; back to front
  std::vector<std::pair<float, uint32_t>> sortKeys;
  std::vector<Instance> sortScratch;
  Batch worldScratch, world, ui;
  std::vector<WorldItem> items;
  std::vector<MeshRenderer*> candidates, anchorScratch;
  std::chrono::steady_clock::time_point lastFrame{};
  double frameMillis = 0;

  bool Init(const RendererConfig& cfg, std::string& error);
  void Destroy();
  bool EnsureTargets(int w, int h);
  void UploadAtlas();
  void DrawInstances(GLuint prog, MeshKind kind, const std::vector<Instance>& list, int& drawCalls);
  /// Puts `upload` in the instance buffer for DrawSpan.
  void UploadFrame();
  void DrawSpan(MeshKind kind, Span span, int& drawCalls);
  void DrawBatch(const Batch& b, const Mat4& viewProj, int& drawCalls);
};

// Fails when one of the three programs does not build; Open then deletes the context, and the
// objects made so far go with it. Missing maps, multisampling or fonts are only logged, and the
// renderer runs with less.
bool Renderer::Impl::Init(const RendererConfig& cfg, std::string& error) {
  // GLSL ES has no default float precision in fragment shaders, so the ES header has to name one.
  std::string header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
  std::string fogFs = std::string(shaders::kFogFunctions);
  meshProg = Link(header, shaders::kMeshVS, fogFs + shaders::kMeshFS, error);
  if (!meshProg) return false;
  shadowProg = Link(header, shaders::kShadowVS, shaders::kShadowFS, error);
  if (!shadowProg) return false;
  batchProg = Link(header, shaders::kBatchVS, fogFs + shaders::kBatchFS, error);
  if (!batchProg) return false;

  gl::GenBuffers(1, &instanceVbo);
  for (size_t k = 0; k < kMeshKinds; ++k) {
    MeshData data = BuildMesh(static_cast<MeshKind>(k));
    GpuMesh& m = meshes[k];
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vbo);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                   GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    gl::GenBuffers(1, &m.ibo);
    // The vertex array object records this binding, so it must be made while m.vao is bound. The
    // draws then bind just the vertex array to get the indices.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // A divisor of 1 moves these attributes on once per instance instead of once per vertex. Their
    // pointers are not set here, because each draw aims them at its own part of the instance
    // buffer.
    for (GLuint a = 2; a <= 7; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
  }
  gl::GenVertexArrays(1, &batchVao);
  gl::BindVertexArray(batchVao);
  gl::GenBuffers(1, &batchVbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, batchVbo);
  // Three attributes of 3, 2 and 4 floats at float offsets 0, 3 and 5 must match the layout of
  // BatchVertex. Unlike the instance pointers they stay fixed, since a batch starts at the
  // beginning of its buffer.
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), nullptr);
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(BatchVertex), reinterpret_cast<void*>(5 * sizeof(float)));
  gl::BindVertexArray(0);

  // Shadow map and contact map: depth textures compared in the shader.
  auto depthTarget = [&](GLuint& tex, GLuint& fboOut, int size, const char* what) {
    gl::GenTextures(1, &tex);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                   nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a sample gives the result of a depth test instead of a depth, and the
    // linear filter blends the results of neighbouring texels. The shader has to read such a
    // texture through a shadow sampler.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &fboOut);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fboOut);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; GL 3.3 would
    // otherwise count the framebuffer as incomplete.
    GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warn("renderer: ", what, " framebuffer incomplete; ", what, " off");
      // The zero left in fboOut is the sign that this map is off: DrawFrame tests it before
      // planning the pass. The texture stays, as it is still bound for the mesh shader.
      gl::DeleteFramebuffers(1, &fboOut);
      fboOut = 0;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  };
  depthTarget(shadowTex, shadowFbo, kShadowSize, "shadow map");
  depthTarget(contactTex, contactFbo, kContactSize, "contact shadow");

  gl::GenTextures(1, &atlasTex);
  gl::GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // The request is held to what the driver offers: 8 asked with a maximum of 4 gives 4. One sample
  // would cost a second target and a resolve for no smoother edge, so it counts as none.
  samples = std::clamp(cfg.samples, 0, std::max(0, maxSamples));
  if (samples == 1) samples = 0;

  std::string font = cfg.fontPath.empty() ? GlyphAtlas::FindDefaultFont() : cfg.fontPath;
  std::string fontError;
  if (font.empty()) fontError = "no CJK font found (install fonts-wqy-microhei)";
  // With no path the load is skipped and the message set above survives. A failure here does not
  // fail Init, because text can still be drawn with the built-in glyphs.
  if (font.empty() || !atlas.LoadFont(font, fontError))
    Log::Error("renderer: ", fontError, "; text uses the built-in ASCII glyphs");
  return true;
}

// Call with the context current. GL ignores the name 0 in these deletes, so objects that were
// never made do no harm.
void Renderer::Impl::Destroy() {
  for (GpuMesh& m : meshes) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
  }
  gl::DeleteBuffers(1, &instanceVbo);
  gl::DeleteVertexArrays(1, &batchVao);
  gl::DeleteBuffers(1, &batchVbo);
  gl::DeleteTextures(1, &atlasTex);
  gl::DeleteTextures(1, &shadowTex);
  if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
  gl::DeleteTextures(1, &contactTex);
  if (contactFbo) gl::DeleteFramebuffers(1, &contactFbo);
  // A size of zero takes the release path of EnsureTargets and creates nothing new.
  EnsureTargets(0, 0);
  gl::DeleteProgram(meshProg);
  gl::DeleteProgram(shadowProg);
  gl::DeleteProgram(batchProg);
}

// Keeps two framebuffers at the drawable's size: a single-sampled one that is shown and read back,
// and a multisampled one when samples is above 0. An unchanged size returns at once, so calling it
// each frame is cheap. On a new size both are deleted before the new ones are made, and the
// picture they held is lost.
bool Renderer::Impl::EnsureTargets(int w, int h) {
  if (w == fbW && h == fbH && (fbo || w == 0)) return fbo != 0 || w == 0;
  if (fbo) {
    gl::DeleteFramebuffers(1, &fbo);
    gl::DeleteRenderbuffers(1, &color);
    gl::DeleteRenderbuffers(1, &depth);
    fbo = color = depth = 0;
  }
  if (msFbo) {
    gl::DeleteFramebuffers(1, &msFbo);
    gl::DeleteRenderbuffers(1, &msColor);
    gl::DeleteRenderbuffers(1, &msDepth);
    msFbo = msColor = msDepth = 0;
  }
  fbW = w;
  fbH = h;
  if (w <= 0 || h <= 0) return false;
  auto make = [&](GLuint& f, GLuint& c, GLuint& d, int s) {
    gl::GenFramebuffers(1, &f);
    gl::BindFramebuffer(GL_FRAMEBUFFER, f);
    gl::GenRenderbuffers(1, &c);
    gl::BindRenderbuffer(GL_RENDERBUFFER, c);
    // Renderbuffers are enough because the picture is blitted or read back, never sampled by a
    // shader.
    if (s > 0) gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    else gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, c);
    gl::GenRenderbuffers(1, &d);
    gl::BindRenderbuffer(GL_RENDERBUFFER, d);
    if (s > 0) gl::RenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH_COMPONENT24, w, h);
    else gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d);
    return gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  bool ok = make(fbo, color, depth, 0);
  if (ok && samples > 0 && !make(msFbo, msColor, msDepth, samples)) {
    Log::Warn("renderer: no multisampled framebuffer; edges will be jagged");
    gl::DeleteFramebuffers(1, &msFbo);
    msFbo = 0;
    // Clearing samples stops later resizes from trying again, and with msFbo at 0 DrawFrame draws
    // straight into the single-sampled target.
    samples = 0;
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

// Run after the frame's last Require and before its first layout or UV lookup, because a rebuild
// may change the size that texture coordinates are relative to.
void Renderer::Impl::UploadAtlas() {
  bool changed = atlas.Rebuild();
  // The size test covers the first frame too: atlasW and atlasH start at 0, so a texture that has
  // had no upload yet does not count as current.
  if (!changed && atlasW == atlas.width() && atlasH == atlas.height()) return;
  gl::BindTexture(GL_TEXTURE_2D, atlasTex);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  atlasW = atlas.width();
  atlasH = atlas.height();
}

// Uploads a list and draws it at once, for the inset views. It overwrites the start of the buffer
// UploadFrame filled, so it must come after the frame's last DrawSpan. The program parameter is
// unused: the caller has to have the program in use.
void Renderer::Impl::DrawInstances(GLuint, MeshKind kind, const std::vector<Instance>& list, int& drawCalls) {
  if (list.empty()) return;
  GpuMesh& m = meshes[static_cast<size_t>(kind)];
  gl::BindVertexArray(m.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t bytes = list.size() * sizeof(Instance);
  if (bytes > instanceCapacity) {
    instanceCapacity = std::max(bytes, instanceCapacity * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for the previous draw.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.data());
  for (GLuint c = 0; c < 4; ++c)
    gl::VertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(c * 16));
  gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(64));
  gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(80));
  gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(list.size()));
  ++drawCalls;
}

// Called once a frame, after the last list has joined upload and before the first DrawSpan. When
// there is nothing to upload every span is empty as well, so the old contents are not drawn.
void Renderer::Impl::UploadFrame() {
  if (upload.empty()) return;
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const size_t bytes = upload.size() * sizeof(Instance);
  // At least doubling keeps a slowly growing scene from resizing each frame. With room for 100
  // instances (9,600 bytes), a need for 150 (14,400) raises it to 19,200. BufferData without data
  // then gives fresh storage, so the driver need not wait for draws still using the old.
  if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload.data());
}

// The caller chooses the program and the framebuffer; this sets just the mesh and its instance
// range. A span starting at instance 10 has base 960: its matrix columns lie at 960, 976, 992 and
// 1008, its colour at 1024 and its emission at 1040.
void Renderer::Impl::DrawSpan(MeshKind kind, Span span, int& drawCalls) {
  if (span.count == 0) return;
  GpuMesh& m = meshes[static_cast<size_t>(kind)];
  gl::BindVertexArray(m.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  // GL 3.3 has no base instance: the range starts where the attributes point.
  const size_t base = span.first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    gl::VertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + c * 16));
  gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 64));
  gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 80));
  gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(span.count));
  ++drawCalls;
}

// Draws the batch as plain triangles in vertex order, so the order of the quads is the order of
// blending. It puts batchProg in use itself, but fog is left to the caller: uniforms stay with the
// program, so what setFog last wrote to it applies here. Each call replaces the buffer's storage,
// which lets one frame draw several batches through it.
void Renderer::Impl::DrawBatch(const Batch& b, const Mat4& viewProj, int& drawCalls) {
  if (b.vertices.empty()) return;
  gl::UseProgram(batchProg);
  SetMat(batchProg, "uViewProj", viewProj);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, atlasTex);
  gl::Uniform1i(gl::GetUniformLocation(batchProg, "uTex"), 0);
  gl::BindVertexArray(batchVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, batchVbo);
  size_t bytes = b.vertices.size() * sizeof(BatchVertex);
  if (bytes > batchCapacity) batchCapacity = std::max(bytes, batchCapacity * 2);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batchCapacity), nullptr, GL_STREAM_DRAW);
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), b.vertices.data());
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
  ++drawCalls;
}

// ---------------------------------------------------------------------------------------
Renderer::Renderer() = default;

// GL objects go first, while their context is current, then the context and last the window it
// belongs to.
Renderer::~Renderer() {
  if (impl_ && context_) {
    SDL_GL_MakeCurrent(window_, context_);
    impl_->Destroy();
  }
  impl_.reset();
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
}

// Tries desktop GL 3.3 core and then GLES 3.0, and keeps the first that gives a window, a context
// and all the functions gl::Load wants. Once open, further calls return true and ignore their
// config. On failure window_ and context_ are null again, so Open can be retried.
bool Renderer::Open(const RendererConfig& cfg, std::string& error) {
  if (window_) return true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
  struct Attempt {
    int profile, major, minor;
    bool es;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  std::string lastError;
  for (const Attempt& a : attempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window needs no depth buffer: the scene is drawn in an off-screen target with its own,
    // and the window just receives the finished picture.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // The window is made anew for each attempt, since SDL applies the GL attributes when it
    // creates the window.
    window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                               cfg.height, flags);
    if (!window_) {
      lastError = std::string("cannot create a window: ") + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      lastError = std::string("cannot create an OpenGL context: ") + SDL_GetError();
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    std::string missing;
    // The new context is current at this point, which loading the functions depends on.
    if (!gl::Load(missing)) {
      lastError = "OpenGL function " + missing + " is missing";
      SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
      SDL_DestroyWindow(window_);
      context_ = nullptr;
      window_ = nullptr;
      continue;
    }
    impl_ = std::make_unique<Impl>();
    impl_->es = a.es;
    break;
  }
  // Each failed attempt puts window_ back to null, so null here means that both failed; the
  // message is that of the last one.
  if (!window_) {
    error = lastError;
    return false;
  }
  SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);
  const char* ver = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
  const char* ren = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
  api_ = std::string(ver ? ver : "?") + " on " + (ren ? ren : "?");
  if (!impl_->Init(cfg, error)) {
    // Destroy is not called: deleting the context below frees the GL objects that Init managed to
    // make.
    impl_.reset();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    return false;
  }
  return true;
}

// The size in pixels rather than in window units. The two differ on high-density displays, which
// Open asks for: a window 1280 wide may have 2560 pixels to draw. Gives 0 when there is no window.
int Renderer::frameWidth() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Renderer::frameHeight() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

// ---------------------------------------------------------------------------------------
namespace {

// Packs three things into the emission's fourth number, so e.a is dropped. Receiving shadows adds
// 1, the rim 2 per eighth (up to 16) and ground 32. The first two reach 17 at most, so they cannot
// be mistaken for the ground flag. Receiving, rim 5 and ground give 1 + 10 + 32 = 43.
void Fill(Instance& inst, const Mat4& m, const Color& c, const Color& e, bool receive, int rimEighths = 0,
          bool ground = false) {
  std::copy(&m[0][0], &m[0][0] + 16, inst.m);
  inst.color[0] = c.r;
  inst.color[1] = c.g;
  inst.color[2] = c.b;
  inst.color[3] = c.a;
  inst.emission[0] = e.r;
  inst.emission[1] = e.g;
  inst.emission[2] = e.b;
  inst.emission[3] = (receive ? 1.f : 0.f) + 2.f * static_cast<float>(std::clamp(rimEighths, 0, 8)) + (ground ? 32.f : 0.f);
}

// Rises smoothly from 0 at `from` to 1 at `to`, flat at both ends; the small floor avoids dividing
// by zero when the two are equal. From 6 to 10, x = 8 gives t = 0.5 and a result of 0.5.
float SmoothEdge(float from, float to, float x) {
  const float t = Clamp01((x - from) / std::max(to - from, 1e-6f));
  return t * t * (3 - 2 * t);
}

/// The layer a renderer is judged by for highlights: its object's, or for a part on the default
/// layer its parent's (a frag's look may hang under the frag).
int HighlightLayer(const GameObject& go) {
  // The search goes one step up and no further: a part on layer 0 under a parent on layer 0 counts
  // as 0, whatever its grandparent's layer is.
  if (go.layer() != 0) return go.layer();
  const Transform* parent = go.transform().parent();
  return parent ? parent->gameObject().layer() : 0;
}

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// A quad centred at `c` spanned by half-axes `ax` and `ay`, UVs (u0, v0, u1, v1) with v0 at the top.
void WorldQuad(Batch& b, Vec3 c, Vec3 ax, Vec3 ay, Vec4 uv, const Color& col) {
  // The corners start at the bottom left, while v0 belongs to the top, so the two v values go in
  // swapped.
  b.Quad({c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay}, {uv.x, uv.w, uv.z, uv.y}, col);
}

}  // namespace

// Draws one frame off screen; Present then shows it. The CPU work comes first: choose the camera
// and light, cull, collect instances, complete the atlas, build the sorted world batch and lay all
// instances out in one upload. Then come the passes: both depth maps, opaque meshes, transparent
// ones, world batch, canvas, insets, statistics and the resolve. The passes rely on GL state set
// by the ones before them, so moving one means checking depth test, depth mask, blending and fog.
void Renderer::DrawFrame(Engine& engine) {
  if (!impl_) return;
  Impl& im = *impl_;
  auto t0 = std::chrono::steady_clock::now();
  // Measured from the start of one frame to the start of the next, so it includes the time spent
  // outside this function. The first frame has no predecessor, which the zero time point shows.
  if (im.lastFrame.time_since_epoch().count() != 0)
    im.frameMillis = std::chrono::duration<double, std::milli>(t0 - im.lastFrame).count();
  im.lastFrame = t0;
  SDL_GL_MakeCurrent(window_, context_);
  stats_ = {};
  int w = frameWidth(), h = frameHeight();
  if (!im.EnsureTargets(w, h)) return;

  RenderSettings* rs = engine.Find<RenderSettings>();
  RenderSettings defaults(engine);
  const RenderSettings& settings = rs ? *rs : defaults;
  Camera* cam = nullptr;
  // The enabled camera with the greatest depth is picked, and between equal depths one tagged
  // MainCamera goes before one that is not.
  for (Camera* c : engine.ActiveOfType<Camera>())
    if (c->enabled() && (!cam || c->depth > cam->depth || (c->depth == cam->depth && c->CompareTag("MainCamera") &&
                                                           !cam->CompareTag("MainCamera"))))
      cam = c;
  // Camera::main() takes precedence over the choice by depth; the loop's result counts when it
  // returns null.
  if (Camera* m = Camera::main()) cam = m;

  // --- Gather --------------------------------------------------------------------------
  // Timed apart from the GL calls around it: a driver may wait there for the last frame.
  const auto gatherStart = std::chrono::steady_clock::now();
  for (size_t k = 0; k < kMeshKinds; ++k) {
    im.opaque[k].clear();
    im.transparent[k].clear();
    im.casters[k].clear();
  }
  Vec3 camPos = cam ? cam->transform().position() : Vec3(0);
  Vec3 camFwd = cam ? cam->transform().forward() : Vec3s::forward;
  Vec3 camRight = cam ? cam->transform().right() : Vec3s::right;
  Vec3 camUp = cam ? cam->transform().up() : Vec3s::up;
  std::vector<std::pair<float, std::pair<size_t, Instance>>> transparentSorted;
  // Transparent instances go to one list across all kinds, because they must be sorted together,
  // and they never cast. Opaque ones are grouped by kind, since a kind is one instanced draw.
  // Every part of a model counts as an instance.
  auto addInstance = [&](MeshKind kind, const Mat4& m, const Color& c, const Color& e, bool transparent, bool cast,
                         bool receive, int rim, bool ground = false) {
    Instance inst;
    Fill(inst, m, c, e, receive, rim, ground);
    size_t k = static_cast<size_t>(kind);
    if (transparent) {
      // The fourth column is the instance's origin; its depth along the view is the sort key for
      // the whole mesh.
      Vec3 p(m[3]);
      transparentSorted.push_back({glm::dot(p - camPos, camFwd), {k, inst}});
    } else {
      im.opaque[k].push_back(inst);
      if (cast) im.casters[k].push_back(inst);
    }
    ++stats_.instances;
  };
  // Meshes that can show neither in the picture nor in its shadows are left out before anything
  // is built for them: a yard crowded with wrecks off screen costs their count, not their draws.
  // The brightest enabled light (Light::Main), from the engine's list rather than a scan.
  Light* light = nullptr;
  // The strict comparison keeps the first light of the list when intensities are equal.
  for (Light* l : engine.ActiveOfType<Light>())
    if (l->enabled() && (!light || l->intensity > light->intensity)) light = l;
  // Without a light the intensity below is 0, so this direction adds nothing to the picture; it is
  // there to give the shader and the cull a unit vector.
  Vec3 lightDir = light ? glm::normalize(light->direction()) : glm::normalize(Vec3(-0.3f, -1, 0.4f));
  Color lc = light ? light->color : Color(0, 0, 0, 1);
  float li = light ? light->intensity : 0.f;
  // The last test is for a map whose framebuffer could not be made. This may still turn false
  // further down, when no caster falls inside the map.
  bool shadows = cam && light && light->shadows && settings.shadowDistance > 0 && im.shadowFbo;
  Mat4 lightVP(1.f);
  // The shadow and contact maps cover a square around the ground the camera looks at, sized to
  // how far away that is, so their texels are spent where the view is (a yard seen from 20 m, the
  // road map from 90 m), never past the shadow distance.
  Vec3 shadowCentre = camPos + camFwd * (settings.shadowDistance * 0.5f);
  float shadowRadius = settings.shadowDistance * 0.5f;
  // Looking almost level, the ray would meet the ground very far off or not at all, so the square
  // halfway to the shadow distance stays. Otherwise the distance to y = 0 follows from the height
  // and the slope: at height 9.5 with camFwd.y = -0.575 it is about 16.5.
  if (camFwd.y < -0.05f && camPos.y > 0) {
    const float toGround = -camPos.y / camFwd.y;
    if (toGround < settings.shadowDistance) {
      shadowCentre = camPos + camFwd * toGround;
      // That 16.5 times 1.6 is 26.4, cut to 20 for a shadow distance of 40. The inner max keeps
      // the upper bound from falling below 12 when the shadow distance is under 24, since
      // std::clamp needs its bounds in order.
      shadowRadius = std::clamp(toGround * 1.6f, 12.f, std::max(12.f, settings.shadowDistance * 0.5f));
    }
  }
  Mat4 lightView(1.f);
  if (shadows) {
    float radius = shadowRadius;
    Vec3 centre = shadowCentre;
    // lookAt cannot work with an up vector parallel to the view, so a light shining nearly
    // straight down uses Z.
    Vec3 up = std::fabs(lightDir.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lv = glm::lookAt(centre - lightDir * (radius * 3), centre, up);
    // Snap the centre to whole shadow texels so shadows do not shimmer as the camera moves.
    float texel = 2 * radius / kShadowSize;
    Vec4 o = lv * Vec4(centre, 1);
    Vec2 snap{std::floor(o.x / texel) * texel - o.x, std::floor(o.y / texel) * texel - o.y};
    lv = glm::translate(Mat4(1.f), Vec3(snap, 0)) * lv;
    lightView = lv;
    // The light's eye stands three radii back from the centre and the box is six radii deep, so it
    // takes in casters about three radii on either side of the centre.
    lightVP = glm::ortho(-radius, radius, -radius, radius, 0.1f, radius * 6) * lv;
  }
  // The contact map looks straight down on the same square, centred on the ground below it,
  // snapped to its texels as well so the blobs stay put while the camera follows.
  bool contact = cam && settings.shadowDistance > 0 && im.contactFbo && settings.contactShadowStrength > 0;
  Mat4 contactVP(1.f);
  float contactRadius = 1;
  Vec3 contactCentre(0);
  if (contact) {
    contactRadius = shadowRadius;
    Vec3 centre = shadowCentre;
    // With a radius of 20 a texel is 40 / 512 = 0.078, and x = 1 becomes 12 texels, 0.9375.
    // Rounding in world x and z works because the map's axes are parallel to them.
    const float texel = 2 * contactRadius / kContactSize;
    centre.x = std::floor(centre.x / texel) * texel;
    centre.z = std::floor(centre.z / texel) * texel;
    centre.y = 0;
    contactCentre = centre;
    // Looking down -Y with +Z up on the map.
    Mat4 top = glm::lookAt(centre + Vec3(0, kContactTop, 0), centre, Vec3(0, 0, 1));
    // The eye is at y 60 and the depth range 80, so the map covers heights from 60 down to -20,
    // the same two limits NarrowCasting is given below.
    contactVP = glm::ortho(-contactRadius, contactRadius, -contactRadius, contactRadius, 0.f, kContactDepth) * top;
  }

  // What may show: in the view, or casting into one of the two maps' boxes above.
  MeshCull cull = cam ? MeshCull::For(*cam, w, h, settings, light) : MeshCull{};
  // Has to follow the blocks above, because it takes over their squares and light matrix. Both the
  // gathering and the pass lists further down test against the boxes set here.
  cull.NarrowCasting(shadows, lightView, shadowRadius, contact, contactCentre, contactRadius,
                     kContactTop - kContactDepth, kContactTop);

  if (cam) {
    // Only the renderers near the view and the shadow square, in the engine's order.
    MeshIndex& index = engine.Get<MeshIndex>();
    std::vector<MeshRenderer*>& renderers = im.candidates;
    index.Gather(cull, renderers);
    size_t kept = 0;
    // Highlights: first where the tools that reach stand, then each renderer's rim.
    uint32_t rimLayers = 0, anchorLayers = 0;
    for (const RenderSettings::Highlight& hl : settings.highlights) {
      // Joining the masks lets a scene without highlights skip the anchor search and the layer
      // lookups.
      rimLayers |= hl.layers;
      anchorLayers |= hl.nearLayers;
    }
    std::vector<std::pair<int, Vec3>> anchors;
    if (anchorLayers) {
      index.OnLayers(anchorLayers, im.anchorScratch);
      for (MeshRenderer* r : im.anchorScratch) {
        // The index's answer is tested again by the layer that counts for highlights, which may be
        // the parent's. Layers serve as bit numbers in 32-bit masks, so they must lie between 0
        // and 31.
        const int layer = HighlightLayer(r->gameObject());
        if (r->enabled() && ((anchorLayers >> layer) & 1u)) anchors.emplace_back(layer, r->transform().position());
      }
    }
    static const std::string kRimName = kRimProperty;
    static const std::string kGroundName = kGroundProperty;
    // Remembers the last material's two properties, so a run of renderers sharing one looks them
    // up once. The starting values are also the right answer for a renderer without a material.
    const Material* lastMaterial = nullptr;
    float lastMaterialRim = 0;
    bool lastMaterialGround = false;
    // Gives the rim in eighths, from 0 to 8: the material's own value, raised by highlights whose
    // layers include this renderer. It also refreshes lastMaterialGround, which the plain mesh
    // draw below reads, so it has to run for a renderer before addInstance does.
    auto rimOf = [&](MeshRenderer& r, const Vec3& at) {
      const Material* m = r.sharedMaterial.get();
      if (m != lastMaterial) {
        lastMaterial = m;
        lastMaterialRim = m ? m->GetFloat(kRimName, 0.f) : 0.f;
        lastMaterialGround = m && m->GetFloat(kGroundName, 0.f) > 0.5f;
      }
      float rim = lastMaterialRim;
      const int layer = rimLayers ? HighlightLayer(r.gameObject()) : 0;
      if (rimLayers && ((rimLayers >> layer) & 1u)) {
        for (const RenderSettings::Highlight& hl : settings.highlights) {
          if (!((hl.layers >> layer) & 1u)) continue;
          // A highlight with no anchor layers applies everywhere. It gives the full rim, which no
          // other can exceed, so the search ends.
          if (!hl.nearLayers) {
            rim = 1;
            break;
          }
          for (const auto& [anchorLayer, p] : anchors) {
            if (!((hl.nearLayers >> anchorLayer) & 1u)) continue;
            const float d = glm::length(at - p);
            // Full within 60% of the radius, then fading to nothing at its edge. With a radius of
            // 10 and an anchor 8 away, SmoothEdge(6, 10, 8) is 0.5, which makes a rim of 4
            // eighths. The max lets the strongest anchor win instead of adding them up.
            if (d < hl.radius) rim = std::max(rim, 1.f - SmoothEdge(hl.radius * 0.6f, hl.radius, d));
          }
        }
      }
      return static_cast<int>(std::lround(Clamp01(rim) * 8));
    };
    for (MeshRenderer* r : renderers) {
      if (!r->enabled()) continue;
      const Mat4 world = r->DrawMatrix();
      // The exact test on the final matrix. castShadows is passed along because a mesh outside the
      // view may still throw its shadow into it.
      if (!cull.Keeps(world, r->model, r->castShadows)) continue;
      ++kept;
      Color c = r->EffectiveColor(MaterialProps::kColor);
      Color e = r->EffectiveColor(MaterialProps::kEmission);
      // A colour faded below full alpha makes even an opaque material take the sorted, blended
      // path. The margin lets an alpha that is 1 but for rounding stay opaque.
      bool transparent = r->transparent() || c.a < 0.999f;
      const int rim = rimOf(*r, Vec3(world[3]));
      if (!r->model.empty()) {
        // A name that is not found falls through to the renderer's primitive mesh, so the object
        // still shows.
        if (const MeshModel* model = MeshModels::Find(r->model)) {
          for (const ModelPart& p : model->parts) {
            // Tinted parts are multiplied by the renderer's colour. The others keep their own but
            // still take its alpha, so the whole model fades together.
            Color pc = p.tinted ? Mul(p.color, c) : Color(p.color.r, p.color.g, p.color.b, p.color.a * c.a);
            Color pe{p.emission.r + e.r, p.emission.g + e.g, p.emission.b + e.b, 1};
            addInstance(p.mesh, world * p.LocalMatrix(), pc, pe, transparent, r->castShadows, r->receiveShadows, rim);
          }
          continue;
        }
      }
      addInstance(r->mesh, world, c, e, transparent, r->castShadows, r->receiveShadows, rim, lastMaterialGround);
    }
    // Left out: the renderers the exact test dropped and those the index never visited.
    stats_.culled = static_cast<int>(index.size() - kept);
  }
  // Farthest first, as blending needs. Just the depth is compared, and the order of equal depths
  // is not fixed.
  std::sort(transparentSorted.begin(), transparentSorted.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });

  // Text everywhere must be in the atlas before any layout.
  std::vector<UIDrawItem> uiItems = BuildUIDrawList(engine);
  // Without a camera no label is drawn, so none needs glyphs. The list is static because the
  // reference below keeps pointing at it.
  static const std::vector<TextMesh*> kNoLabels;
  const std::vector<TextMesh*>& labels = cam ? engine.ActiveOfType<TextMesh>() : kNoLabels;
  for (const UIDrawItem& it : uiItems)
    if (it.text) im.atlas.Require(it.text->text);
  for (TextMesh* t : labels) im.atlas.Require(t->text);
  std::string overlay;
  // The overlay's text is made this early so that its glyphs can join the atlas. This frame's
  // draws have not happened yet, so the number shown is the previous frame's.
  if (showStats) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "frame %.2f ms  draws %d\nobjects %zu  components %zu\n%dx%d  %s",
                  im.frameMillis, lastDrawCalls_, engine.ObjectCount(), engine.ComponentCount(), w, h,
                  im.es ? "GLES" : "GL core");
    overlay = buf;
    im.atlas.Require(overlay);
  }
  const auto atlasStart = std::chrono::steady_clock::now();
  im.UploadAtlas();
  const auto atlasEnd = std::chrono::steady_clock::now();

  // World batch: sprites, particles and labels, sorted back to front.
  im.worldScratch.Clear();
  im.items.clear();
  // An item is the run of vertices added between beginItem and endItem, however many quads that
  // takes. Runs that added nothing are dropped.
  auto beginItem = [&]() { return im.worldScratch.vertices.size(); };
  auto endItem = [&](size_t first, Vec3 pos, int order) {
    size_t n = im.worldScratch.vertices.size() - first;
    if (n) im.items.push_back({glm::dot(pos - camPos, camFwd), order, first, n});
  };
  if (cam) {
    for (SpriteRenderer* s : engine.ActiveOfType<SpriteRenderer>()) {
      if (!s->enabled() || s->color.a <= 0) continue;
      Transform& t = s->transform();
      Vec3 sc = t.lossyScale();
      Vec3 ax, ay;
      // The axes are half as long as the sprite is wide and high. Ground lies in the object's
      // right and forward plane and so takes its z scale as height; Camera ignores the object's
      // rotation but still follows its scale.
      switch (s->facing) {
        case SpriteRenderer::Facing::Ground:
          ax = t.right() * (0.5f * s->size.x * sc.x);
          ay = t.forward() * (0.5f * s->size.y * sc.z);
          break;
        case SpriteRenderer::Facing::Local:
          ax = t.right() * (0.5f * s->size.x * sc.x);
          ay = t.up() * (0.5f * s->size.y * sc.y);
          break;
        case SpriteRenderer::Facing::Camera:
          ax = camRight * (0.5f * s->size.x * sc.x);
          ay = camUp * (0.5f * s->size.y * sc.y);
          break;
      }
      Color c = s->color;
      // Intensity changes brightness and leaves alpha alone, so a brighter sprite does not become
      // more solid.
      c.r *= s->intensity;
      c.g *= s->intensity;
      c.b *= s->intensity;
      size_t first = beginItem();
      WorldQuad(im.worldScratch, t.position(), ax, ay, im.atlas.SpriteUV(s->shape), c);
      endItem(first, t.position(), s->sortingOrder);
      ++stats_.sprites;
    }
    Vec4 dot = im.atlas.SpriteUV(SpriteShape::Circle);
    for (ParticleSystem* ps : engine.ActiveOfType<ParticleSystem>()) {
      if (!ps->enabled()) continue;
      for (const Particle& p : ps->particles()) {
        // Each particle is an item of its own, so it sorts against sprites and labels singly
        // instead of with its system.
        size_t first = beginItem();
        WorldQuad(im.worldScratch, p.position, camRight * (p.size * 0.5f), camUp * (p.size * 0.5f), dot, p.color);
        endItem(first, p.position, 0);
        ++stats_.particles;
      }
    }
    for (TextMesh* tm : labels) {
      if (!tm->enabled() || tm->text.empty()) continue;
      // A canvas group over a world label fades it as it fades interface graphics (signs).
      Color color = tm->color;
      color.a *= CanvasGroup::Resolve(tm->gameObject()).alpha;
      if (color.a <= 0) continue;
      Transform& t = tm->transform();
      float px = GlyphAtlas::kPackPixels;
      TextLayout layout = im.atlas.Layout(tm->text, px);
      // Converts layout pixels to world units, so that a line is characterSize tall at scale 1. A
      // size of 1 over a line height of 50 pixels gives 0.02 units a pixel. The floor of 1 guards
      // against a zero line height.
      float unit = tm->characterSize * t.lossyScale().y / std::max(layout.lineHeight, 1.f);
      Vec3 right = tm->faceCamera ? camRight : t.right();
      Vec3 up = tm->faceCamera ? camUp : t.up();
      int a = static_cast<int>(tm->anchor);
      float bw = layout.width(), bh = layout.height();
      // The anchor counts row by row: a % 3 is left, centre or right and a / 3 is top, middle or
      // bottom. Anchor 4, the centre, puts the top left corner at half the width to the left and
      // half the height up.
      Vec2 topLeft{-bw * static_cast<float>(a % 3) * 0.5f, bh * static_cast<float>(a / 3) * 0.5f};
      Vec3 origin = t.position();
      auto emit = [&](Vec2 off, const Color& col) {
        for (const TextQuad& q : layout.quads) {
          float lw = layout.lineWidths[static_cast<size_t>(q.line)];
          // Each line is aligned inside the block by the anchor's column as well. In a block 100
          // wide, a centred line of 60 moves 20 to the right and runs from -30 to 30 about the
          // origin.
          float dx = topLeft.x + (bw - lw) * static_cast<float>(a % 3) * 0.5f + off.x;
          auto P = [&](float x, float y) { return origin + right * ((x + dx) * unit) + up * ((y + topLeft.y + off.y) * unit); };
          im.worldScratch.Quad({P(q.min.x, q.min.y), P(q.max.x, q.min.y), P(q.max.x, q.max.y), P(q.min.x, q.max.y)},
                               {q.uvMin.x, q.uvMin.y, q.uvMax.x, q.uvMax.y}, col);
        }
      };
      size_t first = beginItem();
      // Eight dark copies, 45 degrees apart and 2.5 layout pixels out, go in before the text, so
      // the text blends over them. All belong to one item, which keeps the sort from putting
      // anything in between.
      if (tm->outline) {
        Color oc{0, 0, 0, color.a * 0.8f};
        for (int i = 0; i < 8; ++i) {
          float ang = static_cast<float>(i) * kPi / 4;
          emit({std::cos(ang) * 2.5f, std::sin(ang) * 2.5f}, oc);
        }
      }
      emit({0, 0}, color);
      endItem(first, origin, 1);
    }
  }
  std::stable_sort(im.items.begin(), im.items.end(), [](const WorldItem& a, const WorldItem& b) {
    if (a.order != b.order && std::fabs(a.distance - b.distance) < 0.05f) return a.order < b.order;
    return a.distance > b.distance;
  });
  // The vertices are copied out in sorted order, so the whole world batch is a single draw and
  // still blends from back to front.
  im.world.Clear();
  for (const WorldItem& it : im.items)
    im.world.vertices.insert(im.world.vertices.end(), im.worldScratch.vertices.begin() + static_cast<long>(it.first),
                             im.worldScratch.vertices.begin() + static_cast<long>(it.first + it.count));

  // The atlas upload between the two stamps is left out. The time for the pass lists is added
  // further down, once they are built.
  stats_.buildMillis = std::chrono::duration<double, std::milli>((atlasStart - gatherStart) +
                                                                 (std::chrono::steady_clock::now() - atlasEnd))
                           .count();

  // --- Matrices --------------------------------------------------------------------------
  float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.f;
  Mat4 view(1.f), proj(1.f);
  if (cam) {
    view = cam->viewMatrix();
    if (cam->orthographic) {
      // orthographicSize is half the height of the view; the width follows from the aspect.
      float hh = cam->orthographicSize;
      proj = glm::ortho(-hh * aspect, hh * aspect, -hh, hh, cam->nearClipPlane, cam->farClipPlane);
    } else {
      proj = glm::perspective(cam->fieldOfView * kDeg2Rad, aspect, cam->nearClipPlane, cam->farClipPlane);
    }
  }
  Mat4 viewProj = proj * view;

  // --- Pass lists ---------------------------------------------------------------------
  // Each map takes only the casters inside its own box: the cull above keeps what may cast into
  // a looser square, and the rest would be clipped away after costing their vertices. A map with
  // nothing to take is not drawn, and the shader skips its taps (the picture is the same: an
  // empty map shadows nothing).
  const auto passStart = std::chrono::steady_clock::now();
  // Gives the centre and radius of a sphere around the instance, from the matrix's translation and
  // its longest axis. Squares are compared so that one root is enough. A box scaled by 1.5 gets
  // 1.8, a little more than it needs.
  auto boundsOf = [](const Instance& in, Vec3& centre) {
    centre = {in.m[12], in.m[13], in.m[14]};
    const float sx = in.m[0] * in.m[0] + in.m[1] * in.m[1] + in.m[2] * in.m[2];
    const float sy = in.m[4] * in.m[4] + in.m[5] * in.m[5] + in.m[6] * in.m[6];
    const float sz = in.m[8] * in.m[8] + in.m[9] * in.m[9] + in.m[10] * in.m[10];
    return 1.2f * std::sqrt(std::max({sx, sy, sz}));  // the unit meshes fit in a sphere of 1.12
  };
  size_t shadowCount = 0, contactCount = 0;
  for (size_t k = 0; k < kMeshKinds; ++k) {
    im.shadowCasters[k].clear();
    im.contactCasters[k].clear();
    for (const Instance& in : im.casters[k]) {
      Vec3 c;
      const float r = boundsOf(in, c);
      // Bounds that are not finite cannot be tested, so such an instance is kept in the list
      // rather than dropped by a comparison that means nothing.
      const bool odd = !std::isfinite(r) || !std::isfinite(c.x + c.y + c.z);
      if (shadows && (odd || cull.InLightBox(c, r))) im.shadowCasters[k].push_back(in);
      if (contact && (odd || cull.InContactBox(c, r))) im.contactCasters[k].push_back(in);
    }
    shadowCount += im.shadowCasters[k].size();
    contactCount += im.contactCasters[k].size();
  }
  if (shadowCount == 0) shadows = false;
  if (contactCount == 0) contact = false;
  {
    // Opaque meshes near to far by each one's far side: what stands in front is drawn first and
    // big things behind everything (the ground) last, so hidden surfaces fail the depth test
    // before they are shaded (llvmpipe's fragment work is most of a frame). Only ties of exactly
    // equal depth could tell the order, and the casters' maps do not depend on it.
    std::vector<std::pair<float, uint32_t>>& keys = im.sortKeys;
    std::vector<Instance>& sorted = im.sortScratch;
    for (size_t k = 0; k < kMeshKinds; ++k) {
      auto& list = im.opaque[k];
      if (list.size() < 2) continue;
      keys.clear();
      for (size_t i = 0; i < list.size(); ++i) {
        Vec3 c;
        const float r = boundsOf(list[i], c);
        // The radius is added to the depth, so the key is the far side. A ground slab 80 long has
        // a radius of 96, which puts it behind the small boxes standing on it. Sorting keys and
        // indices avoids moving 96-byte instances about.
        keys.emplace_back(glm::dot(c - camPos, camFwd) + r, static_cast<uint32_t>(i));
      }
      std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      sorted.clear();
      for (const auto& kv : keys) sorted.push_back(list[kv.second]);
      // Swapping lets both vectors keep their storage for the next frame.
      list.swap(sorted);
    }
  }
  im.upload.clear();
  im.transparentRuns.clear();
  auto append = [&](const std::vector<Instance>& list) {
    // The span must be taken before the insert, while the size of upload is still the index of the
    // first new instance.
    Impl::Span s{im.upload.size(), list.size()};
    im.upload.insert(im.upload.end(), list.begin(), list.end());
    return s;
  };
  for (size_t k = 0; k < kMeshKinds; ++k) {
    im.opaqueSpan[k] = append(im.opaque[k]);
    // A filtered list as long as what it was filtered from is that list: casters as many as the
    // opaque meshes are all of them, a map's casters as many as all casters are all of them.
    bool castersUp = false;
    Impl::Span castersSpan;
    // Picks the range a map draws and uploads only what is not there yet. With 100 opaque meshes
    // of which 80 cast, and both maps taking all 80, the casters go up once: 180 instances instead
    // of 260. If all 100 cast, both maps reuse the opaque range; its order is different after the
    // sort, but a depth map does not depend on that.
    auto spanOf = [&](const std::vector<Instance>& filtered) {
      if (filtered.size() != im.casters[k].size()) return append(filtered);
      if (im.casters[k].size() == im.opaque[k].size()) return im.opaqueSpan[k];
      if (!castersUp) {
        castersSpan = append(im.casters[k]);
        castersUp = true;
      }
      return castersSpan;
    };
    im.shadowSpan[k] = shadows ? spanOf(im.shadowCasters[k]) : Impl::Span{};
    im.contactSpan[k] = contact ? spanOf(im.contactCasters[k]) : Impl::Span{};
  }
  // Transparent meshes back to front; consecutive runs of one mesh kind share a draw.
  for (size_t i = 0; i < transparentSorted.size();) {
    // Box, box, sphere, box becomes three runs of 2, 1 and 1: joining the boxes would break the
    // depth order. The inner loop takes at least the instance whose kind was just read, so the
    // outer one moves on each time.
    const size_t kind = transparentSorted[i].second.first;
    Impl::Span s{im.upload.size(), 0};
    for (; i < transparentSorted.size() && transparentSorted[i].second.first == kind; ++i) {
      im.upload.push_back(transparentSorted[i].second.second);
      ++s.count;
    }
    im.transparentRuns.emplace_back(kind, s);
  }
  stats_.buildMillis += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart).count();
  // Every list is complete here; an instance added to upload later would not reach the GPU.
  im.UploadFrame();

  // --- Shadow pass --------------------------------------------------------------------
  int draws = 0;
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Clearing depth obeys the depth mask, so writing has to be on before the first clear.
  gl::DepthMask(GL_TRUE);
  if (shadows) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, im.shadowFbo);
    gl::Viewport(0, 0, kShadowSize, kShadowSize);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // Stored depths are pushed a little away from the light, more on steep slopes, so lit surfaces
    // do not shadow themselves.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(1.5f, 3.f);
    gl::UseProgram(im.shadowProg);
    SetMat(im.shadowProg, "uLightVP", lightVP);
    for (size_t k = 0; k < kMeshKinds; ++k) im.DrawSpan(static_cast<MeshKind>(k), im.shadowSpan[k], draws);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
  }
  if (contact) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, im.contactFbo);
    gl::Viewport(0, 0, kContactSize, kContactSize);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    // The same depth-only program serves both maps; what makes this one the contact map is the
    // matrix set next.
    gl::UseProgram(im.shadowProg);
    SetMat(im.shadowProg, "uLightVP", contactVP);
    for (size_t k = 0; k < kMeshKinds; ++k) im.DrawSpan(static_cast<MeshKind>(k), im.contactSpan[k], draws);
  }

  // --- Main pass ------------------------------------------------------------------------
  GLuint target = im.msFbo ? im.msFbo : im.fbo;
  gl::BindFramebuffer(GL_FRAMEBUFFER, target);
  gl::Viewport(0, 0, w, h);
  Color bg = cam ? cam->backgroundColor : settings.background;
  gl::ClearColor(bg.r, bg.g, bg.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  // Writes the fog and camera position to the given program, which must be in use. Each program
  // keeps its own copy, so meshes and batches are set apart. Mode 0 means no fog, whether the
  // settings or the caller turned it off.
  auto setFog = [&](GLuint prog, bool on) {
    gl::Uniform1i(gl::GetUniformLocation(prog, "uFogMode"), on && settings.fog ? static_cast<int>(settings.fogMode) : 0);
    gl::Uniform3f(gl::GetUniformLocation(prog, "uFogParams"), settings.fogStartDistance, settings.fogEndDistance,
                  settings.fogDensity);
    gl::Uniform3f(gl::GetUniformLocation(prog, "uFogColor"), settings.fogColor.r, settings.fogColor.g,
                  settings.fogColor.b);
    gl::Uniform3f(gl::GetUniformLocation(prog, "uCamPos"), camPos.x, camPos.y, camPos.z);
  };
  if (cam) {
    GLuint p = im.meshProg;
    gl::UseProgram(p);
    SetMat(p, "uViewProj", viewProj);
    SetMat(p, "uLightVP", lightVP);
    gl::Uniform3f(gl::GetUniformLocation(p, "uLightDir"), lightDir.x, lightDir.y, lightDir.z);
    // Zero when there is no light, which leaves ambient, emission and rim.
    gl::Uniform3f(gl::GetUniformLocation(p, "uLightColor"), lc.r * li, lc.g * li, lc.b * li);
    gl::Uniform3f(gl::GetUniformLocation(p, "uAmbient"), settings.ambientLight.r, settings.ambientLight.g,
                  settings.ambientLight.b);
    gl::Uniform3f(gl::GetUniformLocation(p, "uAmbientGround"), settings.ambientGroundLight.r,
                  settings.ambientGroundLight.g, settings.ambientGroundLight.b);
    gl::Uniform1i(gl::GetUniformLocation(p, "uShadowOn"), shadows ? 1 : 0);
    gl::Uniform1f(gl::GetUniformLocation(p, "uShadowStrength"), light ? light->shadowStrength : 0.f);
    gl::Uniform2f(gl::GetUniformLocation(p, "uShadowTexel"), 1.f / kShadowSize, 1.f / kShadowSize);
    // Two shadow texels in world units: for a radius of 20 that is 2 x 40 / 1024 = 0.078. It grows
    // with the square, as the texels do.
    gl::Uniform1f(gl::GetUniformLocation(p, "uShadowNormalOffset"), 2.f * (2 * shadowRadius / kShadowSize));
    // Unit 0 belongs to the batch's atlas, so the two maps take 1 and 2. They are bound even when
    // their passes were skipped; uShadowOn and uContactOn tell the shader whether to read them.
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, im.shadowTex);
    gl::Uniform1i(gl::GetUniformLocation(p, "uShadowMap"), 1);
    SetMat(p, "uContactVP", contactVP);
    gl::Uniform1i(gl::GetUniformLocation(p, "uContactOn"), contact ? 1 : 0);
    gl::Uniform1f(gl::GetUniformLocation(p, "uContactStrength"), Clamp01(settings.contactShadowStrength));
    // The world lengths are turned into the map's own units. The lift of 0.08 over a depth of 80
    // is 0.001, and the reach of 0.3 on a square 40 wide is 0.0075 of the texture, nearly four of
    // its 512 texels.
    gl::Uniform1f(gl::GetUniformLocation(p, "uContactLift"), 0.08f / kContactDepth);
    gl::Uniform1f(gl::GetUniformLocation(p, "uContactReach"), kContactReach / (2 * contactRadius));
    gl::ActiveTexture(GL_TEXTURE2);
    gl::BindTexture(GL_TEXTURE_2D, im.contactTex);
    gl::Uniform1i(gl::GetUniformLocation(p, "uContactMap"), 2);
    gl::Uniform3f(gl::GetUniformLocation(p, "uRimColor"), settings.rimColor.r, settings.rimColor.g, settings.rimColor.b);
    // A slow breath draws the eye without flashing; it follows the engine's clock, not the wall.
    const float pulse = 0.8f + 0.2f * std::sin(static_cast<float>(engine.clock().unscaledTime) * 4.f);
    gl::Uniform1f(gl::GetUniformLocation(p, "uRimPulse"), pulse);
    setFog(p, true);
    for (size_t k = 0; k < kMeshKinds; ++k) im.DrawSpan(static_cast<MeshKind>(k), im.opaqueSpan[k], draws);

    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: source 0.5 over 1 gives 0.5 + 0.5
    // = 1, where the colour factors would leave 0.75.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent things are tested against the opaque depth but do not write their own, so one
    // does not cut out another drawn after it. The mask stays off until an inset view or the end
    // of the frame turns it on.
    gl::DepthMask(GL_FALSE);
    for (const auto& [kind, span] : im.transparentRuns) im.DrawSpan(static_cast<MeshKind>(kind), span, draws);

    // Sprites, particles and labels: blended, depth-tested, pulled a little towards the
    // camera so ground rings do not flicker against the ground.
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    gl::PolygonOffset(-1.f, -4.f);
    gl::UseProgram(im.batchProg);
    setFog(im.batchProg, true);
    im.DrawBatch(im.world, viewProj, draws);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
  }

  // --- Canvas and overlay -------------------------------------------------------------
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  Vec2 screen{static_cast<float>(w), static_cast<float>(h)};
  // The canvas is laid out in the Input's screen size when there is one, which need not be the
  // pixel size of the target. The projection below stretches it over the whole viewport.
  if (Input* in = engine.Find<Input>()) screen = {static_cast<float>(in->screen().width), static_cast<float>(in->screen().height)};
  im.ui.Clear();
  Vec2 white = im.atlas.WhiteUV();
  for (const UIDrawItem& it : uiItems) {
    if (it.image) {
      SpriteShape shape = SpriteShape::Square;
      const std::string& sp = it.image->sprite;
      if (sp == "circle") shape = SpriteShape::Circle;
      else if (sp == "ring") shape = SpriteShape::Ring;
      else if (sp == "glow") shape = SpriteShape::SoftGlow;
      else if (sp == "arrow") shape = SpriteShape::Arrow;
      // Passing the same point twice gives a rectangle of no size, so all corners sample one white
      // texel and the image shows its plain colour. Sprite names not listed above end here too.
      Vec4 uv = shape == SpriteShape::Square ? Vec4(white, white) : im.atlas.SpriteUV(shape);
      AppendImage(im.ui, it, uv);
    } else if (it.text) {
      AppendText(im.ui, it, im.atlas);
    }
  }
  stats_.uiItems = static_cast<int>(uiItems.size());
  gl::UseProgram(im.batchProg);
  // Turns off the fog left over from the world batch. It stays off for the statistics as well,
  // which draw with the same program.
  setFog(im.batchProg, false);
  im.DrawBatch(im.ui, glm::ortho(0.f, screen.x, 0.f, screen.y, -1.f, 1.f), draws);

  // --- Inset views -------------------------------------------------------------------------
  // A subject's meshes over the canvas, each in its own rectangle (the skins screen's turning
  // character): lit from the view's side, without shadows or fog, depth cleared inside it.
  for (InsetView* inset : engine.ActiveOfType<InsetView>()) {
    if (!inset->enabled() || !inset->visible()) continue;
    std::vector<Instance> lists[kMeshKinds];
    for (MeshRenderer* r : inset->subject.Get()->GetComponentsInChildren<MeshRenderer>()) {
      if (!r->enabled()) continue;
      const Mat4& world = r->transform().localToWorldMatrix();
      const Color c = r->EffectiveColor(MaterialProps::kColor);
      const Color e = r->EffectiveColor(MaterialProps::kEmission);
      Instance inst;
      if (const MeshModel* model = r->model.empty() ? nullptr : MeshModels::Find(r->model)) {
        for (const ModelPart& part : model->parts) {
          Color pc = part.tinted ? Mul(part.color, c) : part.color;
          // Blending is off in an inset, so its parts are drawn solid whatever alpha the subject
          // has.
          pc.a = 1;
          Fill(inst, world * part.LocalMatrix(), pc, {part.emission.r + e.r, part.emission.g + e.g, part.emission.b + e.b, 1},
               false);
          lists[static_cast<size_t>(part.mesh)].push_back(inst);
        }
        continue;
      }
      Fill(inst, world, Color(c.r, c.g, c.b, 1), e, false);
      lists[static_cast<size_t>(r->mesh)].push_back(inst);
    }
    // Turns screen units into target pixels: on a screen 1080 wide and a target of 2160, x = 100
    // becomes 200.
    const float sx = screen.x > 0 ? static_cast<float>(w) / screen.x : 1.f;
    const float sy = screen.y > 0 ? static_cast<float>(h) / screen.y : 1.f;
    const Vec4 px{inset->screenRect.x * sx, inset->screenRect.y * sy, inset->screenRect.z * sx, inset->screenRect.w * sy};
    const GLint vx = static_cast<GLint>(px.x), vy = static_cast<GLint>(px.y);
    const GLsizei vw = static_cast<GLsizei>(px.z), vh = static_cast<GLsizei>(px.w);
    gl::Viewport(vx, vy, vw, vh);
    // glClear ignores the viewport; without the scissor it would clear the depth of the whole
    // picture, not just this rectangle.
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(vx, vy, vw, vh);
    gl::Enable(GL_DEPTH_TEST);
    // The main pass left depth writes off, and with them off neither the clear nor the meshes
    // below would change the depth buffer.
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    GLuint p = im.meshProg;
    gl::UseProgram(p);
    SetMat(p, "uViewProj", inset->projectionMatrix() * inset->viewMatrix());
    SetMat(p, "uLightVP", Mat4(1.f));
    // The light's direction is given relative to the inset's transform, so turning the view takes
    // its light along.
    const Vec3 toWorld = glm::normalize(inset->transform().rotation() * inset->lightDirection);
    gl::Uniform3f(gl::GetUniformLocation(p, "uLightDir"), toWorld.x, toWorld.y, toWorld.z);
    gl::Uniform3f(gl::GetUniformLocation(p, "uLightColor"), 0.85f, 0.85f, 0.8f);
    gl::Uniform3f(gl::GetUniformLocation(p, "uAmbient"), inset->ambient.r, inset->ambient.g, inset->ambient.b);
    gl::Uniform1i(gl::GetUniformLocation(p, "uShadowOn"), 0);
    gl::Uniform1i(gl::GetUniformLocation(p, "uContactOn"), 0);
    gl::Uniform3f(gl::GetUniformLocation(p, "uAmbientGround"), inset->ambient.r * 0.6f, inset->ambient.g * 0.6f,
                  inset->ambient.b * 0.6f);
    setFog(p, false);
    // This overwrites the frame's instance buffer, which is possible here because the last
    // DrawSpan was in the main pass.
    for (size_t k = 0; k < kMeshKinds; ++k) im.DrawInstances(p, static_cast<MeshKind>(k), lists[k], draws);
    // Goes back to the canvas state, flat, blended and full size, for the next inset and the
    // statistics.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Disable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::Viewport(0, 0, w, h);
  }
  if (showStats) {
    Batch ob;
    // A sixtieth of the height, but not under 14 pixels: 18 at 1080, and 14 instead of 12 at 720.
    float px = std::max(14.f, static_cast<float>(h) / 60.f);
    TextLayout layout = im.atlas.Layout(overlay, px);
    float pad = px * 0.4f;
    // The statistics use target pixels with y upwards, so the top left corner is at y = h and the
    // box is measured down from there.
    Vec3 a{0, static_cast<float>(h) - layout.height() - 2 * pad, 0}, b{layout.width() + 2 * pad, a.y, 0};
    Vec3 c{b.x, static_cast<float>(h), 0}, d{0, static_cast<float>(h), 0};
    ob.Quad({a, b, c, d}, Vec4(white, white), {0, 0, 0, 0.6f});
    AppendTextAt(ob, layout, {pad, static_cast<float>(h) - pad}, 0, {0.6f, 1.f, 0.6f, 1});
    im.DrawBatch(ob, glm::ortho(0.f, static_cast<float>(w), 0.f, static_cast<float>(h), -1.f, 1.f), draws);
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);

  // Resolve the multisampled picture into the single-sampled target.
  if (im.msFbo) {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, im.msFbo);
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, im.fbo);
    // GL resolves samples only between rectangles of equal size, so any scaling to the window has
    // to wait for Present. Reading back needs this single-sampled copy too.
    gl::BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::BindVertexArray(0);
  stats_.drawCalls = draws;
  // Kept apart from stats_, which the next frame clears before it writes its overlay.
  lastDrawCalls_ = draws;
  // The time this function took on the CPU, including any wait inside GL calls. The GPU may still
  // be drawing.
  stats_.cpuMillis = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Shows the last finished picture and does nothing if there is none. The window's size is asked
// for again, so a resize since DrawFrame stretches the old picture until the next frame is drawn.
void Renderer::Present() {
  if (!impl_ || !impl_->fbo) return;
  Impl& im = *impl_;
  int w = frameWidth(), h = frameHeight();
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, im.fbo);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl::BlitFramebuffer(0, 0, im.fbW, im.fbH, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  SDL_GL_SwapWindow(window_);
}

// Waits until the GPU has done all the work given to it, which a timing needs in order to include
// that work.
void Renderer::Finish() {
  if (impl_) gl::Finish();
}

// Reads the off-screen target rather than the window, so it works after Present as well. The size
// is that of the last targets, four bytes a pixel, with the bottom row first.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (!impl_ || !impl_->fbo) return false;
  Impl& im = *impl_;
  width = im.fbW;
  height = im.fbH;
  rgba.resize(static_cast<size_t>(width * height * 4));
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, im.fbo);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  return gl::GetError() == GL_NO_ERROR;
}

bool Renderer::SaveScreenshot(const std::string& path, std::string& error) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    error = "no frame has been drawn";
    return false;
  }
  // GL rows start at the bottom; PNG rows at the top. Alpha is forced opaque.
  for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  // The flip is a global setting of the image writer, so it is put back after the call for the
  // sake of other users.
  stbi_flip_vertically_on_write(1);
  int ok = stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
  stbi_flip_vertically_on_write(0);
  if (!ok) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

// Without a renderer attached this does nothing, so an engine can run with no window.
void RenderSystem::Render() {
  if (!renderer_) return;
  renderer_->DrawFrame(engine());
  renderer_->Present();
}

}  // namespace junk::render
