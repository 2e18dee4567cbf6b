/*
 * Supplies the GLSL text for three kinds of drawing: surfaces, the light's depth pass and sprites.
 * None of the strings has a #version line, and their syntax needs one, so it has to go in front
 * before they compile. kDepthVertex places geometry with the light matrix that kSurfaceVertex uses
 * for vLightPos, and kLitFragment compares that position with the stored depth. Both passes
 * therefore need the same uLightViewProj, or shadows land in the wrong place.
 */
#include "engine/backend/gl/GlShaders.h"

namespace engine::gl::shaders {

// Every draw is instanced: one instance per part of a mesh, with the part's matrix in the
// world (the object's, posed, times the part's place in its mesh), the part's and the object's
// normal matrices and the material's surface values.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in mat3 aPartNormal;
layout(location = 9) in mat3 aObjectNormal;
layout(location = 12) in vec4 aColor;
layout(location = 13) in vec2 aSurface;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLightPos;
flat out vec4 vColor;
flat out vec2 vSurface;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Normalised in the mesh's space first, as a part's normals are wherever it is drawn.
  vec3 n = aPartNormal * aNormal;
  float len = length(n);
  vNormal = aObjectNormal * (len > 1e-8 ? n / len : vec3(0.0, 1.0, 0.0));
  vLightPos = uLightViewProj * world;
  vColor = aColor;
  vSurface = aSurface;
  gl_Position = uViewProj * world;
}
)";

// The normal is flipped on back faces, so both sides of a surface take light. Points beyond the
// shadow map's sides or far end count as lit, and the 0.002 offset keeps a surface from shadowing
// itself through rounding. Ambient runs from half strength facing down to full facing up. Fog
// stops at 0.7 of its colour: with uFogRange (10, 50), a point 30 away gets 0.5 * 0.7 = 0.35. The
// 0.001 floor avoids dividing by zero when both ends are equal.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLightPos;
flat in vec4 vColor;
flat in vec2 vSurface;
out vec4 fragColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

float shadowFactor() {
  vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
  if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
  // Linear filtering on a depth-compare sampler is a 2x2 percentage-closer filter already.
  return texture(uShadowMap, vec3(p.xy, p.z - 0.002));
}

float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float noise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                 mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                 mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 base = vColor.rgb;
  float mixture = vSurface.y;
  if (mixture > 0.0) {
    // Turned to stone: grey, mottled, a trace of the old colour left.
    float m = noise(vWorld * 4.0) * 0.6 + noise(vWorld * 11.0) * 0.4;
    vec3 stone = vec3(0.55, 0.54, 0.52) * (0.75 + 0.45 * m) + base * 0.08;
    base = mix(base, stone, clamp(mixture, 0.0, 1.0));
  }
  float ndl = max(dot(n, uLightDir), 0.0);
  float lit = mix(1.0, shadowFactor(), uShadowOn);
  vec3 ambient = uAmbient * (0.75 + 0.25 * n.y);
  vec3 color = base * (ambient + uLightColor * ndl * lit);
  vec3 toEye = normalize(uCameraPos - vWorld);
  color += base * 0.18 * pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
  color += vec3(vSurface.x);
  float dist = length(vWorld - uCameraPos);
  float fog = clamp((dist - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  color = mix(color, uFogColor, fog * 0.7);
  fragColor = vec4(color, vColor.a);
}
)";

// Light, shadow and fog leave this colour alone; vSurface.x brightens all three channels equally,
// as in the lit stage.
const char* const kUnlitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLightPos;
flat in vec4 vColor;
flat in vec2 vSurface;
out vec4 fragColor;
void main() {
  fragColor = vec4(vColor.rgb + vec3(vSurface.x), vColor.a);
}
)";

// The locations match kSurfaceVertex, so the same vertex and instance data can feed both; the
// matrix fills locations 2 to 5.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0);
}
)";

// Depth is written without any help from the fragment stage, so there is nothing to output.
const char* const kDepthFragment = R"(
void main() {}
)";

// Positions are already in world space, so there is no model matrix. Locations 1 and 2 differ from
// kSurfaceVertex and need their own vertex layout.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// At vUv (0.8875, 0.5), d is 0.775, halfway through the fade, so alpha is halved. Corners have d
// above 1 and vanish.
const char* const kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
  // A soft round spot: full in the middle, fading to nothing at the edge.
  float d = length(vUv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.55, 1.0, d);
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

}  // namespace engine::gl::shaders
