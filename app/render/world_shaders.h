/*
 * Supplies the GLSL text that world rendering compiles: a lit surface pair, a depth-only shadow
 * pair, and pairs for sky, water and billboards. The lit, water and billboard vertex stages hand
 * on a world position, which their fragment stages pass to ApplyFog; the sky takes no fog. The lit
 * and water fragment bodies carry no #version line, so the compiling code must put one in front,
 * followed by the #defines they test. Fog grows with the squared product of distance and density:
 * at density 0.01, a point 100 units away is 63% fog and one 50 units away 22%.
 */
#pragma once

// GLSL sources of the world renderer. Private to app/render.

namespace app::shaders {

// The fog and the sky shared by every world shader.
#define STRIPEVELD_FOG_GLSL                                    \
  "uniform vec3 uCameraPos;\n"                                 \
  "uniform vec3 uFogColor;\n"                                  \
  "uniform float uFogDensity;\n"                               \
  "vec3 ApplyFog(vec3 color, vec3 worldPos) {\n"               \
  "  float d = length(worldPos - uCameraPos) * uFogDensity;\n" \
  "  return mix(color, uFogColor, 1.0 - exp(-d * d));\n"       \
  "}\n"

// The mat4 at location 3 takes up locations 3 to 6, one per column, which is why the tint starts
// at 7. The normal shortcut holds only while the model's columns are perpendicular; a sheared
// model would be lit wrongly. For a scale of (2, 1, 1) and a normal along (1, 1, 0), the squares
// are (4, 1, 1), the division gives (0.25, 1, 0) and the matrix (0.5, 1, 0), as the inverse
// transpose would. The 1e-12 floor avoids dividing by zero when an axis is scaled to nothing.
// vShadowPos needs no divide by w because the shadow projection is orthographic.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 aModel;   // per instance; a constant identity for the terrain
layout(location = 7) in vec4 aTint;    // per instance: the material colour
layout(location = 8) in float aGlow;
layout(location = 9) in vec2 aUv;     // the coat texture's; negative for none
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;  // world to the shadow map's clip space (orthographic)
out vec3 vWorldPos;
out vec3 vShadowPos;  // where the shadow map holds this point: 0..1 inside it
out vec3 vNormal;
out vec4 vColor;
out vec4 vTint;
out vec2 vUv;
out float vGlow;
void main() {
  vGlow = aGlow;
  vUv = aUv;
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  // Orthographic, so it interpolates across a triangle exactly.
  vShadowPos = (uShadowMatrix * world).xyz * 0.5 + 0.5;
  // The inverse transpose of a rotation and a scale is the matrix with each column divided
  // by its squared length: no matrix inverse per vertex.
  mat3 m = mat3(aModel);
  vec3 squares = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vNormal = normalize(m * (aNormal / max(squares, vec3(1e-12))));
  vColor = aColor;
  vTint = aTint;
  gl_Position = uViewProjection * world;
}
)";

// Compiled once per kind of surface and shadow mode (each a #define before the source): a
// software rasteriser runs every branch of a shader for every pixel, so what a surface does
// not need is left out rather than skipped.
//   GROUND       1 for the terrain (its detail grain, no coat), 0 for meshes
//   COATED       1 for meshes that wear a coat or a tattoo, 0 for those drawn in their colours
//   SHADOW_MODE  0 none, 1 one tap, 2 filtered
//   SIMPLE       1 for the cheaper ground (its grain without the broad patches), else 0
inline constexpr const char* kLitFragmentBody = STRIPEVELD_FOG_GLSL R"(
in vec3 vWorldPos;
in vec3 vShadowPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vTint;
in vec2 vUv;
in float vGlow;
uniform sampler2D uCoat;    // alpha: how much the material tints the texel
uniform vec4 uCoatUv;       // xy scale, zw offset of the coat's texture coordinates
uniform sampler2D uOverlay; // drawn over the coat (a tattoo); alpha: how much ink
uniform vec4 uOverlayUv;
uniform vec4 uOverlayTint;  // alpha scales the overlay's
uniform sampler2D uDetail;  // the ground's grain, grey around mid
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowDistance;
out vec4 fragColor;
float Sunlit(float facing) {
#if SHADOW_MODE == 0
  return 1.0;
#else
  vec3 m = vShadowPos;
  if (any(lessThan(m, vec3(0.0))) || any(greaterThan(m, vec3(1.0)))) return 1.0;
  // Grazing light needs more bias before a surface stops shadowing itself.
  float bias = uShadowTexel * (1.0 + 2.5 * sqrt(1.0 - facing * facing) / max(facing, 0.2));
#if SHADOW_MODE == 1
  float lit = texture(uShadowMap, vec3(m.xy, m.z - bias));
#else
  // Percentage-closer filtering over a 4x4 block of texels: four bilinear taps a texel
  // off the centre each way, each itself weighing 2x2 texels.
  float lit = 0.0;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      vec2 offset = (vec2(x, y) * 2.0 - 1.0) * uShadowTexel;
      lit += texture(uShadowMap, vec3(m.xy + offset, m.z - bias));
    }
  }
  lit *= 0.25;
