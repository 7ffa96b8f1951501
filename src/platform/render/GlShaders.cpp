/*
 * Builds the GLSL text for the renderer's passes; nothing here calls the GL. The lit pass is
 * assembled on request, since its shadow kernel and its choice of vertex or pixel lighting are
 * compiled in as defines, while the other passes are fixed text. The sky and smoothing sources are
 * joined once into strings of static storage, and the exported pointers look into those. Shared
 * pieces rely on text placed before them, so the order of joining matters. Lighting works on
 * squared (linear) colours, and the lit and sky shaders take the square root as their last step.
 */
#include "platform/render/GlShaders.h"

#include <string>

namespace curb::shaders {

namespace {

// What every pass that writes display colours shares (needs uExposure declared before it).
const char* const kDisplayFunctions = R"(
// Tone curve: exact up to a knee, then highlights (sun, lamps, glints) roll off towards white
// instead of clipping, so the colours a scene was authored with stay as they are.
vec3 ToneMap(vec3 x) {
  x = max(x * uExposure, vec3(0.0));
  const float k = 0.6;
  vec3 over = max(x - k, vec3(0.0));
  return min(x, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}

// Half a display step of noise, so dark gradients do not band in 8 bits.
float Dither() {
  return fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5;
}
)";

}  // namespace

namespace {

// Shared by the two stages of the lit pass: the light, the sky's fill, and the texture laid on
// pieces stretched to any size (roads, walls, facades) in world space, on the plane of the face's
// dominant axis; a negative tile leaves upward faces (roofs) untextured.
const char* const kLightingFunctions = R"(
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uCameraPos;

// Fill light from the sky above and the ground below, so faces turned from the sun keep their shape.
vec3 Fill(vec3 n) {
  vec3 skyFill = mix(uSkyHorizon, uSkyTop, 0.5);
  return mix(uSkyGround * 0.7, skyFill, n.y * 0.5 + 0.5) * uAmbient;
}

float Highlight(vec3 n, vec3 world, float ndl) {
  vec3 halfway = normalize(normalize(uCameraPos - world) + uToLight);
  float s2 = max(dot(n, halfway), 0.0);
  s2 *= s2; s2 *= s2; s2 *= s2; s2 *= s2; s2 *= s2;  // ^32, a soft highlight without pow()
  return s2 * 0.18 * ndl;
}

// xy: texture coordinates, z: 1 where the texture shows, 0 where it is left out.
vec3 WorldUv(vec3 n, vec3 world, vec2 uv, float tile) {
  if (tile == 0.0) return vec3(uv, 1.0);
  vec3 a = abs(n);
  bool up = a.y > max(a.x, a.z);
  vec2 w = up ? world.xz : (a.x > a.z ? vec2(world.z, -world.y) : vec2(world.x, -world.y));
  return vec3(w / abs(tile), up && tile < 0.0 ? 0.0 : 1.0);
}
)";

// Has no #version and cannot compile alone: the defines and kLightingFunctions must stand before
// it. Its outputs must match the inputs of kSceneFragmentBody under the same #if branches, and its
// locations match the Attribute enum, the model matrix taking 4 to 7. In iExtra, xy scales the
// texture coordinates, z drives the brake glow and w is the tile size. Cofactor example: a scale
// of (2, 1, 1) gives diag(1, 2, 2), which is the inverse transpose diag(0.5, 1, 1) times two;
// `handed` turns the normals of mirrored models back outwards. The shadow lookup moves one
// uNormalOffset along the normal facing the sun, and two at grazing angles.
const char* const kSceneVertexBody = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec3 aTint;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iExtra;
layout(location = 10) in vec3 aMaterial;  // paint, glow, brake

uniform mat4 uViewProj;
uniform mat4 uShadowViewProj;
uniform float uNormalOffset;    // metres

out vec3 vWorld;
out vec4 vColor;
out vec3 vEmit;
#if VERTEX_LIGHT
out vec3 vUv;       // with the texture's weight
out vec3 vLit;      // base colour times the light that no shadow takes
out vec3 vHighlight;
#if SHADOWS
out vec3 vSun;      // base colour times the sun: shaded by the shadow, as the highlight is
out vec3 vShadow;   // shadow-map coordinates
#endif
#else
out vec3 vNormal;
out vec2 vUv;
flat out float vTile;
#endif

void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Cofactor matrix: the inverse transpose up to scale, and finite for flattened items too.
  mat3 m = mat3(model);
  mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float handed = dot(m[0], cross(m[1], m[2])) < 0.0 ? -1.0 : 1.0;
  vec3 normal = cof * aNormal * handed;
  vWorld = world.xyz;
  // Painted parts take the item's colour; glass, tyres and lamps keep their own.
  vec3 c = min(mix(vec3(1.0), iColor.rgb, aMaterial.x) * aTint, vec3(1.0));
  vColor = vec4(c * c, iColor.a);  // display colours to linear light (gamma 2)
  vec3 t = min(aTint, vec3(1.0));
  vEmit = t * t * (aMaterial.y + aMaterial.z * iExtra.z) * 2.5;
#if VERTEX_LIGHT
  // Flat faces (boxes, kit pieces) light exactly so, being lit by a sun; curved ones as their corners.
  vec3 n = normalize(normal);
  float ndl = max(dot(n, uToLight), 0.0);
  vUv = WorldUv(n, vWorld, aUv * iExtra.xy, iExtra.w);
  vec3 sun = uLightColor * ndl;
  vHighlight = uLightColor * Highlight(n, vWorld, ndl);
#if SHADOWS
  vLit = vColor.rgb * Fill(n);
  vSun = vColor.rgb * sun;
  vec4 s = uShadowViewProj * vec4(vWorld + n * uNormalOffset * (2.0 - ndl), 1.0);
  vShadow = s.xyz / s.w * 0.5 + 0.5;
#else
  vLit = vColor.rgb * (Fill(n) + sun);
#endif
#else
  vNormal = normal;
  vUv = aUv * iExtra.xy;
  vTile = iExtra.w;
#endif
  gl_Position = uViewProj * world;
}
)";

