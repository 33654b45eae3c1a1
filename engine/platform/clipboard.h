#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// The system clipboard, as the front end provides it. Without a front end (tests, headless
/// runs) text goes to an in-process clipboard that only this program reads.
class Clipboard {
 public:
  using Writer = std::function<bool(std::string_view text)>;

  Clipboard() = delete;

  /// Returns whether the text reached the clipboard.
  static bool SetText(std::string_view text);
  /// What this program last put there (empty before the first SetText).
  static std::string LastText();
  /// The front end's writer; null falls back to the in-process clipboard.
  static void SetWriter(Writer writer);
  static void ResetForTests();
};

}  // namespace engine