#endif
  // Fades out towards the shadow distance rather than ending in a line.
  float fade = smoothstep(0.8, 1.0, length(vWorldPos - uCameraPos) / uShadowDistance);
  return mix(lit, 1.0, fade);
#endif
}
void main() {
  vec3 n = normalize(vNormal);
  float facing = dot(n, uLightDir);
  float diffuse = max(facing, 0.0);
  if (diffuse > 0.0) diffuse *= Sunlit(diffuse);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
#if GROUND
  // Fine grain under the feet and broad patches further off, fading with distance so the
  // far slopes do not shimmer.
  vec3 albedo = vColor.rgb * vTint.rgb;
  float near = texture(uDetail, vWorldPos.xz * 0.31).r;
  float fade = clamp(length(vWorldPos - uCameraPos) / 60.0, 0.0, 1.0);
#if SIMPLE
  // The grain alone: one lookup a pixel.
  albedo *= 1.0 + (near - 0.5) * 0.55 * (1.0 - fade);
#else
  float far = texture(uDetail, vWorldPos.xz * 0.023 + 0.37).r;
  albedo *= (1.0 + (near - 0.5) * 0.55 * (1.0 - fade)) * (1.0 + (far - 0.5) * 0.35);
#endif
#elif !COATED
  vec3 albedo = vColor.rgb * vTint.rgb;
#else
  vec4 coat = vUv.x < 0.0 ? vec4(1.0) : texture(uCoat, vUv * uCoatUv.xy + uCoatUv.zw);
  vec3 albedo = vColor.rgb * coat.rgb * mix(vec3(1.0), vTint.rgb, coat.a);
  if (vUv.x >= 0.0) {
    vec4 ink = texture(uOverlay, vUv * uOverlayUv.xy + uOverlayUv.zw) * uOverlayTint;
    albedo = mix(albedo, ink.rgb, ink.a);
  }
#endif
  vec3 lit = albedo * (ambient + uLightColor * diffuse);
  // What glows shows its own colour, a little over-bright, and the fog veils it less.
  vec3 shine = mix(lit, albedo * 1.25, vGlow);
  vec3 fogged = ApplyFog(shine, vWorldPos);
  fragColor = vec4(mix(fogged, shine, vGlow * 0.5), vColor.a * vTint.a);
}
)";

// The shadow map's depth pass: the lit meshes' positions and per-instance models, nothing else.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * (aModel * vec4(aPosition, 1.0));
}
)";