// Header for both lit stages, starting with #version because GLSL allows nothing but comments and
// white space before it. Kernel -2 gives SHADOWS 0; -1 gives SHADOWS 1 with PCF_RADIUS -1 (one
// tap); 0 gives four taps; 2 gives a loop of 5 x 5 = 25 taps.
std::string Defines(int shadowKernel, bool vertexLight) {
  // Relies on kNoShadows (-2) lying below kOneShadowTap (-1): any value under -1 counts as no
  // shadows.
  const bool shadows = shadowKernel >= kOneShadowTap;
  // Without shadows the radius is written as 0, which does not select the four-tap kernel, because
  // PCF_RADIUS is only tested inside #if SHADOWS.
  return "#version 330 core\n#define SHADOWS " + std::string(shadows ? "1" : "0") + "\n#define PCF_RADIUS " +
         std::to_string(shadows ? shadowKernel : 0) + "\n#define VERTEX_LIGHT " + (vertexLight ? "1" : "0") + "\n";
}

}  // namespace

// Pass the same two arguments to SceneFragment for a program: the defines decide which varyings
// exist, and a fragment input that the vertex stage does not write fails at link. The text is
// returned by value, so a c_str() taken from the temporary lasts only to the end of the full
// expression, long enough for a compile call made in it.
std::string SceneVertex(int shadowKernel, bool vertexLight) {
  return Defines(shadowKernel, vertexLight) + kLightingFunctions + kSceneVertexBody;
}

