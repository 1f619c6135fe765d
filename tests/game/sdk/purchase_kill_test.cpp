// A child process runs the game and is killed (SIGKILL) while purchases are fulfilled: inside the record
// group that credits an order, between the credit and the acknowledgement to the store, or at a random
// moment. After every kill a fresh start, to which the store delivers again what was not acknowledged, must
// have credited every order the store made exactly once, and acknowledged it.
//
// The number of rounds is $MATCH3_PURCHASE_KILL_ROUNDS (default 60).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/Engine.h"
#include "engine/Json.h"
#include "game/app/GameIdentity.h"
#include "game/app/GameSetup.h"
#include "game/framework/core/GlobalEvent.h"
#include "game/framework/records/RecordManager.h"
#include "game/gamedata/UserData.h"
#include "game/sdk/AndroidManager.h"
#include "platform/SimulatedStore.h"
#include "tests/support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCoins = 1000;  // gold1's coins
enum class KillAt { InTheGroup, BeforeTheAck, Anywhere };

engine::EngineOptions OptionsFor(const fs::path& data) {
  engine::EngineOptions o;
  ApplyGameIdentity(o);
  o.persistentDataPath = data.string();
  o.cachePath = (data / "cache").string();
  o.manualWallClock = true;
  o.randomSeed = 1;
  return o;
}

// The game on Android, left on its first scene (the privacy notice waits): no map to fly coins to.
void BootGame(engine::Engine& eng) {
  eng.app().platform = engine::PlatformKind::Android;
  eng.app().appMode = engine::AppModeSetting::Developing;  // the log runs: a kill point is a line of it
  InstallGame(eng);
  eng.Boot(FirstSceneName());
  eng.Run(2);
}

[[noreturn]] void Die() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(9);
}

// Runs in the child: never returns.
[[noreturn]] void BuyForever(const fs::path& data, KillAt at, int nth, int readyFd) {
  engine::Engine eng(OptionsFor(data));
  BootGame(eng);
  int seen = 0;
  if (at == KillAt::InTheGroup)  // the coins are added inside the group, before it commits
    GlobalEvent::AddEvent(GameEventEnum::GoldChange, [&] {
      if (++seen == nth) Die();
    });
  if (at == KillAt::BeforeTheAck)  // the purchase line follows the commit and comes before the acknowledgement
    eng.logger().AddMainThreadCallback([&](const std::string& m, const std::string&, engine::LogKind) {
      if (m.starts_with("purchase paymentsuccessful") && ++seen == nth) Die();
    });
  const char ready = 1;
  if (::write(readyFd, &ready, 1) != 1) ::_exit(4);
  platform::SimulatedStore& store = *platform::SimulatedStore::Get();
  for (int k = 0; k < 10000; ++k) {
    store.DeliverRecord("match3.coins.1");
    eng.Run(1);
  }
  ::_exit(0);
}

int Rounds() {
  const char* env = std::getenv("MATCH3_PURCHASE_KILL_ROUNDS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 60;
}

// The orders the store has made: its next order number less one.
int OrdersMade(const fs::path& data) {
  const fs::path file = data / platform::SimulatedStore::kFileName;
  if (!fs::exists(file)) return 0;
  std::ifstream in(file);
  const engine::Json j = engine::Json::parse(in, nullptr, false);
  return j.is_object() && j.contains("nextOrder") ? j["nextOrder"].get<int>() - 1 : 0;
}

TEST(PurchaseKillTest, AKilledFulfilmentCreditsEveryOrderExactlyOnce) {
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  std::mt19937 rng(20261226);
  int killedInGroup = 0, killedBeforeAck = 0;
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const KillAt at = static_cast<KillAt>(round % 3);
    const int nth = std::uniform_int_distribution<int>(1, 3)(rng);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      BuyForever(data, at, nth, fds[1]);
    }
    ::close(fds[1]);
    char ready = 0;
    ASSERT_EQ(::read(fds[0], &ready, 1), 1);
    ::close(fds[0]);
    if (at == KillAt::Anywhere) {
      ::usleep(std::uniform_int_distribution<useconds_t>(0, 30000)(rng));
      ::kill(pid, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, status " << status;
    killedInGroup += at == KillAt::InTheGroup;
    killedBeforeAck += at == KillAt::BeforeTheAck;

    // The next start: the store delivers what was not acknowledged.
    {
      engine::Engine eng(OptionsFor(data));
      BootGame(eng);
      platform::SimulatedStore& store = *platform::SimulatedStore::Get();
      for (int i = 0; i < 10 && !store.Unacknowledged().empty(); ++i) eng.Run(1);
      ASSERT_TRUE(store.Unacknowledged().empty());
      const int orders = OrdersMade(data);
      const int ledger = static_cast<int>(RecordManager::GetData(AndroidManager::kPurchaseOrdersTable).size());
      ASSERT_EQ(ledger, orders) << "an order was not credited";
      ASSERT_EQ(UserData::Instance().GetUserGold(), kCoins * orders) << "an order was credited twice or not at all";
      eng.Shutdown();
    }
  }
  EXPECT_GT(killedInGroup, 0);
  EXPECT_GT(killedBeforeAck, 0);
}

}  // namespace
