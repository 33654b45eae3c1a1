#include "app/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/render/frame_plan.h"
#include "app/render/gl.h"
#include "app/render/mesh_facing.h"
#include "app/render/mesh_lod.h"
#include "app/render/mesh_vertex.h"
#include "app/render/shader_program.h"
#include "app/render/skinned_shaders.h"
#include "app/render/terrain_chunks.h"
#include "app/render/terrain_mesh.h"
#include "app/render/world_shaders.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/terrain_collider.h"
#include "world/meshes/creature_models.h"
#include "world/meshes/posed_models.h"
#include "world/meshes/procedural_meshes.h"
#include "world/meshes/skinned_models.h"
#include "world/meshes/tattoo_textures.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {
namespace {

constexpr int kWaterGrid = 48;  // cells per side of a water surface

// [SECTION] GPU buffers

struct GpuMesh {
  GLuint vao = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLuint instanceBuffer = 0;
  GLsizei indexCount = 0;
  bool closed = false;  // no back face shows: drawn with back faces culled

  GpuMesh() = default;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  ~GpuMesh() {
    if (vao != 0) glDeleteVertexArrays(1, &vao);
    GLuint buffers[] = {vertexBuffer, indexBuffer, instanceBuffer};
    glDeleteBuffers(3, buffers);
  }
};

void UploadLit(GpuMesh& gpu, const MeshGeometry& geometry, bool instanced) {
  glGenVertexArrays(1, &gpu.vao);
  glBindVertexArray(gpu.vao);
  glGenBuffers(1, &gpu.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
               geometry.vertices.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(MeshVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, color)));
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, glow)));
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  glGenBuffers(1, &gpu.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(uint32_t)),
               geometry.indices.data(), GL_STATIC_DRAW);
  gpu.indexCount = static_cast<GLsizei>(geometry.indices.size());
  if (instanced) {
    // Per instance: the model matrix's four columns, then the tint.
    glGenBuffers(1, &gpu.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.instanceBuffer);
    const GLsizei instanceStride = sizeof(FramePlan::Instance);
    for (GLuint column = 0; column < 4; ++column) {
      glEnableVertexAttribArray(3 + column);
      glVertexAttribPointer(3 + column, 4, GL_FLOAT, GL_FALSE, instanceStride,
                            reinterpret_cast<void*>(offsetof(FramePlan::Instance, model) +
                                                    column * 4 * sizeof(float)));
      glVertexAttribDivisor(3 + column, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, instanceStride,
                          reinterpret_cast<void*>(offsetof(FramePlan::Instance, color)));
    glVertexAttribDivisor(7, 1);
  }
  glBindVertexArray(0);
}

MeshGeometry ToGeometry(const world::MeshData& data) {
  MeshGeometry geometry;
  geometry.vertices.reserve(data.positions.size());
  for (size_t i = 0; i < data.positions.size(); ++i) {
    const engine::Vector3& p = data.positions[i];
    const engine::Vector3& n = data.normals[i];
    const engine::Color& c = data.colors[i];
    const engine::Vector2 uv = data.UvAt(i);
    geometry.vertices.push_back(
        {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}, data.GlowAt(i), {uv.x, uv.y}});
  }
  geometry.indices = data.indices;
  return geometry;
}

void SetColor(const ShaderProgram& program, const char* name, engine::Color c) {
  glUniform3f(program.Uniform(name), c.r, c.g, c.b);
}

void SetVector(const ShaderProgram& program, const char* name, engine::Vector3 v) {
  glUniform3f(program.Uniform(name), v.x, v.y, v.z);
}

void SetMatrix(const ShaderProgram& program, const char* name, const engine::Matrix4x4& m) {
  glUniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, m.m);
}

void SetFog(const ShaderProgram& program, const FramePlan& plan) {
  SetVector(program, "uCameraPos", plan.cameraPosition);
  SetColor(program, "uFogColor", plan.sky.horizon);
  glUniform1f(program.Uniform("uFogDensity"), plan.sky.fogDensity);
}

GLuint UploadTexture(const world::TextureImage& image, bool repeat) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               image.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

struct BillboardVertex {
  float position[3];
  float corner[2];
  float color[4];
  float round;
};

}  // namespace

// [SECTION] Renderer

struct WorldRenderer::Impl {
  // The lit program by surface and shadow mode, each compiled on first use.
  enum Surface { kCoated = 0, kGround = 1, kPlain = 2, kSimpleGround = 3 };
  ShaderProgram litVariants[4][3];
  ShaderProgram* lit = &litVariants[0][0];  // the one bound
  engine::Matrix4x4 litViewProjection;
  ShaderProgram shadow;
  ShaderProgram sky;
  ShaderProgram waterVariants[2];  // full, simple; each compiled on first use
  ShaderProgram billboard;
  GLuint emptyVao = 0;