namespace {
// SHADOWS and PCF_RADIUS are defined in front of it (SceneFragment): a software rasteriser runs both
// sides of every branch, uniform ones too, so work a quality level leaves out must not be compiled in.
const char* const kSceneFragmentBody = R"(
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmit;
#if VERTEX_LIGHT
in vec3 vUv;
in vec3 vLit;
in vec3 vHighlight;
#if SHADOWS
in vec3 vSun;
in vec3 vShadow;
#endif
#else
in vec3 vNormal;
in vec2 vUv;
flat in float vTile;
#endif

uniform sampler2D uTexture;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowViewProj;
uniform float uShadowTexel;     // in shadow-map uv units
uniform float uNormalOffset;    // metres
uniform vec3 uShadowCenter;
uniform float uShadowRadius;
uniform vec3 uFogColor;
uniform vec2 uFog;              // start, 1 / (end - start); y = 0 turns fog off
uniform float uExposure;

out vec4 fragColor;
)";

// Kept apart from kSceneFragmentBody so that the shared functions can go between the declarations
// they need and the code that calls them. Shadow() compares a depth pulled 0.0006 towards the
// light, against self-shadowing; at 0.875 of uShadowRadius the fade is one half, so a fully
// shadowed point gets 0.5. The per-vertex path passes 1.0 as ndl because vSun and vHighlight
// already carry that factor and are zero on faces turned away. Fog from 100 to 300 has uFog.y =
// 1/200: at distance 150 the ramp is 0.25, eased to about 0.16.
const char* const kSceneFragmentMain = R"(
#if SHADOWS
// How much sun reaches shadow-map position `c` (already moved off the surface along its normal).
float Shadow(vec3 c, float ndl) {
  float z = c.z - 0.0006;
#if PCF_RADIUS < 0
  // One filtered tap: the sampler's own 2x2 filter.
  float lit = texture(uShadowMap, vec3(c.xy, z));
#elif PCF_RADIUS == 0
  // Four filtered taps half a texel apart: a tent over 3x3 texels, which smooths the stair-steps
  // of one tap at a quarter of the 5x5 kernel's cost.
  float h = 0.5 * uShadowTexel;
  float lit = 0.25 * (texture(uShadowMap, vec3(c.xy + vec2(-h, -h), z)) + texture(uShadowMap, vec3(c.xy + vec2(h, -h), z)) +
                      texture(uShadowMap, vec3(c.xy + vec2(-h, h), z)) + texture(uShadowMap, vec3(c.xy + vec2(h, h), z)));
#else
  float lit = 0.0;
  for (int y = -PCF_RADIUS; y <= PCF_RADIUS; ++y) {
    for (int x = -PCF_RADIUS; x <= PCF_RADIUS; ++x) {
      lit += texture(uShadowMap, vec3(c.xy + vec2(x, y) * uShadowTexel, z));
    }
  }
  lit /= float((2 * PCF_RADIUS + 1) * (2 * PCF_RADIUS + 1));
#endif
  // Outside the map, and on faces turned from the sun (no sun to shade), nothing is shadowed; towards
  // the rim of the covered region shadows fade out, so their end is not a hard line.
  bool inside = ndl > 0.0 && c.x > 0.0 && c.x < 1.0 && c.y > 0.0 && c.y < 1.0 && c.z < 1.0;
  float fade = smoothstep(0.75, 1.0, length(vWorld - uShadowCenter) / uShadowRadius);
  return inside ? mix(lit, 1.0, fade) : 1.0;
}
#endif

