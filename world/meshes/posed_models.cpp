#include "world/meshes/posed_models.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace world {
namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

// The measures a four-legged body is built from, world units at the model's own scale.
struct QuadrupedShape {
  float legLength;
  float legRadius;
  float bodyRadius;
  float bodyLength;  // of the capsule, caps included
  float headRadius;
  float tailLength;
  float tailRadius;
  float tailLean;  // degrees back from straight up
  float earHeight;
  float earRadius;
  Color fur;
  bool striped;
};

MeshData Scaled(MeshData mesh, Vector3 scale) {
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    mesh.positions[i] = Vector3::Scale(mesh.positions[i], scale);
    // A stretched surface's normal shrinks along the stretch.
    const Vector3 n = mesh.normals[i];
    mesh.normals[i] = Vector3{n.x / scale.x, n.y / scale.y, n.z / scale.z}.normalized();
  }
  return mesh;
}

MeshData Placed(const MeshData& part, Vector3 offset, Quaternion rotation) {
  MeshData mesh;
  ProceduralMeshes::Append(mesh, part, offset, rotation);
  return mesh;
}

void Stripe(MeshData& mesh, float bandAbove) {
  // Dark bands across the back and flanks; the coat material tints the rest.
  const Color stripe{0.16f, 0.11f, 0.09f};
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vector3 p = mesh.positions[i];
    if (p.y > bandAbove && std::sin(p.z * 9.f + p.y * 3.f) > 0.55f) mesh.colors[i] = stripe;
  }
}

PosedModel Quadruped(const QuadrupedShape& s, float scale) {
  PosedModel model;
  model.rig = Rig::kQuadruped;
  const float bodyY = s.legLength + s.bodyRadius * 0.42f;
  const float halfBody = s.bodyLength * 0.5f;
  const Quaternion alongZ = Quaternion::Euler(90.f, 0.f, 0.f);

  PosedPart body{PartRole::kBody, {}, {0.f, bodyY, 0.f}};
  body.mesh = Placed(ProceduralMeshes::Capsule(s.bodyRadius, s.bodyLength, 20, 8, s.fur),
                     {0.f, bodyY, 0.f}, alongZ);

  const Vector3 headCentre{0.f, bodyY + s.headRadius * 0.8f, halfBody + s.headRadius * 0.4f};
  PosedPart head{
      PartRole::kHead, {}, {0.f, bodyY + s.headRadius * 0.5f, halfBody - 0.15f * s.bodyLength}};
  ProceduralMeshes::Append(head.mesh, ProceduralMeshes::Sphere(s.headRadius, 18, 12, s.fur),
                           headCentre, Quaternion::identity);
  const float muzzle = s.headRadius * 0.53f;
  ProceduralMeshes::Append(head.mesh, ProceduralMeshes::Sphere(muzzle, 12, 8, s.fur),
                           headCentre + Vector3{0.f, -0.27f * s.headRadius, 0.87f * s.headRadius},
                           Quaternion::identity);
  for (float side : {-1.f, 1.f}) {
    ProceduralMeshes::Append(head.mesh, ProceduralMeshes::Cone(s.earRadius, s.earHeight, 8, s.fur),
                             headCentre + Vector3{side * 0.57f * s.headRadius, 0.8f * s.headRadius,
                                                  -0.13f * s.headRadius},
                             Quaternion::Euler(0.f, 0.f, -side * 15.f));
  }

  model.parts.push_back(std::move(body));
  model.parts.push_back(std::move(head));
  const float legX = s.bodyRadius * 0.58f;
  const float legZ = halfBody - s.bodyRadius;
  const PartRole legs[4] = {PartRole::kLegFrontLeft, PartRole::kLegFrontRight,
                            PartRole::kLegBackLeft, PartRole::kLegBackRight};
  for (int i = 0; i < 4; ++i) {
    const float x = (i % 2 == 0) ? -legX : legX;
    const float z = (i < 2) ? legZ : -legZ;
    PosedPart leg{legs[i], {}, {x, s.legLength, z}};
    leg.mesh = Placed(ProceduralMeshes::Cylinder(s.legRadius, s.legLength, 10, s.fur),
                      {x, s.legLength * 0.5f, z}, Quaternion::identity);
    model.parts.push_back(std::move(leg));
  }
  if (s.tailLength > 0.f) {
    const Quaternion lean = Quaternion::Euler(-s.tailLean, 0.f, 0.f);
    const Vector3 root{0.f, bodyY + s.bodyRadius * 0.4f, -halfBody + s.bodyRadius * 0.3f};
    PosedPart tail{PartRole::kTail, {}, root};
    tail.mesh = Placed(ProceduralMeshes::Cylinder(s.tailRadius, s.tailLength, 8, s.fur),
                       root + lean * Vector3{0.f, s.tailLength * 0.5f, 0.f}, lean);
    model.parts.push_back(std::move(tail));
  }
  for (PosedPart& part : model.parts) {
    if (s.striped) Stripe(part.mesh, bodyY - 0.08f);
    for (Vector3& p : part.mesh.positions) p = p * scale;
    part.pivot = part.pivot * scale;
  }
  model.bodyHeight = bodyY * scale;
  model.bodyRadius = s.bodyRadius * scale;
  model.length = (s.bodyLength + s.headRadius * 1.9f) * scale;
  return model;
}

