// The simulated payment of a platform with no store: compiled into developer builds only, so that a release
// build never grants goods that nobody paid for.

#include "engine/Current.h"
#include "engine/Engine.h"
#include "game/framework/ui/UIManager.h"
#include "game/meta/ShopLoadingWindow.h"
#include "game/sdk/AndroidManager.h"
#include "platform/SimulatedStore.h"

#if MATCH3_DEV_TOOLS

bool AndroidManager::StartPayEnd(const std::string& skuid) {
  ShopLoadingWindow::OpenOrRestart();
  engine::StartSequence(*this, PayEnd(skuid));
  return true;
}

engine::Sequence AndroidManager::PayEnd(std::string skuid) {
  co_await engine::WaitForSeconds(kPayEndSeconds);
  onPurchaseSuccess(engine::Current().System<platform::SimulatedStore>().SignedRecordWithoutStore(skuid));
}

#else

bool AndroidManager::StartPayEnd(const std::string& /*skuid*/) { return false; }

engine::Sequence AndroidManager::PayEnd(std::string /*skuid*/) { co_return; }

#endif