// Empty because the pass needs only depth, which the rasteriser writes without any colour output.
// Nothing is discarded and no alpha is read, so a translucent instance drawn in this pass casts as
// solid a shadow as an opaque one. Its vertex stage reads locations 0 and 3 exactly as kLitVertex
// does, so the same vertex arrays can feed both passes; moving either attribute means changing
// both shaders.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Takes no attributes: a draw of three vertices turns the IDs 0, 1 and 2 into (-1, -1), (3, -1)
// and (-1, 3), whose long edge passes through (1, 1) and so covers the screen without a diagonal
// seam. A core profile context still needs a vertex array bound for it. Each unprojected point is
// divided by its own w here, to get real positions before interpolation. With z equal to w the
// depth comes out as exactly 1.0 under the default depth range, so the depth test must accept
// equal values against a buffer cleared to 1; a strict less-than would reject the whole sky.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProjection;
out vec3 vNear;
out vec3 vFar;
void main() {
  // One triangle over the whole viewport.
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  // The view's near and far points under each corner; both move linearly across the
  // screen, so the fragments' ray is their interpolated difference.
  vec4 nearP = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 farP = uInverseViewProjection * vec4(p, 1.0, 1.0);
  vNear = nearP.xyz / nearP.w;
  vFar = farP.xyz / farP.w;
  // At the far plane: drawn after the opaque world, it shades only the pixels nothing covers.
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both gradients start from uHorizon at up = 0, so they join without a step. The 0.55 power lifts
// the zenith colour quickly: at up = 0.1 it already makes up about 28%. Below the horizon, the
// ground colour is complete by up = -1/6, roughly ten degrees down. s is clamped at zero before
// squaring, since even powers would otherwise put a second glow opposite the sun. uSunDir must
// have unit length for s to be a cosine comparable with uSunCos. The disc is mixed in after the
// glow and replaces it, and the final min caps the 1.2 boost.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec3 vNear;
in vec3 vFar;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;  // cosine of the disc's angular radius
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar - vNear);
  float up = dir.y;
  vec3 color = up >= 0.0 ? mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55))
                         : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  float s = dot(dir, uSunDir);
  // s^48 and s^6 by squaring.
  float s2 = max(s, 0.0) * max(s, 0.0);
  float s4 = s2 * s2;
  float s16 = s4 * s4 * s4 * s4;
  float glow = s16 * s16 * s16 * 0.35 + s4 * s2 * 0.12;
  float disc = smoothstep(uSunCos - 0.00025, uSunCos + 0.00025, s);
  color += uSunColor * glow;
  color = mix(color, uSunColor * 1.2, disc);
  fragColor = vec4(min(color, vec3(1.0)), 1.0);
}
)";