QuadrupedShape CatShape() {
  return {0.62f, 0.1f, 0.38f, 2.f, 0.3f, 1.1f, 0.06f, 125.f, 0.18f, 0.09f, Color::white, true};
}

PosedModel Fish() {
  PosedModel model;
  model.rig = Rig::kFish;
  const Color scales{0.55f, 0.62f, 0.66f};
  const Color fin{0.42f, 0.5f, 0.56f};
  const float y = 0.15f;
  PosedPart body{PartRole::kBody, {}, {0.f, y, 0.f}};
  body.mesh = Placed(Scaled(ProceduralMeshes::Sphere(0.5f, 16, 10, scales), {0.22f, 0.28f, 0.6f}),
                     {0.f, y, 0.08f}, Quaternion::identity);
  // The fin: a cone flattened upright, its tip in the body's rump and its wide end behind.
  PosedPart tail{PartRole::kTail, {}, {0.f, y, -0.2f}};
  tail.mesh = Placed(Scaled(ProceduralMeshes::Cone(0.14f, 0.26f, 10, fin), {0.25f, 1.f, 1.f}),
                     {0.f, y, -0.45f}, Quaternion::Euler(90.f, 0.f, 0.f));
  model.parts.push_back(std::move(body));
  model.parts.push_back(std::move(tail));
  model.bodyHeight = y;
  model.bodyRadius = 0.14f;
  model.length = 0.8f;
  return model;
}

/// Resting with its wings spread level; the poses fold them for perching.
PosedModel Bird() {
  PosedModel model;
  model.rig = Rig::kBird;
  const Color plumage{0.3f, 0.2f, 0.12f};
  const Color feather{0.24f, 0.16f, 0.1f};
  const Color white{0.92f, 0.9f, 0.86f};
  const Color beak{0.9f, 0.72f, 0.2f};
  const float y = 0.16f;
  PosedPart body{PartRole::kBody, {}, {0.f, y, 0.f}};
  body.mesh = Placed(Scaled(ProceduralMeshes::Sphere(0.5f, 16, 10, plumage), {0.3f, 0.3f, 0.7f}),
                     {0.f, y, 0.f}, Quaternion::identity);
  const Vector3 headCentre{0.f, y + 0.12f, 0.3f};
  PosedPart head{PartRole::kHead, {}, {0.f, y + 0.08f, 0.22f}};
  ProceduralMeshes::Append(head.mesh, ProceduralMeshes::Sphere(0.1f, 12, 8, white), headCentre,
                           Quaternion::identity);
  ProceduralMeshes::Append(head.mesh, ProceduralMeshes::Cone(0.035f, 0.11f, 8, beak),
                           headCentre + Vector3{0.f, -0.02f, 0.13f},
                           Quaternion::Euler(90.f, 0.f, 0.f));
  PosedPart tail{PartRole::kTail, {}, {0.f, y + 0.02f, -0.3f}};
  tail.mesh = Placed(ProceduralMeshes::Box({0.2f, 0.03f, 0.24f}, white), {0.f, y + 0.02f, -0.42f},
                     Quaternion::identity);
  model.parts.push_back(std::move(body));
  model.parts.push_back(std::move(head));
  model.parts.push_back(std::move(tail));
  const float shoulder = 0.1f;
  const float span = 0.6f;
  for (float side : {-1.f, 1.f}) {
    const Vector3 pivot{side * shoulder, y + 0.06f, 0.04f};
    PosedPart wing{side < 0.f ? PartRole::kWingLeft : PartRole::kWingRight, {}, pivot};
    wing.mesh = Placed(ProceduralMeshes::Box({span, 0.025f, 0.3f}, feather),
                       pivot + Vector3{side * span * 0.5f, 0.f, 0.f}, Quaternion::identity);
    model.parts.push_back(std::move(wing));
  }
  model.bodyHeight = y;
  model.bodyRadius = 0.15f;
  model.length = 0.8f;
  return model;
}