  // By id, part and level of detail.
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<GpuMesh>> meshes;
  std::map<std::string, GLuint, std::less<>> coats;  // by name; 0 for a name with no image
  GLuint white = 0;                                  // the coat of what wears none
  GLuint clear = 0;                                  // the overlay of what wears none
  GLuint detail = 0;                                 // the ground's grain
  // Coat and detail textures sit on their own units, away from the shadow map's.
  static constexpr GLint kCoatUnit = 1;
  static constexpr GLint kDetailUnit = 2;
  static constexpr GLint kOverlayUnit = 3;

  std::unique_ptr<GpuMesh> terrain;  // every chunk's vertices; indices chosen per pass
  TerrainChunks terrainChunks;
  GLuint shadowTerrainIndices = 0;  // the shadow pass's chunks, apart from the view's
  std::vector<uint32_t> terrainSelection;
  const engine::TerrainCollider* terrainSource = nullptr;  // identity of the uploaded heights
  const float* terrainHeights = nullptr;
  size_t terrainSampleCount = 0;
  float terrainShore = std::numeric_limits<float>::quiet_NaN();  // of the uploaded colours

  GLuint waterVao = 0;
  GLuint waterBuffer = 0;
  GLuint waterIndexBuffer = 0;
  GLsizei waterIndexCount = 0;

  GLuint billboardVao = 0;
  GLuint billboardBuffer = 0;
  std::vector<BillboardVertex> billboardVertices;

  GLuint shadowFramebuffer = 0;
  GLuint shadowTexture = 0;
  int shadowSize = 0;
  bool shadowReady = false;  // the map holds this frame's depths

  int drawCalls = 0;
  int shadowDrawCalls = 0;
  long long triangles = 0;

