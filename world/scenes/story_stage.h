#pragma once

#include <memory>

namespace engine {
class Camera;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace game {
class CutSceneController;
}

namespace world {

struct GameWorld;

/// What the story scene's builder hands the stage.
struct StoryStageParts {
  engine::Camera* camera = nullptr;         // the story camera the stage's shot moves
  engine::Text* line = nullptr;             // the story line at the bottom
  engine::Text* middleLine = nullptr;       // the line across the middle
  engine::GameObject* fadeCover = nullptr;  // a full-screen image, hidden
};

/// The opening's cast and set on the veld round the origin: the cat where it wakes, the wolves
/// and the bear that came down from the hills, a rabbit, an eagle and the wisp of the old cats.
/// The cast stands in the world from the start (the opening's cutscenes sweep over it); the
/// scripted scene that makes it act waits on an inactive object, which is returned, until the
/// cutscenes have played. Its shot ends by fading out and handing over to the game.
game::CutSceneController& BuildStoryStage(engine::Scene& scene,
                                          std::shared_ptr<const GameWorld> world,
                                          const StoryStageParts& parts);

/// Names the opening's cutscenes move: the first wolf, the second wolf and the bear.
inline constexpr const char* kStoryWolfName = "Story Wolf";
inline constexpr const char* kStoryPackWolfName = "Story Pack Wolf";
inline constexpr const char* kStoryBearName = "Story Bear";
inline constexpr const char* kStoryCatName = "Story Cat";

}  // namespace world
