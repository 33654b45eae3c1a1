/*
 * Runs two kinds of cutscene with separate state. Start plays the story sequence: PlayCutScene
 * creates each timeline, CompleteCutScene moves to the next, and FinishStory turns on the scripted
 * scene or loads the game. PlayCutscene plays a single cutscene on request, starts it one fixed
 * step later and polls it until EndCutscene destroys it and runs the caller's callback. Both kinds
 * give up on a timeline that is not seen playing within kStartWaitSeconds.
 */
#include "game/cutscenes/cutscene_manager.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/core/controller.h"
#include "game/core/splash.h"
#include "game/cutscenes/cut_scene_controller.h"

namespace game {
namespace {

constexpr const char* kClass = "CutsceneManager";

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (auto* o = object.Get()) o->SetActive(shown);
}

}  // namespace

void CutsceneManager::Start() {
  // A timeline already placed in the scene takes precedence: it is played alone and the story
  // sequences are not looked at.
  if (auto* authored = gameObject().scene().FindObjectOfType<engine::Timeline>()) {
    SetShown(blackPanel, false);
    authored->Play();
    return;
  }
  const std::vector<engine::Template>* chosen = nullptr;
  for (const CutSceneSequence& sequence : sequences) {
    // The loop does not stop at a match, so of several sequences with the same story number the
    // last one is used.
    if (sequence.storyNumber == Controller::cutSceneStoryNumber) chosen = &sequence.cutScenes;
  }
  if (!chosen || chosen->empty()) {
    SetShown(blackPanel, true);
    LoadGame();
    return;
  }
  SetShown(blackPanel, false);
  currentlyPlayingCutScenes_ = *chosen;
  PlayCutScene(0);
}

void CutsceneManager::LoadGame() { Splash::LoadGame(); }

void CutsceneManager::PlayCutScene(int index) {
  if (index < 0 || index >= static_cast<int>(currentlyPlayingCutScenes_.size())) return;
  storyIndex_ = index;
  storyPlayed_ = false;
  storyWaited_ = 0.f;
  engine::GameObject* instance =
      engine::Instantiate(currentlyPlayingCutScenes_[static_cast<size_t>(index)]);
  engine::Timeline* cutscene = instance ? instance->GetComponent<engine::Timeline>() : nullptr;
  storyCutscene_ = cutscene;
  if (!cutscene) {
    // A missing template is logged by Instantiate; one without a timeline here. Either way the
    // story goes on as if it had played.
    if (instance) engine::Log::Error(kClass, "a story cutscene template has no Timeline");
    // Moving on goes through Invoke, so a run of unusable templates is not worked through in
    // nested calls. The index check drops this step if the story has moved on in the meantime.
    Invoke("SkipMissingCutScene", 0.f, [this, index] {
      if (storyIndex_ != index) return;
      storyIndex_ = -1;
      if (index + 1 < static_cast<int>(currentlyPlayingCutScenes_.size())) {
        PlayCutScene(index + 1);
      } else {
        FinishStory();
      }
    });
    return;
  }
  cutscene->cutSceneIndex = index;
  auto subscription = std::make_shared<engine::Subscription>();
  *subscription = cutscene->OnCutSceneComplete.Add(
      [this, subscription](int finished, engine::Timeline& timeline) {
        timeline.OnCutSceneComplete.Remove(*subscription);
        CompleteCutScene(finished, timeline);
      },
      this);
  cutscene->Play();
}

void CutsceneManager::CompleteCutScene(int index, engine::Timeline& /*cutscene*/) {
  if (index != storyIndex_) return;  // a late report from a cutscene already given up on
  // Both fields are reset before PlayCutScene, which sets them for the next cutscene. The -1 also
  // makes a repeated report for this index fail the check above.
  storyIndex_ = -1;
  storyCutscene_ = nullptr;
  if (index + 1 < static_cast<int>(currentlyPlayingCutScenes_.size())) {
    PlayCutScene(index + 1);
    return;
  }
  FinishStory();
}