  ~Impl() {
    GLuint vaos[] = {emptyVao, waterVao, billboardVao};
    glDeleteVertexArrays(3, vaos);
    GLuint buffers[] = {waterBuffer, waterIndexBuffer, billboardBuffer, shadowTerrainIndices};
    glDeleteBuffers(4, buffers);
    if (shadowFramebuffer != 0) glDeleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture != 0) glDeleteTextures(1, &shadowTexture);
    for (const auto& [name, texture] : coats) {
      if (texture != 0) glDeleteTextures(1, &texture);
    }
    GLuint own[] = {white, clear, detail, boneTexture};
    glDeleteTextures(4, own);
    if (boneBuffer != 0) glDeleteBuffers(1, &boneBuffer);
  }

  void MakeTextures() {
    world::TextureImage plain;
    plain.width = plain.height = 1;
    plain.rgba = {255, 255, 255, 255};
    white = UploadTexture(plain, false);
    plain.rgba = {0, 0, 0, 0};
    clear = UploadTexture(plain, false);
    detail = UploadTexture(world::ProceduralMeshes::GroundDetail(), true);
  }

  /// The world's texture called `name` (a coat or a tattoo), uploaded on first use; `none` for
  /// no name or a name the world has no image for.
  GLuint Texture(const std::string& name, GLuint none) {
    if (name.empty()) return none;
    auto it = coats.find(name);
    if (it == coats.end()) {
      const world::TextureImage* image = world::CreatureModels::FindCoat(name);
      if (!image) image = world::TattooTextures::Find(name);
      it = coats.emplace(name, image ? UploadTexture(*image, false) : 0).first;
    }
    return it->second != 0 ? it->second : none;
  }

  /// A depth texture of `size` texels a side that compares on lookup; false when the driver
  /// cannot render into it (the frame is then drawn without shadows).
  bool MakeShadowMap(int size) {
    if (shadowTexture != 0 && shadowSize == size) return true;
    if (shadowFramebuffer == 0) glGenFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture == 0) glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
      engine::Log::Error("WorldRenderer", "the shadow map cannot be rendered; drawing unshadowed");
      glDeleteTextures(1, &shadowTexture);
      shadowTexture = 0;
      shadowSize = 0;
      return false;
    }
    shadowSize = size;
    return true;
  }

  /// Terrain and meshes as seen from the sun, into the shadow map. Leaves the caller's
  /// framebuffer bound again.
  void DrawShadowMap(const FramePlan& plan) {
    shadowReady = false;
    if (!shadow.valid() || !plan.hasCamera || !plan.shadow.enabled || plan.shadow.mapSize <= 0) {
      return;
    }
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    if (!MakeShadowMap(plan.shadow.mapSize)) {
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
      return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Slope-scaled offset keeps lit faces from shadowing themselves in stripes.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.f, 4.f);
    glUseProgram(shadow.id());
    SetMatrix(shadow, "uLightViewProjection", plan.shadow.lightViewProjection);
    // The chunks in the map's box, each at the level the camera's view draws it at, so the
    // ground does not shadow itself where the two would differ.
    TerrainChunks::View view = TerrainView(plan);
    view.worldToClip = plan.shadow.lightViewProjection;
    DrawGeometry(plan, view, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    shadowReady = true;
  }

  /// The terrain and the mesh batches with whichever lit-layout program is bound; `textured`
  /// when it is the lit program, which reads the coats and the ground's detail.
  void DrawGeometry(const FramePlan& plan, const TerrainChunks::View& view, bool textured) {
    if (!textured) {
      DrawBatches(plan.shadowBatches, false, false);
      DrawTerrain(plan, view, false);
      DrawSkinnedShadows(plan);
      return;
    }
    glActiveTexture(GL_TEXTURE0 + kDetailUnit);
    glBindTexture(GL_TEXTURE_2D, detail);
    glActiveTexture(GL_TEXTURE0 + kOverlayUnit);
    glBindTexture(GL_TEXTURE_2D, clear);
    glActiveTexture(GL_TEXTURE0 + kCoatUnit);
    glBindTexture(GL_TEXTURE_2D, white);
    // The meshes before the ground, so the depth test spares the ground's pixels they cover;
    // those that wear no texture with the program that reads none.
    if (UseLit(plan, kPlain)) DrawBatches(plan.batches, true, false);
    if (UseLit(plan, kCoated)) DrawBatches(plan.batches, true, true);
    if (HasSkinned(plan.batches)) {
      if (UseLit(plan, kPlain, true)) DrawSkinned(plan.batches, true, false);
      if (UseLit(plan, kCoated, true)) DrawSkinned(plan.batches, true, true);
    }
    if (UseLit(plan, plan.simpleSurfaces ? kSimpleGround : kGround)) DrawTerrain(plan, view, true);
  }

  static bool Coated(const FramePlan::Batch& batch) {
    return !batch.coat.empty() || !batch.overlay.empty();
  }

  /// The terrain chunks `view` sees, with whichever lit-layout program is bound.
  void DrawTerrain(const FramePlan& plan, const TerrainChunks::View& view, bool textured) {
    if (!plan.terrain) return;
    const GpuMesh* terrainMesh = Terrain(*plan.terrain, ShoreHeight(plan));
    if (!terrainMesh) return;
    terrainChunks.Select(view, terrainSelection);
    if (terrainSelection.empty()) return;
    glBindVertexArray(terrainMesh->vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER,
                 textured ? terrainMesh->indexBuffer : shadowTerrainIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(terrainSelection.size() * sizeof(uint32_t)),
                 terrainSelection.data(), GL_STREAM_DRAW);
    const auto count = static_cast<GLsizei>(terrainSelection.size());
    // No per-instance arrays: the model and tint read as these constants.
    for (GLuint column = 0; column < 4; ++column) {
      float c[4] = {0.f, 0.f, 0.f, 0.f};
      c[column] = 1.f;
      glVertexAttrib4fv(3 + column, c);
    }
    glVertexAttrib4f(7, 1.f, 1.f, 1.f, 1.f);
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
    triangles += count / 3;
  }

  /// The batches that are `coated` (all of them for the shadow pass, `textured` false) with
  /// whichever lit-layout program is bound.
  void DrawBatches(const std::vector<FramePlan::Batch>& batches, bool textured, bool coated) {
    GLuint bound = white;
    GLuint boundOverlay = clear;
    // A closed mesh's back faces are hidden behind its front ones (and, seen from the sun,
    // behind what casts its shadow): half its triangles need no setup.
    bool culling = false;
    for (const FramePlan::Batch& batch : batches) {
      if (textured && Coated(batch) != coated) continue;
      if (batch.part == FramePlan::kSkinned) continue;  // DrawSkinned's
      const GpuMesh* mesh = Mesh(batch.meshId, batch.part, batch.lod);
      if (!mesh || batch.instances.empty()) continue;
      if (textured && coated) BindSurface(batch, bound, boundOverlay);
      const bool cull = mesh->closed && !AnyMirrored(batch.instances);
      if (cull != culling) {
        culling = cull;
        if (culling) {
          glEnable(GL_CULL_FACE);
        } else {
          glDisable(GL_CULL_FACE);
        }
      }
      glBindVertexArray(mesh->vao);
      glBindBuffer(GL_ARRAY_BUFFER, mesh->instanceBuffer);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(batch.instances.size() * sizeof(FramePlan::Instance)),
                   batch.instances.data(), GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(batch.instances.size()));
      ++drawCalls;
      triangles += static_cast<long long>(mesh->indexCount / 3) *
                   static_cast<long long>(batch.instances.size());
    }
    if (culling) glDisable(GL_CULL_FACE);
    if (textured && coated) {
      // Back to the plain textures for whatever is drawn next.
      glActiveTexture(GL_TEXTURE0 + kOverlayUnit);
      glBindTexture(GL_TEXTURE_2D, clear);
      glActiveTexture(GL_TEXTURE0 + kCoatUnit);
      glBindTexture(GL_TEXTURE_2D, white);
    }
  }

  /// Whether a model turns a mesh inside out (a negative scale): its triangles then wind the
  /// other way on screen and culling would drop its front.
  static bool AnyMirrored(const std::vector<FramePlan::Instance>& instances) {
    // Affine, so the determinant is its linear part's.
    return std::any_of(instances.begin(), instances.end(),
                       [](const FramePlan::Instance& i) { return i.model.determinant() < 0.f; });
  }

  /// The batch's coat and overlay with their placements; the coat unit is left active.
  void BindSurface(const FramePlan::Batch& batch, GLuint& bound, GLuint& boundOverlay) {
    const GLuint overlay = Texture(batch.overlay, clear);
    if (overlay != boundOverlay) {
      glActiveTexture(GL_TEXTURE0 + kOverlayUnit);
      glBindTexture(GL_TEXTURE_2D, overlay);
      glActiveTexture(GL_TEXTURE0 + kCoatUnit);
      boundOverlay = overlay;
    }
    const GLuint coat = Texture(batch.coat, white);
    if (coat != bound) {
      glBindTexture(GL_TEXTURE_2D, coat);
      bound = coat;
    }
    glUniform4f(lit->Uniform("uCoatUv"), batch.coatScale.x, batch.coatScale.y, batch.coatOffset.x,
                batch.coatOffset.y);
    glUniform4f(lit->Uniform("uOverlayUv"), batch.overlayScale.x, batch.overlayScale.y,
                batch.overlayOffset.x, batch.overlayOffset.y);
    glUniform4f(lit->Uniform("uOverlayTint"), batch.overlayTint.r, batch.overlayTint.g,
                batch.overlayTint.b, batch.overlayTint.a);
  }

  int ShadowMode(const FramePlan& plan) const {
    return !shadowReady ? 0 : (plan.shadow.soft ? 2 : 1);
  }

  /// The lit program for `surface` in shadow `mode`, compiled when first asked for.
  ShaderProgram& LitFor(Surface surface, int mode, bool skinned = false) {
    if (skinned && (surface == kCoated || surface == kPlain)) {
      ShaderProgram& program = skinnedVariants[surface == kCoated ? 0 : 1][std::clamp(mode, 0, 2)];
      if (!program.valid()) program = SkinnedLit(surface == kCoated, mode);
      return program;
    }
    ShaderProgram& program = litVariants[surface][std::clamp(mode, 0, 2)];
    if (!program.valid()) {
      const bool ground = surface == kGround || surface == kSimpleGround;
      const std::string fragment =
          std::string("#version 330 core\n#define GROUND ") + (ground ? "1" : "0") +
          "\n#define COATED " + (surface == kCoated ? "1" : "0") + "\n#define SIMPLE " +
          (surface == kSimpleGround ? "1" : "0") + "\n#define SHADOW_MODE " +
          std::to_string(std::clamp(mode, 0, 2)) + "\n" + shaders::kLitFragmentBody;
      program = ShaderProgram(ground ? "lit ground" : "lit", shaders::kLitVertex, fragment);
    }
    return program;
  }

  /// Binds the lit program for `surface` with this frame's view, fog, light and shadows, and
  /// plain coats; false when it does not compile.
  bool UseLit(const FramePlan& plan, Surface surface, bool skinned = false) {
    const int mode = ShadowMode(plan);
    lit = &LitFor(surface, mode, skinned);
    if (!lit->valid()) return false;
    glUseProgram(lit->id());
    SetMatrix(*lit, "uViewProjection", litViewProjection);
    SetFog(*lit, plan);
    SetLighting(plan);
    glUniform1i(lit->Uniform("uCoat"), kCoatUnit);
    glUniform1i(lit->Uniform("uDetail"), kDetailUnit);
    glUniform1i(lit->Uniform("uOverlay"), kOverlayUnit);
    glUniform4f(lit->Uniform("uCoatUv"), 1.f, 1.f, 0.f, 0.f);
    glUniform4f(lit->Uniform("uOverlayUv"), 1.f, 1.f, 0.f, 0.f);
    glUniform4f(lit->Uniform("uOverlayTint"), 1.f, 1.f, 1.f, 1.f);
    glUniform1i(lit->Uniform("uShadowMap"), 0);
    if (skinned) glUniform1i(lit->Uniform("uBones"), kBonesUnit);
    if (mode != 0) {
      SetMatrix(*lit, "uShadowMatrix", plan.shadow.lightViewProjection);
      glUniform1f(lit->Uniform("uShadowTexel"), 1.f / static_cast<float>(shadowSize));
      glUniform1f(lit->Uniform("uShadowDistance"), std::max(plan.shadow.distance, 1.f));
    }
    return true;
  }

  void MakeWaterGrid() {
    std::vector<float> grid;
    for (int z = 0; z <= kWaterGrid; ++z) {
      for (int x = 0; x <= kWaterGrid; ++x) {
        grid.push_back(static_cast<float>(x) / kWaterGrid - 0.5f);
        grid.push_back(static_cast<float>(z) / kWaterGrid - 0.5f);
      }
    }
    std::vector<uint32_t> indices;
    for (uint32_t z = 0; z < kWaterGrid; ++z) {
      for (uint32_t x = 0; x < kWaterGrid; ++x) {
        const uint32_t a = z * (kWaterGrid + 1) + x;
        const uint32_t d = a + kWaterGrid + 1;
        indices.insert(indices.end(), {a, d, a + 1, a + 1, d, d + 1});
      }
    }
    glGenVertexArrays(1, &waterVao);
    glBindVertexArray(waterVao);
    glGenBuffers(1, &waterBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, waterBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &waterIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, waterIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4),
                 indices.data(), GL_STATIC_DRAW);
    waterIndexCount = static_cast<GLsizei>(indices.size());
    glBindVertexArray(0);
  }

  void MakeBillboardBuffer() {
    glGenVertexArrays(1, &billboardVao);
    glBindVertexArray(billboardVao);
    glGenBuffers(1, &billboardBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
    const GLsizei stride = sizeof(BillboardVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BillboardVertex, round)));
    glBindVertexArray(0);
  }

  const GpuMesh* Mesh(const std::string& id, int part, int lod) {
    auto key = std::tuple{id, part, lod};
    auto it = meshes.find(key);
    if (it != meshes.end()) return it->second.get();
    const world::MeshData* data = nullptr;
    if (part < 0) {
      data = world::ProceduralMeshes::Find(id);
    } else if (const world::PosedModel* posed = world::PosedModels::Find(id);
               posed && static_cast<size_t>(part) < posed->parts.size()) {
      data = &posed->parts[static_cast<size_t>(part)].mesh;
    }
    if (!data) return nullptr;
    auto gpu = std::make_unique<GpuMesh>();
    MeshGeometry geometry = ToGeometry(*data);
    // Wound by the normals before clustering, which keeps a closed surface closed.
    MeshFacing::OrientByNormals(geometry);
    if (lod > 0 && lod < FramePlanner::kLodLevels) {
      geometry =
          MeshLod::Simplify(geometry, FramePlanner::kLodCells[lod] * MeshLod::Radius(geometry));
    }
    gpu->closed = MeshFacing::IsClosed(geometry);
    UploadLit(*gpu, geometry, true);
    return meshes.emplace(std::move(key), std::move(gpu)).first->second.get();
  }

  /// The lowest water surface's height: where the ground turns to mud.
  static float ShoreHeight(const FramePlan& plan) {
    float shore = std::numeric_limits<float>::quiet_NaN();
    for (const FramePlan::WaterSurface& surface : plan.water) {
      if (!(surface.center.y >= shore)) shore = surface.center.y;
    }
    return shore;
  }

  const GpuMesh* Terrain(const engine::TerrainCollider& source, float shore) {
    const std::vector<float>& heights = source.heights();
    const bool sameShore = (std::isnan(shore) && std::isnan(terrainShore)) || shore == terrainShore;
    if (terrain && terrainSource == &source && terrainHeights == heights.data() &&
        terrainSampleCount == heights.size() && sameShore) {
      return terrain.get();
    }
    MeshGeometry geometry = TerrainMesh::Build(source, {}, shore);
    terrainChunks = TerrainChunks::Build(geometry, source.columns(), source.rows());
    if (terrainChunks.empty()) return nullptr;
    geometry.vertices = terrainChunks.vertices();
    geometry.indices.clear();  // each pass uploads the chunks it draws
    terrain = std::make_unique<GpuMesh>();
    UploadLit(*terrain, geometry, false);
    if (shadowTerrainIndices == 0) glGenBuffers(1, &shadowTerrainIndices);
    terrainSource = &source;
    terrainHeights = heights.data();
    terrainSampleCount = heights.size();
    terrainShore = shore;
    return terrain.get();
  }

  /// The main camera's view of the terrain chunks.
  static TerrainChunks::View TerrainView(const FramePlan& plan) {
    TerrainChunks::View view;
    view.worldToClip = plan.projection * plan.view;
    view.eye = plan.cameraPosition;
    view.pixelsPerUnit = std::abs(plan.projection.m[5]) * plan.viewport.height * 0.5f;
    view.tolerancePixels = plan.terrainTolerance;
    return view;
  }

  void SetLighting(const FramePlan& plan) {
    const engine::Color light = plan.lightColor * plan.lightIntensity;
    SetVector(*lit, "uLightDir", plan.lightDirection.normalized());
    SetColor(*lit, "uLightColor", light);
    glUniform3f(lit->Uniform("uSkyAmbient"),
                plan.sky.ambientSky * (0.3f * plan.sky.zenith.r + 0.7f * plan.sky.horizon.r),
                plan.sky.ambientSky * (0.3f * plan.sky.zenith.g + 0.7f * plan.sky.horizon.g),
                plan.sky.ambientSky * (0.3f * plan.sky.zenith.b + 0.7f * plan.sky.horizon.b));
    glUniform3f(lit->Uniform("uGroundAmbient"), plan.sky.ambientGround * plan.sky.ground.r,
                plan.sky.ambientGround * plan.sky.ground.g,
                plan.sky.ambientGround * plan.sky.ground.b);
  }

  void DrawSky(const FramePlan& plan, const engine::Matrix4x4& viewProjection) {
    if (!sky.valid()) return;
    glUseProgram(sky.id());
    SetMatrix(sky, "uInverseViewProjection", viewProjection.inverse());
    SetColor(sky, "uZenith", plan.sky.zenith);
    SetColor(sky, "uHorizon", plan.sky.horizon);
    SetColor(sky, "uGround", plan.sky.ground);
    SetVector(sky, "uSunDir", plan.sky.sunDirection.normalized());
    SetColor(sky, "uSunColor", plan.sky.sunColor);
    glUniform1f(sky.Uniform("uSunCos"), std::cos(plan.sky.sunRadius * engine::Mathf::Deg2Rad));
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls;
    ++triangles;
  }

  void DrawOpaque(const FramePlan& plan, const engine::Matrix4x4& viewProjection) {
    litViewProjection = viewProjection;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, ShadowMode(plan) != 0 ? shadowTexture : 0);
    DrawGeometry(plan, TerrainView(plan), true);
    for (GLint unit : {kOverlayUnit, kDetailUnit, kCoatUnit, 0}) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
  }

  /// Each inset camera's meshes in its own viewport, over a clear of its background colour.
  void DrawInsets(const FramePlan& plan) {
    shadowReady = false;
    for (const FramePlan& inset : plan.insets) {
      const engine::Rect& vp = inset.viewport;
      if (vp.width <= 0.f || vp.height <= 0.f) continue;
      const auto x = static_cast<GLint>(vp.x);
      const auto y = static_cast<GLint>(vp.y);
      const auto w = static_cast<GLsizei>(vp.width);
      const auto h = static_cast<GLsizei>(vp.height);
      glViewport(x, y, w, h);
      glEnable(GL_SCISSOR_TEST);
      glScissor(x, y, w, h);
      glClearColor(inset.clearColor.r, inset.clearColor.g, inset.clearColor.b, 1.f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      glDisable(GL_SCISSOR_TEST);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LESS);
      DrawOpaque(inset, inset.projection * inset.view);
    }
  }

  /// The water program, full or `simple`, compiled when first asked for.
  ShaderProgram& WaterFor(bool simple) {
    ShaderProgram& program = waterVariants[simple ? 1 : 0];
    if (!program.valid()) {
      const std::string fragment = std::string("#version 330 core\n#define SIMPLE ") +
                                   (simple ? "1" : "0") + "\n" + shaders::kWaterFragmentBody;
      program = ShaderProgram("water", shaders::kWaterVertex, fragment);
    }
    return program;
  }

  void DrawWater(const FramePlan& plan, const engine::Matrix4x4& viewProjection, float time) {
    if (plan.water.empty()) return;
    const ShaderProgram& water = WaterFor(plan.simpleSurfaces);
    if (!water.valid()) return;
    glUseProgram(water.id());
    SetMatrix(water, "uViewProjection", viewProjection);
    SetFog(water, plan);
    glUniform1f(water.Uniform("uTime"), time);
    SetVector(water, "uLightDir", plan.lightDirection.normalized());
    SetColor(water, "uLightColor", plan.lightColor * plan.lightIntensity);
    SetColor(water, "uZenith", plan.sky.zenith);
    SetColor(water, "uHorizon", plan.sky.horizon);
    glBindVertexArray(waterVao);
    for (const FramePlan::WaterSurface& surface : plan.water) {
      SetVector(water, "uCenter", surface.center);
      glUniform2f(water.Uniform("uSize"), surface.width, surface.depth);
      glUniform4f(water.Uniform("uTint"), surface.tint.r, surface.tint.g, surface.tint.b,
                  surface.tint.a);
      auto soft = [&](int side) { return surface.softEdges[side] ? 1.f : 0.f; };
      glUniform4f(water.Uniform("uSoftEdges"), soft(0), soft(1), soft(2), soft(3));
      glDrawElements(GL_TRIANGLES, waterIndexCount, GL_UNSIGNED_INT, nullptr);
      ++drawCalls;
      triangles += waterIndexCount / 3;
    }
  }

  void DrawBillboards(const FramePlan& plan, const engine::Matrix4x4& viewProjection) {
    if (!billboard.valid() || plan.billboards.empty()) return;
    billboardVertices.clear();
    for (const FramePlan::Billboard& b : plan.billboards) {
      const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
      for (const auto& c : corners) {
        const engine::Vector3 p = b.center + b.right * c[0] + b.up * c[1];
        billboardVertices.push_back({{p.x, p.y, p.z},
                                     {c[0], c[1]},
                                     {b.color.r, b.color.g, b.color.b, b.color.a},
                                     b.round ? 1.f : 0.f});
      }
    }
    glUseProgram(billboard.id());
    SetMatrix(billboard, "uViewProjection", viewProjection);
    SetFog(billboard, plan);
    glBindVertexArray(billboardVao);
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(billboardVertices.size() * sizeof(BillboardVertex)),
                 billboardVertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(billboardVertices.size()));
    ++drawCalls;
    triangles += static_cast<long long>(billboardVertices.size() / 3);
  }

  // [SECTION] Skinned models: one instanced draw per model and coat, every instance bent by
  // its own bones from a buffer texture.

  ShaderProgram skinnedVariants[2][3];  // coated or plain, by shadow mode
  ShaderProgram skinnedShadow;
  struct SkinnedGpu {
    GpuMesh mesh;
    GLuint skinBuffer = 0;  // per vertex: two bone indices, two weights
    ~SkinnedGpu() { glDeleteBuffers(1, &skinBuffer); }
  };
  std::map<std::string, std::unique_ptr<SkinnedGpu>, std::less<>> skinnedMeshes;
  GLuint boneBuffer = 0;
  GLuint boneTexture = 0;
  static constexpr GLint kBonesUnit = 4;

  static bool HasSkinned(const std::vector<FramePlan::Batch>& batches) {
    return std::any_of(batches.begin(), batches.end(),
                       [](const FramePlan::Batch& b) { return b.part == FramePlan::kSkinned; });
  }

  static ShaderProgram SkinnedLit(bool coated, int mode) {
    const std::string fragment =
        std::string("#version 330 core\n#define GROUND 0\n#define SIMPLE 0\n#define COATED ") +
        (coated ? "1" : "0") + "\n#define SHADOW_MODE " + std::to_string(std::clamp(mode, 0, 2)) +
        "\n" + shaders::kLitFragmentBody;
    return ShaderProgram("lit skinned", shaders::kSkinnedLitVertex, fragment);
  }

  const SkinnedGpu* SkinnedMesh(const std::string& id) {
    auto it = skinnedMeshes.find(id);
    if (it != skinnedMeshes.end()) return it->second.get();
    const world::SkinnedModel* skin = world::SkinnedModels::Find(id);
    if (!skin) return nullptr;
    auto gpu = std::make_unique<SkinnedGpu>();
    UploadLit(gpu->mesh, ToGeometry(skin->mesh), true);
    std::vector<float> attributes;
    attributes.reserve(skin->boneIds.size() * 4);
    for (size_t i = 0; i < skin->boneIds.size(); ++i) {
      attributes.insert(attributes.end(), {static_cast<float>(skin->boneIds[i][0]),
                                           static_cast<float>(skin->boneIds[i][1]),
                                           skin->weights[i][0], skin->weights[i][1]});
    }
    glBindVertexArray(gpu->mesh.vao);
    glGenBuffers(1, &gpu->skinBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu->skinBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(attributes.size() * sizeof(float)),
                 attributes.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    return skinnedMeshes.emplace(id, std::move(gpu)).first->second.get();
  }

  /// The batch's bones into the buffer texture on its unit (the coat unit is left active).
  void UploadBones(const FramePlan::Batch& batch) {
    if (boneBuffer == 0) {
      glGenBuffers(1, &boneBuffer);
      glGenTextures(1, &boneTexture);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, boneBuffer);
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(batch.bones.size() * sizeof(float)),
                 batch.bones.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0 + kBonesUnit);
    glBindTexture(GL_TEXTURE_BUFFER, boneTexture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, boneBuffer);
    glActiveTexture(GL_TEXTURE0 + kCoatUnit);
  }

  /// The skinned batches that are `coated` (all of them for the shadow pass, `textured`
  /// false) with the bound skinned program, `program`.
  void DrawSkinned(const std::vector<FramePlan::Batch>& batches, bool textured, bool coated,
                   const ShaderProgram* program = nullptr) {
    const ShaderProgram& bound = program ? *program : *lit;
    GLuint boundCoat = white;
    GLuint boundOverlay = clear;
    glActiveTexture(GL_TEXTURE0 + kCoatUnit);
    for (const FramePlan::Batch& batch : batches) {
      if (batch.part != FramePlan::kSkinned || batch.instances.empty()) continue;
      if (textured && Coated(batch) != coated) continue;
      const auto boneCount = static_cast<size_t>(batch.boneCount);
      if (boneCount == 0 || batch.bones.size() != batch.instances.size() * boneCount * 12) continue;
      const SkinnedGpu* gpu = SkinnedMesh(batch.meshId);
      if (!gpu) continue;
      if (textured && coated) BindSurface(batch, boundCoat, boundOverlay);
      UploadBones(batch);
      glUniform1i(bound.Uniform("uBoneCount"), batch.boneCount);
      glBindVertexArray(gpu->mesh.vao);
      glBindBuffer(GL_ARRAY_BUFFER, gpu->mesh.instanceBuffer);
      glBufferData(GL_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(batch.instances.size() * sizeof(FramePlan::Instance)),
                   batch.instances.data(), GL_STREAM_DRAW);
      glDrawElementsInstanced(GL_TRIANGLES, gpu->mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(batch.instances.size()));
      ++drawCalls;
      triangles += static_cast<long long>(gpu->mesh.indexCount / 3) *
                   static_cast<long long>(batch.instances.size());
    }
    if (textured && coated) {
      glActiveTexture(GL_TEXTURE0 + kOverlayUnit);
      glBindTexture(GL_TEXTURE_2D, clear);
      glActiveTexture(GL_TEXTURE0 + kCoatUnit);
      glBindTexture(GL_TEXTURE_2D, white);
    }
  }

  /// The skinned casters into the shadow map, leaving the plain shadow program bound.
  void DrawSkinnedShadows(const FramePlan& plan) {
    if (!HasSkinned(plan.shadowBatches)) return;
    if (!skinnedShadow.valid()) {
      skinnedShadow =
          ShaderProgram("shadow skinned", shaders::kSkinnedShadowVertex, shaders::kShadowFragment);
      if (!skinnedShadow.valid()) return;
    }
    glUseProgram(skinnedShadow.id());
    SetMatrix(skinnedShadow, "uLightViewProjection", plan.shadow.lightViewProjection);
    glUniform1i(skinnedShadow.Uniform("uBones"), kBonesUnit);
    DrawSkinned(plan.shadowBatches, false, false, &skinnedShadow);
    glUseProgram(shadow.id());
  }
};

