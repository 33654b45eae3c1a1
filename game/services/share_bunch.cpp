/*
 * Hands text to native code as named gateway calls with string parameters. The first ShareBunch to
 * wake takes the shared reference, survives scene loads and registers its gateway name through
 * BunchManager. GetInstance gives that object, or null while there is none.
 */
#include "game/services/share_bunch.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/templates.h"
#include "engine/platform/native_gateway.h"

namespace game {
namespace {

engine::Ref<ShareBunch>& Instance() {
  static engine::Ref<ShareBunch> instance;
  return instance;
}

}  // namespace

bool BunchManager::registerBunch(std::string_view bunch) {
  return engine::ActiveNativeGateway().Dispatch(std::string(kGatewayName), "registerBunch",
                                                {{"bunch", std::string(bunch)}});
}

ShareBunch* ShareBunch::GetInstance() { return Instance().Get(); }

void ShareBunch::Awake() {
  if (Instance()) {
    engine::Destroy(gameObject());
    return;
  }
  Instance() = this;
  engine::DontDestroyOnLoad(gameObject());
  BunchManager::registerBunch(kGatewayName);
}

void ShareBunch::OnDestroy() {
  // A refused duplicate must not clear the reference to the surviving instance.
  if (Instance().Get() == this) Instance() = {};
}

bool ShareBunch::ShareText(std::string_view text) {
  return engine::ActiveNativeGateway().Dispatch(std::string(kGatewayName), "shareText",
                                                {{"text", std::string(text)}});
}

}  // namespace game