vec3 Lit(out float alpha) {
#if VERTEX_LIGHT
  // Lit per vertex (a software rasteriser's budget): the pixel adds its texel, shadow and fog.
  vec4 texel = mix(vec4(1.0), texture(uTexture, vUv.xy), vUv.z);
  alpha = texel.a * vColor.a;
#if SHADOWS
  float shadow = Shadow(vShadow, 1.0);
  return texel.rgb * texel.rgb * (vLit + vSun * shadow) + vHighlight * shadow + vEmit;
#else
  return texel.rgb * texel.rgb * vLit + vHighlight + vEmit;
#endif
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 uv = WorldUv(n, vWorld, vUv, vTile);  // one texture read, whichever plane
  vec4 texel = mix(vec4(1.0), texture(uTexture, uv.xy), uv.z);
  alpha = texel.a * vColor.a;
  float ndl = max(dot(n, uToLight), 0.0);
#if SHADOWS
  vec4 s = uShadowViewProj * vec4(vWorld + n * uNormalOffset * (2.0 - ndl), 1.0);
  float shadow = Shadow(s.xyz / s.w * 0.5 + 0.5, ndl);
#else
  float shadow = 1.0;
#endif
  vec3 base = texel.rgb * texel.rgb * vColor.rgb;
  return base * (Fill(n) + uLightColor * ndl * shadow) + uLightColor * Highlight(n, vWorld, ndl) * shadow + vEmit;
#endif
}

void main() {
  float alpha;
  vec3 color = Lit(alpha);
  float fog = clamp((length(uCameraPos - vWorld) - uFog.x) * uFog.y, 0.0, 1.0);
  color = mix(color, uFogColor, fog * fog * (3.0 - 2.0 * fog));
  fragColor = vec4(sqrt(ToneMap(color)) + Dither() / 255.0, alpha);  // back to display values
}
)";
}  // namespace

std::string SceneFragment(int shadowKernel, bool vertexLight) {
  // Order matters: the body declares uExposure, which ToneMap reads, and vWorld, which Shadow
  // reads; main comes last because GLSL functions must be declared before use. The lighting
  // uniforms also appear in the vertex stage with the same types, so within a linked program each
  // is one uniform, set once.
  return Defines(shadowKernel, vertexLight) + kSceneFragmentBody + kLightingFunctions + kDisplayFunctions +
         kSceneFragmentMain;
}

// Takes the position and model matrix at the same locations as the lit pass, so one vertex array
// serves both. The brackets keep the work to two matrix-by-vector products; without them GLSL
// would multiply the two matrices first for every vertex.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Writes no colour: the rasteriser's own depth is the whole result of this pass.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex buffer, just a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3), one triangle covering the target without a diagonal seam. The ray is the far point
// minus the near point, each after its own divide by w, so it is a world direction of arbitrary
// length that the fragment stage normalises. Equal z and w put the sky at the far plane, behind
// nearer geometry under a depth test.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec2 vNdc;
out vec3 vRay;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  // Far-plane points are linear in screen position, so the ray can be interpolated.
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Serves the smoothing and copy shaders alike. They map vNdc with * 0.5 + 0.5, so the visible -1
// to 1 becomes 0 to 1 in the texture, and the triangle's parts beyond that are clipped.
const char* const kPostVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

namespace {
// uExposure is declared in the first piece because ToneMap, joined after it, reads it. Both
// gradients start at uHorizon for y = 0, so there is no seam: y = 0.1 gives sqrt(0.16), 40% of the
// way to uTop, which is reached at 0.625; below, uGround is reached at -1/3. The sun's disc is
// full within about 1.1 degrees of its direction and gone by about 1.8.
const std::string skyFragment = std::string(R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uExposure;
out vec4 fragColor;
)") + kDisplayFunctions + R"(
void main() {
  vec3 dir = normalize(vRay);
  float y = dir.y;
  // The blue deepens quickly above the horizon, the ground side fades to its colour.
  vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(min(y * 1.6, 1.0)))
                    : mix(uHorizon, uGround, sqrt(min(-y * 3.0, 1.0)));
  float sun = max(dot(dir, uToLight), 0.0);
  float glow = sun * sun; glow *= glow; glow *= glow; glow *= glow;  // ^16
  c += uLightColor * (smoothstep(0.9995, 0.9998, sun) * 4.0 + glow * 0.25);
  fragColor = vec4(sqrt(ToneMap(c)) + Dither() / 255.0, 1.0);
}
)";
}  // namespace
// Must stay below skyFragment: objects in one source file are initialised in order of definition,
// and the pointer needs the finished string. Static initialisers in other source files must not
// read it, as it may still be null then.
const char* const kSkyFragment = skyFragment.c_str();

