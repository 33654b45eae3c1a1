#include "engine/prefs/preference_store.h"

#include "engine/prefs/memory_store.h"

namespace engine {
namespace {

PreferenceStore* activeStore = nullptr;

// Serves reads (and absorbs writes) before the runtime has set a store, so nothing crashes.
PreferenceStore& FallbackStore() {
  static MemoryPreferenceStore store;
  return store;
}

}  // namespace

PreferenceStore& ActivePreferenceStore() {
  return activeStore != nullptr ? *activeStore : FallbackStore();
}

void SetActivePreferenceStore(PreferenceStore* store) { activeStore = store; }

}  // namespace engine