WorldRenderer::WorldRenderer() = default;
WorldRenderer::~WorldRenderer() = default;

namespace {

/// A software GL driver allocates the vertex and bin buffers of every draw and frees them
/// again each frame, megabytes at a time. With the C library's defaults the freed top of the
/// heap goes back to the system and large blocks are mapped afresh, so every frame pays page
/// faults for the same memory (a fifth of the drawing thread's time). The heap keeps what it
/// freed instead, up to a bound far above a frame's needs.
void KeepFrameMemory() {
#if defined(__GLIBC__)
  constexpr int kTrimThreshold = 256 << 20;  // bytes kept free at the heap's top
  constexpr int kTopPad = 16 << 20;          // extra bytes each time the heap grows
  constexpr int kMmapThreshold = 32 << 20;   // the library's largest: smaller blocks use the heap
  mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
  mallopt(M_TOP_PAD, kTopPad);
  mallopt(M_MMAP_THRESHOLD, kMmapThreshold);
#endif
}

/// GL's front winding for meshes wound anticlockwise about their normals (MeshFacing), seen
/// through `view` (world to camera space, which GL takes as right-handed).
GLenum FrontFace(const engine::Matrix4x4& view) {
  return view.determinant() < 0.f ? GL_CW : GL_CCW;
}

}  // namespace

