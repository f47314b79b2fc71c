// Shader sources. Each is written once for GLSL 3.30 core and GLSL ES 3.00: the renderer
// prepends the version line that fits the context.
#pragma once

namespace junk::render::shaders {

// Instanced lit meshes: one directional light with a soft shadow map, a contact shadow from
// a top-down depth map, hemisphere ambient, a rim on what can be taken, fog.
//
// The instance's emission alpha carries two flags: receives shadows (its parity) and the
// rim's strength in eighths (the rest, halved): a = receive + 2 * eighths.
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
uniform mat4 uContactVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vEmission;
out vec4 vShadow;
out vec3 vContact;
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
  vContact = (uContactVP * w).xyz * 0.5 + 0.5;  // orthographic: no divide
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
in vec3 vContact;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;        // from the sky, above
uniform vec3 uAmbientGround;  // from the ground, below
uniform int uShadowOn;
uniform float uShadowStrength;
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform int uContactOn;
uniform float uContactStrength;
uniform float uContactLift;   // depth of a hand's breadth: what is lower does not cover
uniform float uContactReach;  // the blob's spread in map units
uniform highp sampler2DShadow uContactMap;
uniform vec3 uRimColor;
uniform float uRimPulse;
out vec4 fragColor;
// Four bilinear comparisons a texel and a half apart: a 4x4-texel filter, soft without the
// ghost copies of a wider ring.
float shadowAt(vec3 n) {
  if (uShadowOn == 0 || mod(vEmission.a, 2.0) < 0.5) return 1.0;
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float bias = 0.0012 + 0.0025 * (1.0 - abs(dot(n, uLightDir)));
  vec2 o = uShadowTexel * 0.75;
  float lit = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z - bias));
  lit += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z - bias));
  lit *= 0.25;
  // Shadows fade out before the map's edge instead of ending on a line.
  vec2 e = abs(p.xy * 2.0 - 1.0);
  lit = mix(lit, 1.0, smoothstep(0.8, 0.98, max(e.x, e.y)));
  return mix(1.0, lit, uShadowStrength);
}
// The top-down map holds the highest surface over each spot: a spot with something above it
// is covered. Five taps spread the cover into a soft blob around whatever stands there.
float contactAt(vec3 n) {
  if (uContactOn == 0 || n.y < 0.35) return 1.0;
  vec3 p = vContact;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  float ref = p.z - uContactLift;
  // The centre counts double; the four diagonal taps round the blob's corners.
  float d = uContactReach * 0.7;
  float open = 2.0 * texture(uContactMap, vec3(p.xy, ref));
  open += texture(uContactMap, vec3(p.xy + vec2(d, d), ref));
  open += texture(uContactMap, vec3(p.xy + vec2(-d, d), ref));
  open += texture(uContactMap, vec3(p.xy + vec2(d, -d), ref));
  open += texture(uContactMap, vec3(p.xy + vec2(-d, -d), ref));
  float cover = 1.0 - open / 6.0;
  return 1.0 - uContactStrength * cover * smoothstep(0.35, 0.8, n.y);
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - vWorld);
  // Surfaces are lit from the side the camera sees (quads and rings have one face).
  if (dot(n, v) < 0.0) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float sh = ndl > 0.0 ? shadowAt(n) : 1.0;
  float ao = contactAt(n);
  vec3 ambient = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
  vec3 col = vColor.rgb * (ambient * ao + uLightColor * ndl * sh * mix(1.0, ao, 0.6)) + vEmission.rgb;
  float rim = floor(vEmission.a * 0.5 + 0.01) * 0.125;
  if (rim > 0.0) {
    float edge = 1.0 - max(dot(n, v), 0.0);
    col += uRimColor * rim * uRimPulse * (0.22 + 1.1 * edge * edge * edge);
  }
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
