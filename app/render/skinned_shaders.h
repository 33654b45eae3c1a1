#pragma once

// GLSL sources of the skinned models' vertex stages. Private to app/render. They feed the lit
// fragment stage (world_shaders.h) the same inputs its plain vertex stage does.

namespace app::shaders {

// Each vertex follows two bones, read from a buffer texture of every instance's bones: three
// texels a bone, the top three rows of its model-space matrix.
#define STRIPEVELD_SKIN_GLSL                                                            \
  "layout(location = 10) in vec2 aBones;\n"                                             \
  "layout(location = 11) in vec2 aWeights;\n"                                           \
  "uniform samplerBuffer uBones;\n"                                                     \
  "uniform int uBoneCount;\n"                                                           \
  "mat4 Bone(float bone) {\n"                                                           \
  "  int base = (gl_InstanceID * uBoneCount + int(bone + 0.5)) * 3;\n"                  \
  "  return transpose(mat4(texelFetch(uBones, base), texelFetch(uBones, base + 1),\n"   \
  "                        texelFetch(uBones, base + 2), vec4(0.0, 0.0, 0.0, 1.0)));\n" \
  "}\n"                                                                                 \
  "mat4 Skin() { return Bone(aBones.x) * aWeights.x + Bone(aBones.y) * aWeights.y; }\n"

inline constexpr const char* kSkinnedLitVertex = "#version 330 core\n" STRIPEVELD_SKIN_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in mat4 aModel;  // per instance
layout(location = 7) in vec4 aTint;   // per instance: the material colour
layout(location = 8) in float aGlow;
layout(location = 9) in vec2 aUv;     // the coat texture's; negative for none
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vWorldPos;
out vec3 vShadowPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vTint;
out vec2 vUv;
out float vGlow;
void main() {
  mat4 skin = Skin();
  vGlow = aGlow;
  vUv = aUv;
  vec4 world = aModel * (skin * vec4(aPosition, 1.0));
  vWorldPos = world.xyz;
  vShadowPos = (uShadowMatrix * world).xyz * 0.5 + 0.5;
  // Bones only turn and move, so their blend turns the normal well enough; the instance's
  // scale is undone as the plain stage does, per column.
  mat3 m = mat3(aModel);
  vec3 squares = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
  vec3 n = mat3(skin) * aNormal;
  vNormal = normalize(m * (n / max(squares, vec3(1e-12))));
  vColor = aColor;
  vTint = aTint;
  gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kSkinnedShadowVertex = "#version 330 core\n" STRIPEVELD_SKIN_GLSL R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProjection;
void main() {
  gl_Position = uLightViewProjection * (aModel * (Skin() * vec4(aPosition, 1.0)));
}
)";

#undef STRIPEVELD_SKIN_GLSL

}  // namespace app::shaders
