// Shader sources. Each is written once for GLSL 3.30 core and GLSL ES 3.00: the renderer
// prepends the version line that fits the context.
#pragma once

namespace junk::render::shaders {

// Instanced lit meshes: one directional light, shadow map, hemisphere ambient, fog.
inline constexpr const char* kMeshVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmission;
uniform mat4 uViewProj;
uniform mat4 uLightVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
void main() {
  mat4 M = mat4(aM0, aM1, aM2, aM3);
  vec4 w = M * vec4(aPos, 1.0);
  mat3 R = mat3(M);
  // For translate*rotate*scale matrices this is the inverse transpose without an inverse.
  vec3 s2 = vec3(dot(R[0], R[0]), dot(R[1], R[1]), dot(R[2], R[2]));
  vNormal = R * (aNormal / max(s2, vec3(1e-8)));
  vWorld = w.xyz;
  vColor = aColor;
  vEmission = aEmission;
  vShadow = uLightVP * w;
  gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kFogFunctions = R"(
uniform int uFogMode;        // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams;     // start, end, density
uniform vec3 uFogColor;
uniform vec3 uCamPos;
float fogFactor(vec3 world) {
  if (uFogMode == 0) return 1.0;
  float d = length(world - uCamPos);
  if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return clamp(exp(-uFogParams.z * d), 0.0, 1.0);
  float x = uFogParams.z * d;
  return clamp(exp(-x * x), 0.0, 1.0);
}
)";

inline constexpr const char* kMeshFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vEmission;
in vec4 vShadow;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 fragColor;
float shadowAt(vec3 n) {
  if (uShadowOn == 0 || vEmission.a < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0015 + 0.002 * (1.0 - abs(dot(n, uLightDir)));
  float lit = 0.0;
  for (int i = 0; i < 4; ++i) {
    vec2 o = vec2(float(i % 2) - 0.5, float(i / 2) - 0.5) * uShadowTexel * 1.5;
    lit += texture(uShadowMap, vec3(p.xy + o, p.z - bias));
  }
  return mix(1.0, lit * 0.25, uShadowStrength);
}
void main() {
  vec3 n = normalize(vNormal);
  // Surfaces are lit from the side the camera sees (quads and rings have one face).
  if (dot(n, uCamPos - vWorld) < 0.0) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float sh = ndl > 0.0 ? shadowAt(n) : 1.0;
  vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
  vec3 col = vColor.rgb * (ambient + uLightColor * ndl * sh) + vEmission.rgb;
  col = mix(uFogColor, col, fogFactor(vWorld));
  fragColor = vec4(col, vColor.a);
}
)";

// Depth only, for the shadow map.
inline constexpr const char* kShadowVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aM0;
layout(location = 3) in vec4 aM1;
layout(location = 4) in vec4 aM2;
layout(location = 5) in vec4 aM3;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0)); }
)";
inline constexpr const char* kShadowFS = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Textured, coloured triangles: sprites, particles, 3D text, the canvas and the overlay.
inline constexpr const char* kBatchVS = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vUV = aUV;
  vColor = aColor;
  vWorld = aPos;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";
inline constexpr const char* kBatchFS = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorld;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  c.rgb = mix(uFogColor, c.rgb, fogFactor(vWorld));
  fragColor = c;
}
)";

}  // namespace junk::render::shaders
