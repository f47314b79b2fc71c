// Shader sources. Each is written once for GLSL 3.30 core and GLSL ES 3.00: the renderer
// prepends the version line that fits the context.
#pragma once

namespace junk::render::shaders {

// Instanced lit meshes: one directional light with a soft shadow map, a contact shadow from
// a top-down depth map, hemisphere ambient, a rim on what can be taken, fog.
//
// The instance's emission alpha carries three flags: receives shadows (its parity), the rim's
// strength in eighths and whether the surface is the yard's ground, drawn with a pattern of
// its own: a = receive + 2 * eighths + 32 * ground.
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
uniform vec3 uLightDir;
uniform float uShadowNormalOffset;  // world metres: about two shadow texels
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
  // The shadow map is read a little off the surface along its normal (toward the light), so a
  // surface never shadows itself in a fine dither where the map's texels are coarser than it.
  vec3 nw = normalize(vNormal);
  float nl = dot(nw, -uLightDir);
  vec3 off = (nl < 0.0 ? -nw : nw) * uShadowNormalOffset * (1.0 - 0.5 * abs(nl));
  vShadow = uLightVP * vec4(w.xyz + off, 1.0);
  vContact = (uContactVP * w).xyz * 0.5 + 0.5;  // orthographic: no divide
  gl_Position = uViewProj * w;
}
)";

// fogFactor returns the share of the surface's own colour that is left: 1 is clear, 0 is pure fog.
// In linear mode with start 20 and end 100, a point 60 away gives (100 - 60) / 80 = 0.5, and one
// 10 away gives 1.125, clamped to 1. The 1e-4 floor keeps equal start and end from dividing by
// zero; fog then begins as a hard edge. With density 0.01, both exponential modes give 0.37 at
// distance 100, but at 50 the plain one gives 0.61 and the squared one 0.78, so the squared one
// keeps the near scene clearer. A mode other than 0, 1 or 2 is treated as squared.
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