bool WorldRenderer::Init() {
  KeepFrameMemory();
  impl_ = std::make_unique<Impl>();
  // The shadowless variants now, so a driver that cannot run them says so at once.
  const bool litOk = impl_->LitFor(Impl::kCoated, 0).valid() &&
                     impl_->LitFor(Impl::kGround, 0).valid() &&
                     impl_->LitFor(Impl::kPlain, 0).valid();
  // Without it the world is drawn unshadowed, so it does not fail Init.
  impl_->shadow = ShaderProgram("shadow", shaders::kShadowVertex, shaders::kShadowFragment);
  impl_->sky = ShaderProgram("sky", shaders::kSkyVertex, shaders::kSkyFragment);
  impl_->billboard =
      ShaderProgram("billboard", shaders::kBillboardVertex, shaders::kBillboardFragment);
  glGenVertexArrays(1, &impl_->emptyVao);
  impl_->MakeTextures();
  impl_->MakeWaterGrid();
  impl_->MakeBillboardBuffer();
  const bool ok =
      litOk && impl_->sky.valid() && impl_->WaterFor(false).valid() && impl_->billboard.valid();
  if (!ok) engine::Log::Error("WorldRenderer", "a world shader failed; the 3D view is incomplete");
  return ok;
}

int WorldRenderer::drawCalls() const { return impl_ ? impl_->drawCalls : 0; }
long long WorldRenderer::triangles() const { return impl_ ? impl_->triangles : 0; }
int WorldRenderer::shadowDrawCalls() const { return impl_ ? impl_->shadowDrawCalls : 0; }

