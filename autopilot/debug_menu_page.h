#pragma once

#include <string>
#include <utility>

namespace autopilot {

/// A debug aid for looking at a page of the in-game menu: once the cat is in the world, opens the
/// menu as its button does and turns on the tab of `page` ("player", "upgrades", "magic",
/// "getPoints", "settings", "map"). Off when `page` is empty.
class DebugMenuPage {
 public:
  explicit DebugMenuPage(std::string page) : page_(std::move(page)) {}

  /// After each frame; true on the frame it opened the page.
  bool AfterFrame();

 private:
  std::string page_;
  bool done_ = false;
};

}  // namespace autopilot