// Must be compiled after kFogFunctions, which declares uCamPos, uFogColor and fogFactor. Emission
// alpha 41 decodes as ground (above 31.5), leaving 9: odd, so it receives shadows, and floor(4.51)
// = 4 eighths of rim, 0.5. Eighths must stay at 15 or below, or a plain mesh reads as ground.
// fwidth runs before any branch because derivatives are undefined in non-uniform control flow. The
// normal is flipped before lighting, so both lookups see the side facing the camera. Contact cover
// dims ambient in full but sunlight by 0.6 of it: ao 0.6 leaves 0.76 of the sun. Fog comes last,
// so it also veils emission and rim.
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
  if (uShadowOn == 0 || mod(vEmission.a, 2.0) < 0.5) return 1.0;  // 32 * ground keeps the parity
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // A small constant bias plus one scaled by the surface's slope to the light (tan of the angle,
  // capped), the rest is done by the normal offset of the lookup.
  float c = clamp(abs(dot(n, uLightDir)), 0.05, 1.0);
  float bias = 0.0006 + 0.0006 * min(sqrt(1.0 - c * c) / c, 4.0);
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
// The yard's ground: broad light and dark sand, damp patches, gravel, tyre tracks and oil
// stains, all from the world position and the theme's ground colour, so no texture is needed.
// Small detail fades out where a pixel covers more than it, so the far yard does not shimmer.
float gHash(vec2 p) {
  vec3 p3 = fract(vec3(p.xyx) * 0.1031);
  p3 += dot(p3, p3.yzx + 33.33);
  return fract((p3.x + p3.y) * p3.z);
}
float gNoise(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(gHash(i), gHash(i + vec2(1.0, 0.0)), u.x), mix(gHash(i + vec2(0.0, 1.0)), gHash(i + vec2(1.0, 1.0)), u.x),
             u.y);
}
vec3 groundDetail(vec3 base, vec2 p, float px) {
  float broad = gNoise(p * 0.07) * 0.6 + gNoise(p * 0.23 + 5.0) * 0.4;
  vec3 col = base * (0.9 + 0.18 * broad);
  float damp = smoothstep(0.6, 0.7, gNoise(p * 0.13 + 17.0));
  col = mix(col, base * vec3(0.84, 0.82, 0.8), damp * 0.55);
  // Tyre tracks: pairs of ruts that wander across the yard and fade in and out.
  for (int k = 0; k < 2; ++k) {
    vec2 q = k == 0 ? p : vec2(p.y, -p.x) + 11.0;
    float lane = q.y + 2.6 * sin(q.x * 0.07 + float(k) * 2.0) + 1.2 * sin(q.x * 0.19);
    float cell = floor(lane / 19.0);
    float y = lane - cell * 19.0 - 9.5;
    float rut = min(abs(y - 0.8), abs(y + 0.8));
    float w = 0.16 + px;
    float track = 1.0 - smoothstep(w * 0.5, w, rut);
    float tread = 0.8 + 0.2 * step(0.5, fract(q.x * 2.5)) * (1.0 - smoothstep(0.02, 0.05, px));
    float shows = smoothstep(0.45, 0.6, gNoise(vec2(q.x * 0.05, cell * 3.1 + float(k) * 7.0)));
    col = mix(col, base * 0.8 * tread, track * shows * 0.55);
  }
  // Gravel: one stone in some cells of a 0.4 m grid, lighter or darker than the sand.
  vec2 g = p / 0.4;
  vec2 gi = floor(g);
  float h = gHash(gi);
  vec2 at = vec2(gHash(gi + 7.1), gHash(gi + 3.7)) - 0.5;
  float r = length(fract(g) - 0.5 - at * 0.5);
  float stone = step(0.55, h) * (1.0 - smoothstep(0.07, 0.12, r * (0.7 + h)));
  float gravelShows = 1.0 - smoothstep(0.02, 0.06, px);
  col = mix(col, base * (h > 0.8 ? 1.15 : 0.7), stone * 0.75 * gravelShows);
  // Oil stains: a dark blot with a ragged edge in some 13 m cells.
  vec2 o = p / 13.0;
  vec2 oi = floor(o);
  float oh = gHash(oi + 41.0);
  vec2 oc = vec2(gHash(oi + 5.0), gHash(oi + 9.0)) * 0.6 + 0.2;
  float d = length((fract(o) - oc) * 13.0 * vec2(1.0, 1.35)) + gNoise(p * 1.7) * 0.5;
  float rad = 0.6 + 0.9 * fract(oh * 7.0);
  float blot = step(0.5, oh) * (1.0 - smoothstep(rad * 0.75, rad, d));
  col = mix(col, base * vec3(0.3, 0.29, 0.3), blot * 0.7);
  return col;
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - vWorld);
  bool ground = vEmission.a > 31.5;
  float px = length(fwidth(vWorld.xz));  // metres a pixel covers here (outside any branch)
  float flags = ground ? vEmission.a - 32.0 : vEmission.a;
  // Surfaces are lit from the side the camera sees (quads and rings have one face).
  if (dot(n, v) < 0.0) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
  float sh = ndl > 0.0 ? shadowAt(n) : 1.0;
  float ao = contactAt(n);
  vec3 ambient = mix(uAmbientGround, uAmbient, n.y * 0.5 + 0.5);
  vec3 albedo = ground ? groundDetail(vColor.rgb, vWorld.xz, px) : vColor.rgb;
  vec3 col = albedo * (ambient * ao + uLightColor * ndl * sh * mix(1.0, ao, 0.6)) + vEmission.rgb;
  float rim = floor(flags * 0.5 + 0.01) * 0.125;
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
// Needs kFogFunctions ahead of it, like kMeshFS. Texture and vertex colour multiply in all four
// channels, so a texel alpha of 0.5 under a vertex alpha of 0.5 gives 0.25. Fog changes only rgb:
// at factor 0.25 the colour is three quarters fog, yet alpha stays as it was, so the empty corners
// of a sprite do not turn into fog-coloured squares. This suits straight alpha blending;
// premultiplied colours would need the fog colour scaled by alpha first. vWorld is the raw vertex
// position, so geometry laid out in screen units must be drawn with uFogMode 0, or its distance to
// uCamPos would tint it.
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
