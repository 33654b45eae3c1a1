#pragma once

namespace engine {
class Runtime;
}

namespace autopilot {

class JsonWriter;

/// The family as the state dump shows it: every member in the scene by number, with its state,
/// whether it is befriended and where it stands, and the cubs.
/// `{"members": [{"number", "state", "befriended", "position"}], "cubs"}`; null without a game
/// scene's family.
void WriteFamily(JsonWriter& json, engine::Runtime& runtime);

}  // namespace autopilot
