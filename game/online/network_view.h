#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "net/packet.h"
#include "net/value.h"
#include "net/view_id.h"

namespace game {

/// The networking side of a replicated object: its room-unique view id, who owns it, the data
/// it was created with, and the named messages and state stream that reach it. The matchmaker
/// creates it with the object and routes the room client's traffic for the id here.
class NetworkView : public engine::Behaviour {
 public:
  using MessageHandler = std::function<void(const net::ValueList& args, int32_t sender)>;

  net::ViewId viewId;
  std::string templateName;
  /// Readable from creation on, before Start.
  net::ValueList instantiationData;
  int32_t owner = 0;
  bool isMine = false;

  /// The owner's stream frame, on the other copies.
  std::function<void(const net::ValueList& state)> onState;
  /// Raised after every change of owner with the new `isMine`.
  engine::Event<bool> onOwnershipChanged;

  /// The view's index, the integer the game's messages name a view by.
  int32_t ViewIndex() const { return static_cast<int32_t>(viewId.index); }
  /// Registers what a named message does on this copy; a message without one is dropped.
  void OnMessage(std::string name, MessageHandler handler);
  /// Sends a named message of this view through the room.
  void Send(const std::string& name, net::MessageTarget target, net::ValueList args);
  /// The owner's stream frame; ignored on copies that are not the owner's.
  void SendState(net::ValueList values);

  // Called by the matchmaker with what the room delivers.
  void Deliver(const std::string& name, const net::ValueList& args, int32_t sender);
  void DeliverState(const net::ValueList& state);
  void SetOwner(int32_t newOwner, bool mine);

 private:
  std::unordered_map<std::string, MessageHandler> handlers_;
};

}  // namespace game
