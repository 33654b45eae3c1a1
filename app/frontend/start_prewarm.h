#pragma once

#include <thread>

namespace app {

/// Start-up work that depends on nothing the program sets up (the default world's layout and
/// landscape, made from compiled-in text, and the procedural meshes with the creatures' posed
/// models), begun on threads of their own as the program starts.
/// It then overlaps the progress store's opening, the runtime's creation and the splash, instead
/// of holding up the first scene that shows the world. Whoever asks for the world first while
/// it is still being made waits for it (each is a function-local static, whose making the
/// language runs once and makes every other caller wait for; none draws on a shared random
/// source or writes a registry), so the results and their order of use are as without the head
/// start. The destructor waits for the threads.
class StartPrewarm {
 public:
  StartPrewarm();
  ~StartPrewarm();
  StartPrewarm(const StartPrewarm&) = delete;
  StartPrewarm& operator=(const StartPrewarm&) = delete;

 private:
  std::thread world_;
  std::thread meshes_;
};

}  // namespace app
