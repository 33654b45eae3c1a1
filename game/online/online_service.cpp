/*
 * Holds one process-wide set of online settings with the room client and chat client built from
 * them. Configure stores the settings, the first Client call creates the room client from them,
 * and Connect and StartChat go through that same client. Configure and Reset drop both clients, so
 * references handed out earlier end there.
 */
#include "game/online/online_service.h"

#include "engine/core/runtime.h"
#include "net/room_server_config.h"

namespace game {
namespace {

struct State {
  OnlineSettings settings;
  std::unique_ptr<net::RoomClient> client;
  std::unique_ptr<net::ChatClient> chat;  // rides on `client`, so it goes first
};

State& Shared() {
  static State state;
  return state;
}

const bool resetRegistered = [] {
  engine::ProcessState::Register([] { OnlineService::Reset(); });
  return true;
}();

}  // namespace

void OnlineService::Configure(OnlineSettings settings) {
  (void)resetRegistered;
  // The chat uses the client, so it must go first; dropping the client makes the next Client call
  // build one from the new settings.
  Shared().chat.reset();
  Shared().client.reset();
  Shared().settings = std::move(settings);
}

const OnlineSettings& OnlineService::Settings() { return Shared().settings; }

net::RoomClient& OnlineService::Client() {
  State& s = Shared();
  if (!s.client) {
    s.client = std::make_unique<net::RoomClient>(
        net::RoomClientSettings{s.settings.gameVersion, s.settings.transport});
  }
  return *s.client;
}

bool OnlineService::HasClient() { return Shared().client != nullptr; }

// An empty `prepareLocalServer` skips the preparation, and a failing one leaves its own reason in
// `error`.
bool OnlineService::Connect(std::string& error) {
  const OnlineSettings& settings = Settings();
  if (settings.localServer && settings.prepareLocalServer && !settings.prepareLocalServer(error)) {
    return false;
  }
  const uint16_t port = settings.port != 0 ? settings.port : net::kDefaultRoomPort;
  if (!Client().Connect(settings.host, port)) {
    error = "cannot reach the room server at " + settings.host + ":" + std::to_string(port);
    return false;
  }
  return true;
}

// Checks first, because Client would create a room client just to service it.
void OnlineService::Service() {
  if (HasClient()) Client().Service();
}

void OnlineService::Reset() {
  Shared().chat.reset();
  Shared().client.reset();
  Shared().settings = OnlineSettings{};
}

net::ChatClient& OnlineService::StartChat() {
  State& s = Shared();
  if (!s.chat) s.chat = std::make_unique<net::ChatClient>(Client());
  return *s.chat;
}

net::ChatClient* OnlineService::Chat() { return Shared().chat.get(); }

void OnlineService::StopChat() { Shared().chat.reset(); }

}  // namespace game