std::map<std::string, PosedModel, std::less<>> BuildAll() {
  std::map<std::string, PosedModel, std::less<>> models;
  models.emplace(mesh_ids::kBigCat, PosedModels::BigCat(1.f));
  models.emplace(mesh_ids::kBigCatCub, PosedModels::BigCat(0.6f));
  // Each kind fits the body box its creature template gives it.
  models.emplace(mesh_ids::kRabbit, Quadruped({0.16f,
                                               0.05f,
                                               0.17f,
                                               0.52f,
                                               0.13f,
                                               0.08f,
                                               0.06f,
                                               40.f,
                                               0.2f,
                                               0.035f,
                                               {0.62f, 0.54f, 0.45f},
                                               false},
                                              1.f));
  models.emplace(mesh_ids::kFawn, Quadruped({0.62f,
                                             0.05f,
                                             0.22f,
                                             0.95f,
                                             0.17f,
                                             0.12f,
                                             0.04f,
                                             30.f,
                                             0.16f,
                                             0.05f,
                                             {0.7f, 0.5f, 0.32f},
                                             false},
                                            1.f));
  models.emplace(mesh_ids::kWolf, Quadruped({0.46f,
                                             0.06f,
                                             0.24f,
                                             1.1f,
                                             0.19f,
                                             0.55f,
                                             0.06f,
                                             120.f,
                                             0.14f,
                                             0.06f,
                                             {0.5f, 0.5f, 0.5f},
                                             false},
                                            1.f));
  models.emplace(mesh_ids::kBear, Quadruped({0.7f,
                                             0.17f,
                                             0.58f,
                                             1.8f,
                                             0.36f,
                                             0.12f,
                                             0.08f,
                                             60.f,
                                             0.1f,
                                             0.09f,
                                             {0.32f, 0.22f, 0.15f},
                                             false},
                                            1.f));
  models.emplace(mesh_ids::kFish, Fish());
  // Antlers stand in for ears on the stag, horns on the goat and the buffalo.
  models.emplace(mesh_ids::kStag, Quadruped({0.85f,
                                             0.06f,
                                             0.3f,
                                             1.35f,
                                             0.2f,
                                             0.12f,
                                             0.05f,
                                             30.f,
                                             0.45f,
                                             0.05f,
                                             {0.55f, 0.38f, 0.22f},
                                             false},
                                            1.f));
  // A plain tawny cat, smaller than the player's.
  QuadrupedShape cougar = CatShape();
  cougar.fur = {0.72f, 0.56f, 0.36f};
  cougar.striped = false;
  models.emplace(mesh_ids::kCougar, Quadruped(cougar, 0.7f));
  models.emplace(mesh_ids::kGoat, Quadruped({0.42f,
                                             0.05f,
                                             0.22f,
                                             0.85f,
                                             0.14f,
                                             0.08f,
                                             0.04f,
                                             20.f,
                                             0.2f,
                                             0.04f,
                                             {0.85f, 0.82f, 0.75f},
                                             false},
                                            1.f));
  models.emplace(mesh_ids::kBuffalo, Quadruped({0.75f,
                                                0.16f,
                                                0.62f,
                                                2.2f,
                                                0.4f,
                                                0.5f,
                                                0.05f,
                                                160.f,
                                                0.25f,
                                                0.1f,
                                                {0.18f, 0.14f, 0.12f},
                                                false},
                                               1.f));
  models.emplace(mesh_ids::kEagle, Bird());
  return models;
}

const std::map<std::string, PosedModel, std::less<>>& All() {
  static const std::map<std::string, PosedModel, std::less<>> models = BuildAll();
  return models;
}

}  // namespace

int PosedModel::Find(PartRole role) const {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].role == role) return static_cast<int>(i);
  }
  return -1;
}

MeshData PosedModel::Merged() const {
  MeshData mesh;
  for (const PosedPart& part : parts) {
    ProceduralMeshes::Append(mesh, part.mesh, Vector3::zero, Quaternion::identity);
  }
  return mesh;
}

const PosedModel* PosedModels::Find(std::string_view meshId) {
  const auto& models = All();
  auto it = models.find(meshId);
  return it == models.end() ? nullptr : &it->second;
}

std::vector<std::string_view> PosedModels::Ids() {
  std::vector<std::string_view> ids;
  for (const auto& [id, model] : All()) ids.emplace_back(id);
  return ids;
}

PosedModel PosedModels::BigCat(float scale) { return Quadruped(CatShape(), scale); }

engine::Matrix4x4 PartPose::Matrix(Vector3 pivot) const {
  return engine::Matrix4x4::Translate(position) * engine::Matrix4x4::Rotate(rotation) *
         engine::Matrix4x4::Translate(-pivot);
}

Vector3 PartPose::Apply(Vector3 pivot, Vector3 p) const {
  return position + rotation * (p - pivot);
}

}  // namespace world
