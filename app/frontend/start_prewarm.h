#pragma once

#include <thread>

namespace app {

/// Start-up work that depends on nothing the program sets up (the default world's layout and
/// landscape, made from compiled-in text), begun on a thread of its own as the program starts.
/// It then overlaps the progress store's opening, the runtime's creation and the splash, instead
/// of holding up the first scene that shows the world. Whoever asks for the world first while
/// it is still being made waits for it (the world is a function-local static, whose making the
/// language runs once and makes every other caller wait for), so the result and its order of
/// use are as without the head start. The destructor waits for the thread.
class StartPrewarm {
 public:
  StartPrewarm();
  ~StartPrewarm();
  StartPrewarm(const StartPrewarm&) = delete;
  StartPrewarm& operator=(const StartPrewarm&) = delete;

 private:
  std::thread thread_;
};

}  // namespace app
