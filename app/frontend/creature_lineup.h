#pragma once

namespace app {

/// A debug aid for looking at every creature kind side by side: at a given moment it stands one
/// of each kind in a row in front of the cat (flyers aloft), turned sideways so the silhouettes
/// show, and puts the camera where the whole row fits the view.
class CreatureLineup {
 public:
  /// `at`: real seconds into the session; negative for never.
  explicit CreatureLineup(double at) : at_(at) {}

  /// After each frame; true on the frame it built the row.
  bool AfterFrame(double realtime);

 private:
  double at_;
  bool done_ = false;
};

}  // namespace app
