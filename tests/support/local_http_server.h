#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace testing_support {

/// Python's static file server on 127.0.0.1 over `root`, on a port the system picks. `running()`
/// is false when python3 is missing or the server did not come up; tests then skip.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(const std::filesystem::path& root) {
    const std::filesystem::path portFile = root / ".port";
    // Binds first, then tells the port, so a client never races the listening socket.
    const std::string script =
        "import http.server, functools, sys\n"
        "handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])\n"
        "handler.func.log_message = lambda *a: None\n"
        "server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)\n"
        "open(sys.argv[2] + '.tmp', 'w').write(str(server.server_address[1]))\n"
        "import os; os.rename(sys.argv[2] + '.tmp', sys.argv[2])\n"
        "server.serve_forever()\n";
    const std::string rootText = root.string();
    const std::string portText = portFile.string();
    const char* argv[] = {"python3",        "-c",   script.c_str(), rootText.c_str(),
                          portText.c_str(), nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      pid_ = -1;
      return;
    }
    for (int i = 0; i < 200 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) port_ = 0;
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
  ~LocalHttpServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool running() const { return pid_ > 0 && port_ > 0; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace testing_support
