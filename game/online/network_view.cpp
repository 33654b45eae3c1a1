/*
 * Carries named messages and state frames between one replicated object and the room client.
 * Outgoing traffic is sent under viewId and is dropped while there is no client. Incoming traffic
 * goes to the handler registered under the message's name, or to onState when that is set.
 */
#include "game/online/network_view.h"

#include "engine/core/log.h"
#include "game/online/online_service.h"

namespace game {

void NetworkView::OnMessage(std::string name, MessageHandler handler) {
  // Registering a name again replaces its earlier handler.
  handlers_[std::move(name)] = std::move(handler);
}

void NetworkView::Send(const std::string& name, net::MessageTarget target, net::ValueList args) {
  if (!OnlineService::HasClient()) return;
  OnlineService::Client().SendMessage(viewId, name, target, std::move(args));
}

void NetworkView::SendState(net::ValueList values) {
  if (!isMine || !OnlineService::HasClient()) return;
  OnlineService::Client().SendState(viewId, std::move(values));
}

void NetworkView::Deliver(const std::string& name, const net::ValueList& args, int32_t sender) {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) {
    engine::Log::Warning("NetworkView", "message \"" + name + "\" for view " + viewId.ToString() +
                                            " has no handler here; dropped");
    return;
  }
  // A handler may replace the table (or destroy the object): run a copy.
  MessageHandler handler = it->second;
  handler(args, sender);
}

void NetworkView::DeliverState(const net::ValueList& state) {
  if (onState) onState(state);
}

void NetworkView::SetOwner(int32_t newOwner, bool mine) {
  // Both fields change before the event is raised, so a listener already reads the new owner.
  owner = newOwner;
  isMine = mine;
  onOwnershipChanged.Invoke(mine);
}

}  // namespace game
