#include "game/core/back_navigation.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/ui/toggle.h"
#include "game/core/game_controller.h"
#include "game/core/game_quit.h"
#include "game/core/gameplay_click_handler.h"
#include "game/core/page_toggle_group.h"
#include "game/core/popup.h"
#include "game/core/ui_controller.h"

namespace game {
namespace {

/// What is open in the scene, top first.
struct Open {
  GameController* session = nullptr;
  UIController* ui = nullptr;
  TwoButtonPopup* question = nullptr;  // showing
  Popup* message = nullptr;            // showing
  GameQuit* leaving = nullptr;         // its question showing
  bool menu = false;
  bool startMenu = false;  // the menu before Play: no session to go back to
  bool map = false;        // the menu shows the map page
  engine::Toggle* firstPage = nullptr;
  bool onFirstPage = true;
};

Open Look() {
  Open o;
  o.session = GameController::SharedController();
  if (!o.session) return o;
  o.ui = o.session->uiController.Get();
  if (!o.ui) return o;
  if (TwoButtonPopup* q = o.ui->twoButtonPopup.Get(); q && q->gameObject().activeInHierarchy()) {
    o.question = q;
  }
  if (Popup* p = o.ui->popup.Get(); p && p->IsPopupActive()) o.message = p;
  if (engine::Runtime::Exists()) {
    GameQuit* quit = engine::Runtime::Get().scene().FindObjectOfType<GameQuit>();
    engine::GameObject* box = quit ? quit->exitPopup.Get() : nullptr;
    if (box && box->activeInHierarchy()) o.leaving = quit;
  }
  engine::GameObject* menu = o.ui->menuUIObj.Get();
  o.menu = menu && menu->activeInHierarchy();
  if (!o.menu) return o;
  o.startMenu = !o.session->isGameStarted;
  const engine::Toggle* mapToggle = o.session->mapToggle.Get();
  o.map = mapToggle && mapToggle->isOn();
  if (auto* pages = menu->GetComponentInChildren<PageToggleGroupOld>()) {
    if (!pages->toggles.empty()) o.firstPage = pages->toggles.front().Get();
  }
  o.onFirstPage = !o.firstPage || o.firstPage->isOn();
  return o;
}

/// The quit question's yes. The question is known by its answer, not by its words: another
/// popup may ask something that reads the same, and a translation may change the words.
struct QuitAnswer {
  void operator()() const { engine::Application::Quit(); }
};

bool AskedToQuit(const TwoButtonPopup& question) {
  return question.PositiveCallback.target<QuitAnswer>() != nullptr;
}

/// As the menu's Resume button: the HUD comes back with its magic buttons, the volumes are
/// stored and the clock runs.
void CloseMenu(const Open& o) {
  o.ui->DisableMenuUI();
  o.ui->EnableGameUI();
  o.ui->UpdateGameUI();
  if (engine::Runtime::Exists()) {
    if (auto* handler = engine::Runtime::Get().scene().FindObjectOfType<GameplayClickHandler>()) {
      handler->PersistSoundValues();
      handler->ResumeClicked();
      return;
    }
  }
  o.session->PauseGame(false);
}

}  // namespace

BackNavigation::Step BackNavigation::Back() {
  const Open o = Look();
  if (!o.ui) return Step::kNothing;
  if (o.question) {
    if (AskedToQuit(*o.question)) {
      engine::Application::Quit();
      return Step::kQuit;
    }
    o.question->OnNegativePressed();
    return Step::kClosedPopup;
  }
  if (o.message) {
    o.message->Hide();
    return Step::kClosedPopup;
  }
  if (o.leaving) {  // "leave this game?": back means no
    o.leaving->NoPressed();
    return Step::kClosedPopup;
  }
  if (!o.menu) return Step::kNothing;
  if (o.startMenu) {
    TwoButtonPopup* question = o.ui->twoButtonPopup.Get();
    if (!question) {  // nowhere to ask: the start menu's back quits at once
      engine::Application::Quit();
      return Step::kQuit;
    }
    question->Show(kQuitQuestion, "No", "Yes", QuitAnswer{});
    return Step::kAskedToQuit;
  }
  if (!o.map && !o.onFirstPage) {
    o.firstPage->SetIsOn(true);
    return Step::kFirstPage;
  }
  CloseMenu(o);
  return Step::kClosedMenu;
}

bool BackNavigation::MenuKey() {
  const Open o = Look();
  if (!o.ui || !o.menu || o.startMenu || o.question || o.message || o.leaving) return false;
  CloseMenu(o);
  return true;
}

bool BackNavigation::MapKey() {
  const Open o = Look();
  if (!o.ui || !o.menu || o.startMenu || o.question || o.message || o.leaving) return false;
  if (o.map) {
    CloseMenu(o);
  } else {
    o.session->MapPressed();
  }
  return true;
}

}  // namespace game