void WorldRenderer::Draw(const FramePlan& plan, int drawableWidth, int drawableHeight,
                         float timeSeconds) {
  if (!impl_) return;
  impl_->drawCalls = 0;
  impl_->triangles = 0;
  glFrontFace(FrontFace(plan.view));
  impl_->DrawShadowMap(plan);
  impl_->shadowDrawCalls = impl_->drawCalls;
  glViewport(0, 0, drawableWidth, drawableHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(plan.sky.horizon.r, plan.sky.horizon.g, plan.sky.horizon.b, 1.f);
  glClearDepth(1.0);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!plan.hasCamera) return;

  const engine::Rect& vp = plan.viewport;
  glViewport(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.width),
             static_cast<GLsizei>(vp.height));
  const engine::Matrix4x4 viewProjection = plan.projection * plan.view;
  glDisable(GL_CULL_FACE);
  // The views (the camera's and the sun's) mirror the world's z, so a triangle that winds
  // anticlockwise about its normal in the world winds clockwise on the screen.
  glFrontFace(FrontFace(plan.view));
  glDisable(GL_BLEND);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  impl_->DrawOpaque(plan, viewProjection);

  // The sky where the depth is still the clear's, behind everything.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  impl_->DrawSky(plan, viewProjection);
  glDepthFunc(GL_LESS);

  // Transparent last, reading depth but not writing it.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  impl_->DrawWater(plan, viewProjection, timeSeconds);
  impl_->DrawBillboards(plan, viewProjection);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  impl_->DrawInsets(plan);

  glDisable(GL_DEPTH_TEST);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace app
