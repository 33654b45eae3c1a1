/*
 * Offers text to the installed writer and remembers it once accepted, so a refusal leaves LastText
 * unchanged. Without a writer, text is simply remembered.
 */
#include "engine/platform/clipboard.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {

struct State {
  Clipboard::Writer writer;
  std::string last;
};

State& Shared() {
  static State state;
  return state;
}

[[maybe_unused]] const bool kResetRegistered = [] {
  ProcessState::Register(&Clipboard::ResetForTests);
  return true;
}();

}  // namespace

bool Clipboard::SetText(std::string_view text) {
  State& s = Shared();
  if (s.writer && !s.writer(text)) {
    Log::Warning("Clipboard", "the system clipboard refused the text");
    return false;
  }
  // Copied, because the view's memory belongs to the caller and may not outlive the call.
  s.last = std::string(text);
  return true;
}

std::string Clipboard::LastText() { return Shared().last; }

void Clipboard::SetWriter(Writer writer) { Shared().writer = std::move(writer); }

void Clipboard::ResetForTests() { Shared() = {}; }

}  // namespace engine
