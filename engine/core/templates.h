#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;
class Object;
class Scene;
class Transform;

/// A reference to an object template by resource path ("Player", "NormalEnemies/Enemy_3").
struct Template {
  std::string path;
  bool empty() const { return path.empty(); }
};

/// Object factories by resource path. A factory builds the object tree at the origin; the
/// caller places it, then the tree wakes as one batch.
class Templates {
 public:
  using Factory = std::function<GameObject&(Scene&)>;

  static void Register(std::string path, Factory factory);
  static bool Has(std::string_view path);
  static void Clear();
};

/// Builds `t` at the pose its factory gave it. A missing template is logged and gives nullptr.
GameObject* Instantiate(const Template& t);
/// Builds `t` at the given pose (world space) under `parent`. A missing template is logged and
/// gives nullptr.
GameObject* Instantiate(const Template& t, Vector3 position,
                        Quaternion rotation = Quaternion::identity, Transform* parent = nullptr);

void Destroy(Object& object, float delay = 0.f);
void DestroyImmediate(Object& object);
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