namespace {
// CENTRE_TAPS is defined in front of it: 1 when the scene has the window's size, so the middle and
// its four diagonal neighbours lie on texel centres and read one texel each, unfiltered (the same
// values at about half the cost on a software rasteriser).
const char* const kPostFragmentBody = R"(
in vec2 vNdc;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;

vec3 Fetch(vec2 uv) { return texture(uScene, uv).rgb; }
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
#if CENTRE_TAPS
vec3 Centre(vec2 uv, ivec2 offset) {
  ivec2 last = textureSize(uScene, 0) - 1;
  return texelFetch(uScene, clamp(ivec2(gl_FragCoord.xy) + offset, ivec2(0), last), 0).rgb;
}
#else
vec3 Centre(vec2 uv, ivec2 offset) { return Fetch(uv + vec2(offset) * uTexel); }
#endif

vec3 Smoothed(vec2 uv) {
  vec3 m = Centre(uv, ivec2(0, 0));
  float lNW = Luma(Centre(uv, ivec2(-1, -1)));
  float lNE = Luma(Centre(uv, ivec2(1, -1)));
  float lSW = Luma(Centre(uv, ivec2(-1, 1)));
  float lSE = Luma(Centre(uv, ivec2(1, 1)));
  float lM = Luma(m);
  float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
  float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
  if (lMax - lMin < max(0.03, lMax * 0.12)) return m;  // no edge here
  // Blur along the edge, not across it.
  vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
  float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
  float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
  dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
  vec3 a = 0.5 * (Fetch(uv + dir * (1.0 / 3.0 - 0.5)) + Fetch(uv + dir * (2.0 / 3.0 - 0.5)));
  vec3 b = a * 0.5 + 0.25 * (Fetch(uv - dir * 0.5) + Fetch(uv + dir * 0.5));
  float lB = Luma(b);
  return (lB < lMin || lB > lMax) ? a : b;
}

void main() {
  fragColor = vec4(Smoothed(vNdc * 0.5 + 0.5), 1.0);
}
)";
// Variant for a scene of another size than the window, reading neighbours through the filter at
// uTexel steps. Smoothing example: a dark row above a bright one (luma 0 and 1) gives dir = (2,
// 0), reduce = 0.0625 and scale = 16, so 32 is clamped to 8 texels along the edge. The taps then
// lie about 1.3 and 4 texels to either side. The wider blend is dropped when its luma leaves the
// range of the five centre taps, a sign that it reached across another edge.
const std::string postFragment = std::string("#version 330 core\n#define CENTRE_TAPS 0\n") + kPostFragmentBody;
// Only valid when scene and window sizes are equal, since it uses the window pixel as the texel
// index: with a half-size scene, pixel 800 would read texel 800 instead of 400. The clamp keeps
// neighbours of border pixels inside the image, where texelFetch has no wrap mode to help.
const std::string postSameSizeFragment = std::string("#version 330 core\n#define CENTRE_TAPS 1\n") + kPostFragmentBody;
}  // namespace
// Like kSkyFragment, these two point into strings defined above them, which must stay unchanged
// and in that order for the pointers to hold.
const char* const kPostFragment = postFragment.c_str();
const char* const kPostSameSizeFragment = postSameSizeFragment.c_str();

// A draw, not glBlitFramebuffer: a software rasteriser compiles a shader of its own for every blit
// (tens of milliseconds before the first frame shows), while this one comes from the shader cache.
const char* const kCopyFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uImage;
out vec4 fragColor;
void main() {
  fragColor = vec4(texture(uImage, vNdc * 0.5 + 0.5).rgb, 1.0);
}
)";

}  // namespace curb::shaders