// When there is a scripted scene, loading the game becomes its job, so this method does not load
// it as well.
void CutsceneManager::FinishStory() {
  if (CutSceneController* scripted = scriptedScene.Get()) {
    scripted->gameObject().SetActive(true);  // its Start picks the cast and begins
    return;
  }
  SetShown(blackPanel, true);
  LoadGame();
}

bool CutsceneManager::StoryPlaying() const {
  if (storyCutscene_) return true;
  const CutSceneController* scripted = scriptedScene.Get();
  return scripted && scripted->Playing();
}

void CutsceneManager::Update() {
  // A story cutscene that never starts playing would leave a black screen for ever.
  engine::Timeline* story = storyCutscene_.Get();
  // Once the timeline has been seen playing the watch is over; a later pause is not counted as a
  // failed start.
  if (!story || storyPlayed_) return;
  if (story->State() == engine::TimelineState::kPlaying) {
    storyPlayed_ = true;
    return;
  }
  storyWaited_ += engine::Time::deltaTime();
  if (storyWaited_ < kStartWaitSeconds) return;
  engine::Log::Warning(kClass, "story cutscene " + std::to_string(storyIndex_) +
                                   " never started playing; going on without it");
  // Giving up takes the normal completion path, so the sequence continues or finishes as it would
  // after a real ending.
  CompleteCutScene(storyIndex_, *story);
}

engine::Timeline* CutsceneManager::PlayCutscene(CutsceneIDs cutsceneId, engine::Transform* parent,
                                                std::function<void()> endCallback, bool detach) {
  for (const CutsceneBinding& binding : Cutscenes) {
    if (binding.Id == cutsceneId) {
      return PlayCutscene(binding.Cutscene, parent, std::move(endCallback), detach);
    }
  }
  engine::Log::Error(kClass, "cutscene " + std::string(CutsceneIdName(cutsceneId)) + " not found");
  // Has to come before StartRoutine, because it stops all routines and would cancel the one that
  // runs the callback. The callback still runs for an unknown id, so a caller waiting for the end
  // can go on.
  StopCurrentCutscene();
  StartRoutine([](std::function<void()> callback) -> engine::Routine {
    co_await engine::WaitFixedStep();
    if (callback) callback();
  }(std::move(endCallback)));
  return nullptr;
}

engine::Timeline* CutsceneManager::PlayCutscene(const engine::Template& cutscene,
                                                engine::Transform* parent,
                                                std::function<void()> endCallback, bool detach) {
  StopCurrentCutscene();
  engine::Log::Info(kClass, "playing cutscene " + cutscene.path);
  currentEndCallback_ = std::move(endCallback);
  engine::GameObject* instance = engine::Instantiate(cutscene);
  engine::Timeline* timeline = instance ? instance->GetComponent<engine::Timeline>() : nullptr;
  if (!timeline) {
    if (instance) {
      engine::Log::Error(kClass, "cutscene " + cutscene.path + " has no Timeline");
      engine::Destroy(*instance);
    }
    // Nothing to watch: it ends at once, as a cutscene that never plays would.
    StartRoutine([](CutsceneManager* self) -> engine::Routine {
      co_await engine::WaitFixedStep();
      self->EndCutscene();
    }(this));
    return nullptr;
  }
  if (parent) {
    engine::Transform& placed = instance->transform();
    // The instance's own pose is read before parenting and written back as a local one, making it
    // an offset from the parent: a template at (0, 0, 2) ends up 2 along an unscaled parent's z
    // axis.
    const engine::Vector3 at = placed.position();
    const engine::Quaternion facing = placed.rotation();
    placed.SetParent(parent, false);
    placed.SetLocalPosition(at);
    placed.SetLocalRotation(facing);
    // Detaching keeps the place found through the parent but stops the cutscene from following it.
    if (detach) placed.SetParent(nullptr, true);
  }
  currentCutscene_ = timeline;
  SetShown(CutsceneOverlay, true);
  OnCutsceneStarted.Invoke(timeline);
  // Zero or more means still waiting to see the timeline play; WatchPlayback sets it to -1 once it
  // has.
  waitedForPlaying_ = 0.f;
  StartRoutine([](CutsceneManager* self) -> engine::Routine {
    co_await engine::WaitFixedStep();
    self->BeginPlayback();
  }(this));
  return timeline;
}

