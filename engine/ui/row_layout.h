#pragma once

#include "engine/core/behaviour.h"

namespace engine {

/// Lays the active children of its object out side by side, centred on the object's box, each
/// child's centre `spacing` canvas units from the next. A hidden child gives up its place, so
/// the visible ones stay centred. Only x is set (anchors at the box's centre line); each child's
/// y is left to whoever moves it. Runs after every Update, so code that shows, hides or raises a
/// child in a frame sees the row settle before it is drawn.
class RowLayout : public Behaviour {
 public:
  float spacing = 300.f;  // canvas units, centre to centre

  /// Places the children now.
  void Arrange();
  void LateUpdate() override { Arrange(); }
};

}  // namespace engine
