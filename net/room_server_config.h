#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/impairment.h"

namespace net {

class RoomDirectory;

/// The room service's port when none is given, for the program and the embedded server alike.
constexpr uint16_t kDefaultRoomPort = 47610;

/// What a template may be instantiated as.
enum class TemplateKind : uint8_t {
  kPlayer,       // the actor's own character: at most one live per actor, never room-owned
  kActorObject,  // owned by the actor that creates it
  kRoomObject,   // room-owned, created by the master only
};

struct TemplateRule {
  std::string name;
  TemplateKind kind = TemplateKind::kPlayer;
};

/// A message on a player view that starts an attack; a damage message may land once per victim
/// for each attack.
struct AttackRule {
  std::string messageName;
  float radius = 5.f;        // world units between attacker and victim
  float damageFactor = 1.f;  // most damage per hit = attacker's attack x factor
};

/// The damage message that one player's client sends on another player's view, and where the
/// server finds what it checks.
struct DamageRule {
  std::string messageName = "DoDamage";
  size_t damageArg = 0;             // int: the damage
  size_t attackerArg = 1;           // int: the attacker's view index
  size_t attackDataIndex = 4;       // the attack value in the attacker's instantiation data
  size_t positionStateIndex = 0;    // the position (a pose or a vector3) in a player view's frame
  float slack = 2.f;                // world units added to an attack's radius
  float attackWindowSeconds = 3.f;  // an attack can land this long after its message
  // The bite, and the casts that hurt: lightning strikes three bite radii round the caster
  // with up to three times the attack (it grows with stamina); a thrown ball lands up to about
  // forty units off and bursts three bite radii wide.
  std::vector<AttackRule> attacks = {{"StartAttack", 5.f, 1.f},
                                     {"ApplyLightening", 15.f, 3.f},
                                     {"ApplyFireBall", 55.f, 1.f},
                                     {"ApplyFrostBall", 55.f, 1.f}};
};

struct RoomServerConfig {
  std::string bindAddress = "0.0.0.0";
  uint16_t port = 0;  // 0 picks a free port
  size_t maxPeers = 256;
  uint8_t maxPlayersCap = 16;  // a room asking for 0 or more gets this many
  uint32_t peerTimeoutMs = 10000;
  double statusIntervalSeconds = 10.0;  // 0: no status lines

  // Speed. Each worker thread owns its rooms and its hosts outright; the hosts of all workers
  // share the port and the kernel spreads clients over them by address. A client meets the
  // rooms of the worker it landed on. Every tick a worker takes in what arrived on each of its
  // hosts in turn, then sends, so each client gets one datagram with the tick's frames.
  size_t threads = 1;
  size_t hostsPerThread = 1;
  double tickMs = 5.0;
  // Between ticks a worker takes in what arrives at most this often and sends the replies it
  // causes at once (a join need not wait for the tick); at or above tickMs input waits for it.
  double wakeGapMs = 1.0;
  size_t socketBufferBytes = 4 * 1024 * 1024;

  // Size caps, bytes.
  size_t maxPacketBytes = 1200;  // larger client packets are dropped as malformed
  size_t maxInstantiationDataBytes = 256;
  size_t maxStringBytes = 64;  // every string: template and message names, string values
  size_t maxMessageArgs = 16;
  size_t maxMessageBytes = 512;  // a named message or a stream frame as received

  // Per peer; over either limit the peer is disconnected.
  double messagesPerSecond = 200.0;
  double messageBurst = 400.0;
  double bytesPerSecond = 64.0 * 1024.0;
  double byteBurst = 128.0 * 1024.0;

  double ownershipTransferIntervalSeconds = 0.5;  // per view

  // The stream. A client's batch carries at most `maxBatchFrames` frames, and each frame is
  // counted against its own rate (over it the peer is disconnected). The frames a room receives
  // wait for the room's next flush, at most every `streamFlushSeconds` (0: every tick), and go
  // to each member as batches of up to `maxBatchBytes`.
  size_t maxBatchFrames = 60;  // a batch of more would not decode (256 items at most)
  double framesPerSecond = 1000.0;
  double frameBurst = 2000.0;
  double streamFlushSeconds = 0.0;
  size_t maxBatchBytes = 1100;

  // The service beyond this process. With a directory, each server publishes its open rooms
  // every `heartbeatSeconds` with a time-to-live of `directoryTtlSeconds`, and a join random that
  // finds nothing here is sent to an open room of another server. `publicHost` is the address
  // other servers send clients to (the bind address when empty, 127.0.0.1 for 0.0.0.0).
  std::shared_ptr<RoomDirectory> directory;
  std::string publicHost;
  double heartbeatSeconds = 1.0;
  double directoryTtlSeconds = 3.0;

  /// A name ending in '*' allows every name that starts with what comes before it. By default:
  /// the players' cats and the room's creatures.
  std::vector<TemplateRule> templates = {{"Player", TemplateKind::kPlayer},
                                         {"NormalEnemies/Enemy_*", TemplateKind::kRoomObject},
                                         {"GiantBosses/Giant_*", TemplateKind::kRoomObject}};
  DamageRule damage;
  ImpairmentSettings impairment;  // for tests of a bad network on the server side

  const TemplateRule* FindTemplate(const std::string& name) const;
};

/// Why the server dropped a client packet; counted per reason.
enum class RejectReason : uint8_t {
  kMalformed,
  kNoHandshake,
  kUnexpectedPacket,  // a server packet, a second hello, a join while in a room...
  kNotInRoom,
  kUnknownView,
  kBadViewId,
  kNotOwner,
  kForgedDamage,
  kDamageTooHigh,
  kNoOpenAttack,
  kOutOfRange,
  kTemplateNotAllowed,
  kSecondPlayerView,
  kNotMaster,
  kTooLarge,
  kOwnershipRefused,
  kOwnershipRateLimited,
  kRateLimited,
  kCount
};
const char* RejectReasonName(RejectReason reason);

/// Parses "Name:kind" with kind one of player, actor, room.
bool ParseTemplateRule(const std::string& text, TemplateRule& out, std::string* error);
/// Parses "MessageName:radius:damageFactor".
bool ParseAttackRule(const std::string& text, AttackRule& out, std::string* error);

}  // namespace net