void CutsceneManager::BeginPlayback() {
  engine::Timeline* timeline = currentCutscene_.Get();
  // The cutscene may have been destroyed during the fixed step before this call.
  if (!timeline) return;
  timeline->SetRunningTime(0.f);
  timeline->Play();
  InvokeRepeating("WatchPlayback", kLookSeconds, kLookSeconds, [this] { WatchPlayback(); });
}

void CutsceneManager::WatchPlayback() {
  engine::Timeline* timeline = currentCutscene_.Get();
  // A timeline destroyed from elsewhere still goes through EndCutscene, so the overlay is hidden
  // and the callback runs.
  if (!timeline) {
    EndCutscene();
    return;
  }
  const bool playing = timeline->State() == engine::TimelineState::kPlaying;
  if (waitedForPlaying_ >= 0.f) {  // not yet seen playing
    if (!playing) {
      waitedForPlaying_ += kLookSeconds;
      // The small tolerance absorbs rounding from the repeated float additions, which could
      // otherwise fall just short of the limit and cost one more look.
      if (waitedForPlaying_ + 1e-4f < kStartWaitSeconds) return;
      engine::Log::Warning(kClass, "the cutscene never started playing; it counts as ended");
      EndCutscene();
      return;
    }
    waitedForPlaying_ = -1.f;
  }
  // Either condition ends it: reaching the duration, or no longer playing. A timeline found
  // stopped at 3 of its 5 seconds is finished too.
  if (timeline->RunningTime() < timeline->duration && playing) return;
  engine::Log::Info(kClass, "playback complete");
  EndCutscene();
}

void CutsceneManager::EndCutscene() {
  SetShown(CutsceneOverlay, false);
  engine::Timeline* ended = currentCutscene_.Get();
  // Raised before the destruction, so listeners still get the timeline; the argument is null when
  // none was created or it is already gone.
  OnCutsceneEnded.Invoke(ended);
  if (ended) engine::Destroy(ended->gameObject());
  currentCutscene_ = nullptr;
  CancelInvoke("WatchPlayback");
  StopAllRoutines();
  // Moved out and cleared before the call, because the callback may start another cutscene and
  // store a new callback, which clearing afterwards would erase.
  std::function<void()> callback = std::move(currentEndCallback_);
  currentEndCallback_ = nullptr;
  if (callback) callback();
}

// Drops the cutscene quietly: unlike EndCutscene it raises no OnCutsceneEnded and runs no end
// callback.
void CutsceneManager::StopCurrentCutscene() {
  CancelInvoke("WatchPlayback");
  StopAllRoutines();
  if (engine::Timeline* current = currentCutscene_.Get()) engine::Destroy(current->gameObject());
  currentCutscene_ = nullptr;
}

void CutsceneManager::SkipCutscene() {
  // Only asks the timeline to skip; the clean-up and the callback are left to WatchPlayback.
  if (engine::Timeline* current = currentCutscene_.Get()) current->Skip();
}

void CutsceneManager::SkipAny(bool handOverAtOnce) {
  SkipCutscene();
  CutSceneController* scripted = scriptedScene.Get();
  // Read before the story is skipped, because skipping its last cutscene can turn the scripted
  // scene on within that call. With handOverAtOnce false, a scene that has just begun this way is
  // left to play.
  const bool scriptedWasOn = scripted && scripted->Playing();
  if (engine::Timeline* story = storyCutscene_.Get()) story->Skip();
  // A skip is one step for a person: a cutscene, or the scripted scene. A run that begins
  // with the game does not wait for the scripted scene to start before skipping it too.
  if (scripted && scripted->Playing() && (scriptedWasOn || handOverAtOnce)) {
    scripted->Skip(handOverAtOnce);
  }
}

}  // namespace game