// The waves are computed from world x and z, not from the grid, so two surfaces at the same height
// stay joined wherever their edge vertices coincide. They lift or lower the surface by at most
// 0.11 in all. Their wavelengths are about 18 and 12.6 units, so grid cells much larger than a few
// units would lose the shape. The fragment stage repeats these frequencies, speeds and heights in
// its first two slopes, along slightly turned directions; change them together or the shading
// drifts from the movement. vGrid stays undisplaced for the edge fade, which spans the outer 6% of
// the size: 6 units on a surface 100 wide.
inline constexpr const char* kWaterVertex = R"(#version 330 core
layout(location = 0) in vec2 aGrid;  // -0.5..0.5 on both axes
uniform vec3 uCenter;
uniform vec2 uSize;
uniform mat4 uViewProjection;
uniform float uTime;
out vec3 vWorldPos;
out vec2 vGrid;
void main() {
  vec3 world = uCenter + vec3(aGrid.x * uSize.x, 0.0, aGrid.y * uSize.y);
  world.y += 0.06 * sin(world.x * 0.35 + uTime * 1.3) + 0.05 * sin(world.z * 0.5 - uTime * 1.1);
  vWorldPos = world;
  vGrid = aGrid;
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Compiled twice: SIMPLE 1 ripples the surface with its two broad waves only and finds the
// glint and the fresnel term by multiplying, for the cheaper quality.
inline constexpr const char* kWaterFragmentBody = STRIPEVELD_FOG_GLSL R"(
in vec3 vWorldPos;
in vec2 vGrid;
uniform float uTime;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec4 uTint;
uniform vec4 uSoftEdges;  // -X, +X, -Z, +Z: 1 fades towards that edge, 0 meets more water
out vec4 fragColor;
vec2 Slope(vec2 p, vec2 dir, float freq, float speed, float amp) {
  float phase = dot(p, dir) * freq + uTime * speed;
  return dir * (cos(phase) * freq * amp);
}
void main() {
  vec2 p = vWorldPos.xz;
  vec2 slope = Slope(p, normalize(vec2(1.0, 0.3)), 0.35, 1.3, 0.06) +
               Slope(p, normalize(vec2(-0.4, 1.0)), 0.5, -1.1, 0.05);
#if !SIMPLE
  slope += Slope(p, normalize(vec2(0.7, -0.7)), 1.7, 2.3, 0.015) +
           Slope(p, normalize(vec2(-0.9, -0.2)), 2.9, 3.1, 0.008);
#endif
  vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
  vec3 toEye = normalize(uCameraPos - vWorldPos);
  float facing = clamp(dot(n, toEye), 0.0, 1.0);
  float rim = 1.0 - facing;
  float rim2 = rim * rim;
  float fresnel = 0.04 + 0.96 * (rim2 * rim2 * rim);
  vec3 deep = vec3(0.05, 0.22, 0.3);
  vec3 shallow = vec3(0.12, 0.42, 0.46);
  vec3 body = mix(shallow, deep, facing) * (0.55 + 0.45 * max(dot(n, uLightDir), 0.0));
  vec3 r = reflect(-toEye, n);
  vec3 sky = mix(uHorizon, uZenith, clamp(r.y, 0.0, 1.0));
  vec3 color = mix(body, sky, fresnel);
#if SIMPLE
  // s^128 by squaring: a glint a little wider than the full one's s^180.
  float spec = max(dot(r, uLightDir), 0.0);
  spec *= spec;
  spec *= spec;
  spec *= spec;
  spec *= spec;
  spec *= spec;
  spec *= spec;
  spec *= spec;
#else
  float spec = pow(max(dot(r, uLightDir), 0.0), 180.0);
#endif
  color += uLightColor * spec * 1.5;
  // Softened towards the volume's edges so the surface meets the shore, not a hard square.
  vec4 edge = vec4(vGrid.x + 0.5, 0.5 - vGrid.x, vGrid.y + 0.5, 0.5 - vGrid.y);
  vec4 fade = mix(vec4(1.0), smoothstep(vec4(0.0), vec4(0.06), edge), uSoftEdges);
  float border = fade.x * fade.y * fade.z * fade.w;
  float alpha = mix(0.62, 0.92, fresnel) * border * uTint.a;
  fragColor = vec4(ApplyFog(color * uTint.rgb, vWorldPos), alpha + spec * border);
}
)";

// The corners arrive already placed in world space: nothing here turns a quad towards the camera
// or gives it a size, so the code filling the buffer must do both. aCorner does not move the
// vertex and only tells the fragment stage where in the quad a pixel lies. aRound is a flag passed
// as a float and interpolated, so all corners of a quad need the same value, or the 0.5 test would
// split it.
inline constexpr const char* kBillboardVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;  // -1..1
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRound;
uniform mat4 uViewProjection;
out vec3 vWorldPos;
out vec2 vCorner;
out vec4 vColor;
out float vRound;
void main() {
  vWorldPos = aPosition;
  vCorner = aCorner;
  vColor = aColor;
  vRound = aRound;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The version line is a separate literal ahead of the fog text because GLSL allows nothing but
// comments and white space before it. A round billboard is full strength out to 0.55 from its
// centre, at half around 0.775 and gone at 1.0, so the quad's corners, at about 1.41, never show.
// Pixels at or below 0.003 alpha, less than one step of an 8-bit channel, are discarded, which
// also keeps them from writing depth. Fog changes the colour but leaves alpha alone, so a distant
// billboard blends towards the fog colour rather than thinning out.
inline constexpr const char* kBillboardFragment = "#version 330 core\n" STRIPEVELD_FOG_GLSL R"(
in vec3 vWorldPos;
in vec2 vCorner;
in vec4 vColor;
in float vRound;
out vec4 fragColor;
void main() {
  float alpha = vColor.a;
  if (vRound > 0.5) alpha *= 1.0 - smoothstep(0.55, 1.0, length(vCorner));
  if (alpha <= 0.003) discard;
  fragColor = vec4(ApplyFog(vColor.rgb, vWorldPos), alpha);
}
)";

#undef STRIPEVELD_FOG_GLSL

}  // namespace app::shaders
