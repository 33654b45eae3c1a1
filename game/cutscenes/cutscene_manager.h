#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/kits/timeline.h"
#include "game/cutscenes/cutscene_ids.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CutSceneController;

/// A story step and the cutscenes it plays, in order.
struct CutSceneSequence {
  int32_t storyNumber = 0;
  std::vector<engine::Template> cutScenes;  // each builds an object with a Timeline
};

/// A cutscene template addressable by id.
struct CutsceneBinding {
  engine::Template Cutscene;
  CutsceneIDs Id = CutsceneIDs::kDefault;
};

/// Plays timeline cutscenes. At scene start it plays the cutscenes of the current story step
/// one after another and then loads the game scene; it also plays single cutscenes on request
/// (PlayCutscene), one at a time, with started and ended events and an end callback.
class CutsceneManager : public engine::Behaviour {
 public:
  using CutsceneStateChanged = engine::Event<engine::Timeline*>;
  /// Seconds a cutscene may take to reach the playing state before it counts as ended.
  static constexpr float kStartWaitSeconds = 3.f;
  static constexpr float kLookSeconds = 0.1f;  // between looks at a playing cutscene

  engine::Ref<engine::GameObject> CutsceneOverlay;  // optional
  engine::Ref<engine::GameObject> blackPanel;       // optional
  std::vector<CutsceneBinding> Cutscenes;
  std::vector<CutSceneSequence> sequences;
  CutsceneStateChanged OnCutsceneStarted;
  CutsceneStateChanged OnCutsceneEnded;
  /// Optional: the scripted story scene that follows the story sequence, waiting on an
  /// inactive object. The end of the last cutscene brings it on instead of loading the game;
  /// it hands over to the game itself.
  engine::Ref<CutSceneController> scriptedScene;

  void Start() override;
  void Update() override;

  // The story sequence.
  void PlayCutScene(int index);
  void CompleteCutScene(int index, engine::Timeline& cutscene);

  /// Plays the template bound to `cutsceneId`; without a binding, logs it, stops what plays
  /// and calls `endCallback` one physics step later. Returns the instance's cutscene.
  engine::Timeline* PlayCutscene(CutsceneIDs cutsceneId, engine::Transform* parent,
                                 std::function<void()> endCallback, bool detach);
  /// Stops what plays (without events) and plays `cutscene`.
  engine::Timeline* PlayCutscene(const engine::Template& cutscene, engine::Transform* parent,
                                 std::function<void()> endCallback, bool detach);
  /// Ends nothing: destroys what plays without events or end callback.
  void StopCurrentCutscene();
  /// Skips what plays; the next look ends it with the ended event and the end callback.
  void SkipCutscene();
  void EndCutscene();

  engine::Timeline* CurrentCutscene() const { return currentCutscene_.Get(); }
  /// The story cutscene playing now, or nullptr.
  engine::Timeline* StoryCutscene() const { return storyCutscene_.Get(); }
  /// Whether the story is on: a story cutscene plays, or the scripted scene has the stage and
  /// has not yet begun to hand over.
  bool StoryPlaying() const;
  /// Skips whichever cutscene plays: the story's or a single one. With the scripted scene on,
  /// it fades out and hands over; `handOverAtOnce` skips the fade (and hands over at once when
  /// this skip brought the scripted scene on), for runs that begin with the game.
  void SkipAny(bool handOverAtOnce = false);

 private:
  void LoadGame();
  /// After the story's last cutscene: the scripted scene, or the game.
  void FinishStory();
  void BeginPlayback();
  void WatchPlayback();

  engine::Ref<engine::Timeline> currentCutscene_;
  std::function<void()> currentEndCallback_;
  std::vector<engine::Template> currentlyPlayingCutScenes_;
  float waitedForPlaying_ = 0.f;  // seconds the current cutscene has not yet played

  engine::Ref<engine::Timeline> storyCutscene_;
  int storyIndex_ = -1;
  bool storyPlayed_ = false;  // the story cutscene has reached the playing state
  float storyWaited_ = 0.f;   // seconds the story cutscene has not yet played
};

}  // namespace game
