#pragma once

#include <memory>

namespace app {

struct FramePlan;

/// Draws a FramePlan with OpenGL 3.3 core: the sky dome and sun disc, the lit terrain, the
/// procedural meshes (one instanced draw per mesh), the water surfaces and the billboards, all
/// under distance fog. Needs a current context from Init to destruction.
class WorldRenderer {
 public:
  WorldRenderer();
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  /// Compiles the shaders and makes the fixed buffers; false (with a log line) when the
  /// context cannot run them.
  bool Init();
  /// `drawableWidth` x `drawableHeight` pixels; `timeSeconds` moves the water.
  void Draw(const FramePlan& plan, int drawableWidth, int drawableHeight, float timeSeconds);
  /// GL draw calls made by the last Draw.
  int drawCalls() const;
  /// Triangles the last Draw submitted (instances counted one by one), shadow pass included.
  long long triangles() const;
  /// Of drawCalls(), those of the shadow pass.
  int shadowDrawCalls() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace app
