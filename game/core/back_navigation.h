#pragma once

#include <string_view>

namespace game {

/// What the desktop's back key (Escape) and the menu and map keys (Tab, M) close, in the open
/// game scene. One thing per press, the one on top first: a popup, then the menu's map, a menu
/// page other than the first, the menu itself. Only the start menu, with nothing over it, asks
/// whether to quit; asked, the back key again quits. Closing the menu is what its Resume button
/// does. Every operation does nothing without a session controller.
class BackNavigation {
 public:
  BackNavigation() = delete;

  enum class Step {
    kNothing,      // nothing was open (the session is running with the HUD up)
    kClosedPopup,  // a popup was closed without its action
    kFirstPage,    // the menu went back to its first page
    kClosedMenu,   // the menu, or the map in it, was closed: the session runs again
    kAskedToQuit,  // the quit question is up
    kQuit,         // the application is quitting
  };

  static constexpr std::string_view kQuitQuestion = "Quit Stripeveld?";

  /// The back key.
  static Step Back();
  /// The menu key: closes the open menu (the start menu stays). False when no menu was open to
  /// close, so the key does what it does in play (the HUD's menu button).
  static bool MenuKey();
  /// The map key: closes the open map; with the menu open on another page, shows the map. False
  /// when neither, so the key does what it does in play (the HUD's map button).
  static bool MapKey();
};

}  // namespace game
