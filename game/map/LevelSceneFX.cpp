/*
 * Flies rewards across the map screen: coins, stars, boosters, limited-chest keys and lives, each
 * as a timed sequence of waits and tweens. Gold, stars, keys and lives are first written down as
 * debts in owed_, and the sequence pays its debt on landing. Pause, quit and destruction pay
 * whatever is still open, and a done flag keeps the later landing from paying again. Coins and
 * boosters also try to open the mask window, which a separate sequence closes after a fixed time.
 * Most sequences look their handles up again after a wait, since the objects may have gone
 * meanwhile.
 */
#include "game/map/LevelSceneFX.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Log.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/app/HeadlessLines.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIMaskWindow.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/gamedata/ConfigTables.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelSceneActivity.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneLiveBox.h"
#include "game/meta/RateUsWindow.h"
#include "game/sdk/AliyunLog.h"
#include "game/sdk/IOSManager.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// Offsets and speeds below are written in units; positions are multiplied by this to reach world
// space, and distances are divided by it.
constexpr float kU = LevelSceneFX::kUnit;

void Sound(AudioKey key, bool nowPlay = false) {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(key, AudioType::name), nowPlay, 1);
}

// World position of `obj` plus an offset in units.
Vec3 At(const GameObject& obj, float x, float y) { return obj.transform().position() + Vec3{x * kU, y * kU, 0}; }
// Distance in units.
float Units(Vec3 a, Vec3 b) { return engine::Distance(a, b) / kU; }
// Leaves z out, for flights whose target depth is dropped or whose length is judged on the screen
// plane.
float Units2D(Vec3 a, Vec3 b) { return engine::Distance({a.x, a.y, 0}, {b.x, b.y, 0}) / kU; }

// An empty parent handle means the object is created without a parent. The result can be null, so
// callers test it before use.
GameObject* Spawn(const char* path, const engine::Handle<GameObject>& parent) {
  return engine::Current().Instantiate(path, parent ? &parent->transform() : nullptr);
}

// A short-lived burst under `parent` at its origin.
void Burst(const char* path, Transform& parent, double life) {
  if (GameObject* fx = engine::Current().Instantiate(path, &parent)) {
    fx->transform().SetLocalPosition({0, 0, 0});
    fx->transform().SetLocalScale({1, 1, 1});
    engine::Current().Destroy(*fx, life);
  }
}

void SetSprite(GameObject& obj, const std::string& name) {
  if (auto* image = obj.GetComponent<engine::Image>()) image->SetSprite(engine::Current().assets().LoadSprite(name));
}

// The second and third star of two or three.
struct StarRow {
  // Seconds from the start of ShowStars. That loop can only wait forward, so the rows must stay in
  // rising order of this value. The first star has a row too.
  double spawnAt;
  AudioKey startSound;
  bool nowPlay;
  engine::Vec2 spawn;
  float spawnScale, popScale, popAngle;
  engine::Vec2 pop;
  // The two scales after the pop, each reached in 0.1 s; settle2 is the size the star keeps until
  // it flies.
  float settle1, settle2;
  engine::Vec2 hover;
  bool hoverTurns;
  float hoverAngle, landAngle;
  AudioKey landSound;
};

// The scales follow one pattern, 1.2, 0.8 and 1 times the resting size: with 0.88 that gives
// 1.056, 0.704 and 0.88. Change the three together to keep the bounce.
constexpr std::array<StarRow, 2> kTwoStars = {{
    {0,
     AudioKey::ui_star_fly1,
     false,
     {0, 0.6f},
     0.3f,
     1.056f,
     -10,
     {0.8f, 1.3f},
     0.704f,
     0.88f,
     {0.8f, 1},
     true,
     -3,
     10,
     AudioKey::ui_star_1},
    {0.075,
     AudioKey::ui_star_fly2,
     true,
     {0, 0.6f},
     0.3f,
     1.056f,
     10,
     {-0.8f, 1.3f},
     0.704f,
     0.88f,
     {-0.8f, 1},
     false,
     0,
     15,
     AudioKey::ui_star_2},
}};
// Same bounce as above, with the middle star resting at 1 and the outer two at 0.85 (1.02, 0.68,
// 0.85).
constexpr std::array<StarRow, 3> kThreeStars = {{
    {0,
     AudioKey::ui_star_fly1,
     false,
     {0.8f, 0.6f},
     0.2f,
     1.02f,
     20,
     {1.55f, 1.6f},
     0.68f,
     0.85f,
     {1.53f, 1.4f},
     true,
     18,
     10,
     AudioKey::ui_star_1},
    {0.075,
     AudioKey::ui_star_fly2,
     true,
     {0, 0.6f},
     0.3f,
     1.2f,
     8,
     {0, 1.3f},
     0.8f,
     1,
     {0, 1},
     true,
     4,
     10,
     AudioKey::ui_star_2},
    {0.175,
     AudioKey::ui_star_fly3,
     true,
     {-0.8f, 0.6f},
     0.2f,
     1.02f,
     2,
     {-1.65f, 1.3f},
     0.68f,
     0.85f,
     {-1.65f, 1},
     false,
     0,
     8,
     AudioKey::ui_star_3},
}};
// Acts as a speed in units per second: a star 6 units from the chest flies for 6 / 15 = 0.4 s.
constexpr float kStarsDivisor = 15;
constexpr double kStarsHover = 0.18;

}  // namespace

LevelSceneFX* LevelSceneFX::Instance() { return StaticInstance<LevelSceneFX>::Get(); }

void LevelSceneFX::OnCreate() { StaticInstance<LevelSceneFX>::Set(this); }

// --- crediting ---

LevelSceneFX::OwedPtr LevelSceneFX::Owe(Kind kind, int amount) {
  // The list and the flying sequence share one record. If the sequence stops early, the list still
  // holds the debt, and CreditInFlight pays it later.
  owed_.push_back(std::make_shared<Owed>(Owed{kind, amount}));
  return owed_.back();
}

void LevelSceneFX::Pay(const OwedPtr& owed) {
  // A null debt belongs to a flight for show only. A done one was already paid by CreditInFlight
  // while its object was still in the air.
  if (!owed || owed->done) return;
  owed->done = true;
  // Marked and removed before any crediting, so a nested call cannot pay twice. The argument must
  // not be a reference into owed_ itself, because erasing shifts the elements and the kind read
  // below would belong to another debt.
  std::erase(owed_, owed);
  UserData& user = UserData::Instance();
  switch (owed->kind) {
    case Kind::Gold:
      if (owed->amount == 0) return;  // a payout of 0 flies its coins for show
      user.AddUserGold(owed->amount);
      HeadlessLine("credit gold +" + std::to_string(owed->amount));
      return;
    case Kind::Star:
      // Exactly one of the two branches runs: through the map's event component when it exists,
      // otherwise straight into the user data.
      if (LevelSceneEvent* event = LevelSceneEvent::Instance())
        event->StarChestAdd();
      else
        user.AddUserStarBox();
      HeadlessLine("credit star +1");
      return;
    case Kind::Key:
      user.AddXianshibaoxiangYaoshiNum();
      HeadlessLine("credit key +1");
      return;
    case Kind::Life:
      user.AddUserLife(1, "Victory");
      // Takes back the AddFlyLife call that GetLife made when the flight began, so the two must
      // stay paired.
      if (LevelSceneLiveBox* box = LevelSceneLiveBox::Instance()) box->DelFlyLife();
      HeadlessLine("credit life +1");
      return;
  }
}

void LevelSceneFX::CreditInFlight() {
  // Works on a copy because Pay erases from owed_ during the loop.
  const std::vector<OwedPtr> owed = owed_;
  for (const OwedPtr& o : owed) Pay(o);
}

void LevelSceneFX::OnAppPause(bool paused) {
  // The flights go on after the pause; their landings then find the debt done and only play their
  // effects.
  if (paused) CreditInFlight();
}
void LevelSceneFX::OnAppQuit() { CreditInFlight(); }
void LevelSceneFX::OnDestroy() { CreditInFlight(); }

// --- mask window ---

LevelSceneFX::MaskOpening LevelSceneFX::OpenMask() {
  // When the mask is already the top window of its stack, the empty result tells CloseMaskWindow
  // that there is nothing of ours to close.
  if (UIWindowBase* mask = UIManager::GetUI("UIMaskWindow"); mask && UIManager::GetIsExits(*mask))
    if (UIManager::UIStackManager().GetLastUI(mask->m_UIType) == mask) return {};  // someone else's
  auto* mask = dynamic_cast<UIMaskWindow*>(UIManager::OpenUIWindow<UIMaskWindow>());
  if (!mask) return {};
  HeadlessLine("mask open");
  // The opening count is kept with the handle because the same window object can be opened again;
  // the handle alone could not tell a later opening from this one.
  return {engine::Handle<UIMaskWindow>(*mask), mask->openings};
}

engine::Sequence LevelSceneFX::CloseMaskWindow(bool openRateUs, MaskOpening mask) {
  // The time runs from the start of the show and does not depend on the landings, so a longer
  // flight needs a larger kMaskSeconds to stay covered.
  co_await engine::WaitForSeconds(kMaskSeconds);
  UIMaskWindow* window = mask.window.get();
  // Ours while that opening shows, whatever opened above it since.
  if (window && window->openings == mask.opening && UIManager::GetIsExits(*window) &&
      window->windowStatus != UIWindowBase::WindowStatus::CloseAnim) {
    UIManager::CloseUIWindow(*window);
    HeadlessLine("mask close");
  }
  // Reached whether or not a mask was closed, so the rating request does not depend on having
  // owned the mask.
  if (!openRateUs) co_return;
  AliyunLog::Instance().EventLog(EMEventType::rateus, EMEventState::popup);
  if (engine().app().platform == engine::PlatformKind::IPhone) {
    UserData::Instance().SetRateUs();
    if (IOSManager* ios = IOSManager::Instance()) ios->GoToCommnet();
  } else {
    UIManager::OpenUIWindow<RateUsWindow>();
  }
}

// --- coins ---

LevelSceneFX::CoinSplit LevelSceneFX::SplitGold(int gold) {
  int n = 0;
  // Picks the number of coins: one per 10 gold, held to 5 to 15, and from 2000 gold one per 400,
  // held to 5 to 20. So 1999 gives 15 coins, 2000 gives 5 and 10000 gives 20.
  if (gold == 1)
    n = 1;
  else if (gold < 2000)
    n = std::max(5, std::min(15, gold / 10));
  else
    n = std::max(5, std::min(20, gold / 400));
  // The last coin takes the remainder, so the shares add up to exactly gold: 87 gives 8 coins,
  // seven of 10 and a last one of 17. With 3 gold, four coins carry 0 and the last carries 3.
  const int addNum = gold / n;
  return {n, addNum, gold - addNum * (n - 1)};
}

void LevelSceneFX::AddGold(int gold, bool openRateUs, bool credit) {
  const CoinSplit split = SplitGold(gold);
  engine::LogMessage("addNum == " + std::to_string(split.addNum) + "     endNum == " + std::to_string(split.endNum) +
                     "  gold == " + std::to_string(gold));
  if (!playBtn || !goldTrs) return;
  ShowGoldFX(*playBtn, *goldTrs, split.count, split.addNum, split.endNum, openRateUs, credit);
}

void LevelSceneFX::ShowGoldFX(GameObject& btn, GameObject& end, int num, int addNum, int endNum, bool openRateUs,
                              bool credit) {
  const MaskOpening mask = OpenMask();
  static constexpr std::array<float, 7> kX = {-0.4f, -0.25f, -0.1f, 0, 0.1f, 0.25f, 0.4f};
  static constexpr std::array<float, 3> kY = {-0.1f, -0.06f, -0.02f};
  engine::Random& random = engine().random();
  std::vector<OwedPtr> shares;
  // All shares are owed before the first coin starts, so a pause during the staggered launch still
  // pays the whole sum. Without credit the shares are null and Pay ignores them.
  for (int i = 0; i < num; ++i) shares.push_back(credit ? Owe(Kind::Gold, i + 1 == num ? endNum : addNum) : nullptr);
  for (int i = 0; i < num; ++i) {
    const float x = kX[static_cast<size_t>(random.Range(0, 7))];
    const float y = kY[static_cast<size_t>(random.Range(0, 3))];
    // The difference of two draws favours the middle: x shifts by at most 0.04 and y by at most
    // 0.01 units around the chosen grid point.
    const int d = random.Range(0, 5), e = random.Range(0, 5), f = random.Range(0, 2), g = random.Range(0, 2);
    const Vec3 pos{x + static_cast<float>(d - e) / 100, y + static_cast<float>(f - g) / 100, 0};
    // Coins leave 0.08 s apart, the first after 0.08 s and the twelfth after 0.96 s.
    engine::StartSequence(*this, CreateGold(Obj(btn), Obj(end), 0.08f * static_cast<float>(i + 1), pos, num, i,
                                            shares[static_cast<size_t>(i)]));
  }
  engine::StartSequence(*this, CloseMaskWindow(openRateUs, mask));
}

engine::Sequence LevelSceneFX::CreateGold(Obj btn, Obj end, float time, Vec3 pos, int iCount, int index, OwedPtr owed) {
  co_await engine::WaitForSeconds(time);
  // Either end may have been destroyed during the wait. The share then stays in owed_ and is paid
  // by the next CreditInFlight.
  if (!btn || !end) co_return;
  Sound(AudioKey::ui_coin_out, true);
  GameObject* coin = Spawn(kCoinTemplate, fxParent);
  if (!coin) co_return;
  const Vec3 button = btn->transform().position();
  // Above the button, whatever its x.
  const Vec3 start = Vec3{0, button.y + 1.8f * kU, button.z} + pos * kU;
  Transform& t = coin->transform();
  t.SetPosition(start);
  t.SetLocalScale({0, 0, 0});
  engine::TweenScale(t, 1, 0.4);
  if (auto* skeleton = coin->GetComponent<engine::SkeletonAnimator>()) {
    skeleton->SetAlpha(0);
    engine::Handle<engine::SkeletonAnimator> s(*skeleton);
    engine::TweenFloat(
        *coin, [s] { return s ? s->alpha() : 1.0f; },
        [s](float a) {
          if (s) s->SetAlpha(a);
        },
        1, 0.04);
    skeleton->timeScale = 2;
  }
  // The more coins there are, the longer each one hangs, and later coins drop more slowly. With 12
  // coins the first is done after 0.17 + 0.6 = 0.77 s and the last after 0.17 + 1.04 = 1.21 s.
  const double dropDelay = 0.05 + iCount * 0.01;
  const double drop = 0.6 + index * 0.04;
  engine::TweenPosition(t, start - Vec3{0, 0.6f * kU, 0}, drop).SetDelay(dropDelay).SetEase(Ease::OutQuad);
  // The coin spins at double speed for at most 0.9 s. A drop of 1.21 s is therefore waited out as
  // 0.9 s fast and 0.31 s at normal speed, while one of 0.77 s slows down only at its end.
  co_await engine::WaitForSeconds(std::min(0.9, dropDelay + drop));
  if (auto* skeleton = coin->GetComponent<engine::SkeletonAnimator>(); skeleton && dropDelay + drop > 0.9)
    skeleton->timeScale = 1;
  if (dropDelay + drop > 0.9) co_await engine::WaitForSeconds(dropDelay + drop - 0.9);
  if (auto* skeleton = coin->GetComponent<engine::SkeletonAnimator>()) skeleton->timeScale = 1;
  if (!end) co_return;
  const Vec3 target = end->transform().position();
  // The time is measured from the spawn point, not from the spot 0.6 units lower where the drop
  // ended.
  const double fly = Units(target, start) / kCoinSpeed;
  engine::TweenPosition(t, target, fly).SetEase(Ease::InCubic);
  co_await engine::WaitForSeconds(fly);
  // The bounce goes to the parent of the target, and the burst to goldTrs, whichever target was
  // passed in.
  if (Transform* parent = end->transform().parent()) PlayScale(*parent);
  if (goldTrs) Burst(kCoinBurstTemplate, goldTrs->transform(), 1.2);
  Pay(owed);
  engine().Destroy(*coin);
  Sound(AudioKey::ui_coin_reward, true);
}

void LevelSceneFX::PlayScale(Transform& t) {
  // The tweens are chained by delay alone: each delay is the sum of the durations before it, so
  // changing one duration means moving the later delays. The last one ends at scale 1, which the
  // target is taken to have at rest.
  engine::TweenScale(t, 0.8f, 0.02);
  engine::TweenScale(t, 1.04f, 0.02).SetDelay(0.02);
  engine::TweenScale(t, 0.92f, 0.02).SetDelay(0.04);
  engine::TweenScale(t, 1, 0.05).SetDelay(0.06);
}

// --- stars ---

float LevelSceneFX::GetStarTime(int starNum) { return starNum == 1 ? 1.0f : starNum == 2 ? 1.2f : 1.4f; }

void LevelSceneFX::ShowStar(GameObject& btn, GameObject& end, int starNum) {
  // Any number other than 1 or 2 shows and credits three stars, 0 included.
  const int count = starNum == 1 ? 1 : starNum == 2 ? 2 : 3;
  std::vector<OwedPtr> owed;
  for (int k = 0; k < count; ++k) owed.push_back(Owe(Kind::Star, 1));
  if (count == 1)
    engine::StartSequence(*this, ShowStar1(Obj(btn), Obj(end), std::move(owed)));
  else
    engine::StartSequence(*this, ShowStars(Obj(btn), Obj(end), count, std::move(owed)));
}

engine::Sequence LevelSceneFX::ShowStar1(Obj btn, Obj end, std::vector<OwedPtr> owed) {
  if (!btn) co_return;
  GameObject* star = Spawn(kStarTemplate, fxParent);
  if (!star) co_return;
  Transform& t = star->transform();
  t.SetPosition(At(*btn, 0, 0.6f));
  t.SetLocalScale({0.3f, 0.3f, 0});
  SetSprite(*star, "LevelScene/star_icon_blur");
  Sound(AudioKey::ui_star_fly1);
  Obj self(*star);
  // The blurred picture stays for the 0.15 s of the pop and is then swapped for the sharp one. The
  // callback holds a handle because the star may be gone by then.
  engine::TweenScale(t, 1.2f, 0.15).OnComplete([self] {
    if (self) SetSprite(*self, "LevelScene/star_icon_1");
  });
  engine::TweenLocalRotationZ(t, 5, 0.15);
  engine::TweenPosition(t, At(*btn, 0, 2), 0.15);
  co_await engine::WaitForSeconds(0.15);
  engine::TweenScale(t, 0.8f, 0.1);
  engine::TweenLocalRotationZ(t, 0, 0.1);
  co_await engine::WaitForSeconds(0.1);
  engine::TweenScale(t, 1, 0.1);
  engine::TweenLocalRotationZ(t, 0, 0.1);
  co_await engine::WaitForSeconds(0.2);  // the second step and a hold
  if (btn) {
    // Begins 0.45 s after the start and ends at 0.75 s, when the flight to the chest takes over
    // from wherever the star then is.
    engine::TweenPosition(t, At(*btn, 0, 1.7f), 0.3).SetEase(Ease::OutQuad);
    engine::TweenLocalRotationZ(t, -8, 0.3);
  }
  co_await engine::WaitForSeconds(0.3);
  if (!end) co_return;
  const Vec3 target = end->transform().position();
  const double fly = Units(t.position(), target) / kCoinSpeed;
  engine::TweenPosition(t, target, fly).SetEase(Ease::InCubic);
  engine::TweenScale(t, 0.4f, fly).SetEase(Ease::InCubic);
  engine::TweenLocalRotationZ(t, 10, fly / 2).SetEase(Ease::InCubic);
  co_await engine::WaitForSeconds(fly);
  Pay(owed.front());
  Sound(AudioKey::ui_star_1);
  engine().Destroy(*star);
}

engine::Sequence LevelSceneFX::ShowStars(Obj btn, Obj end, int count, std::vector<OwedPtr> owed) {
  if (!btn) co_return;
  const StarRow* rows = count == 2 ? kTwoStars.data() : kThreeStars.data();
  std::vector<Obj> stars;
  double now = 0;
  for (int k = 0; k < count; ++k) {
    const StarRow& row = rows[k];
    // Only the difference to the previous row is waited: rows at 0, 0.075 and 0.175 s give waits
    // of 0.075 and 0.1 s.
    if (row.spawnAt > now) {
      co_await engine::WaitForSeconds(row.spawnAt - now);
      now = row.spawnAt;
    }
    GameObject* star = btn ? Spawn(kStarTemplate, fxParent) : nullptr;
    if (!star) co_return;
    Transform& t = star->transform();
    t.SetPosition(At(*btn, row.spawn.x, row.spawn.y));
    t.SetLocalScale({row.spawnScale, row.spawnScale, 0});
    SetSprite(*star, "LevelScene/star_icon_blur");
    Sound(row.startSound, row.nowPlay);
    Obj self(*star);
    engine::TweenScale(t, row.popScale, 0.15).OnComplete([self] {
      if (self) SetSprite(*self, "LevelScene/star_icon_1");
    });
    engine::TweenLocalRotationZ(t, row.popAngle, 0.15);
    engine::TweenPosition(t, At(*btn, row.pop.x, row.pop.y), 0.15);
    // The settling steps are queued by delay instead of awaited, so the loop can bring in the next
    // star while this one still bounces. They end at 0.35 s, the length of the wait after the
    // loop.
    engine::TweenScale(t, row.settle1, 0.1).SetDelay(0.15);
    engine::TweenScale(t, row.settle2, 0.1).SetDelay(0.25);
    stars.push_back(self);
  }
  // The first hover starts 0.35 s after the last star came; each next hover a quarter of the previous star's
  // travel after that star took off.
  co_await engine::WaitForSeconds(0.35);
  double firstTravel = 0;
  for (int k = 0; k < count; ++k) {
    const StarRow& row = rows[k];
    GameObject* star = stars[static_cast<size_t>(k)].get();
    if (!star || !btn || !end) co_return;
    Transform& t = star->transform();
    engine::TweenPosition(t, At(*btn, row.hover.x, row.hover.y), kStarsHover).SetEase(Ease::OutQuad);
    if (row.hoverTurns) engine::TweenLocalRotationZ(t, row.hoverAngle, kStarsHover).SetEase(Ease::OutQuad);
    co_await engine::WaitForSeconds(kStarsHover);
    if (!end || !stars[static_cast<size_t>(k)]) co_return;
    const Vec3 target = end->transform().position();
    const double travel = Units(t.position(), target) / kStarsDivisor;
    // All stars shrink and turn in the time of the first star's flight, while each one moves and
    // lands by its own travel time.
    if (k == 0) firstTravel = travel;
    engine::TweenPosition(t, target, travel).SetEase(Ease::InCubic);
    engine::TweenScale(t, 0.32f, firstTravel).SetEase(Ease::InCubic);
    engine::TweenLocalRotationZ(t, row.landAngle, firstTravel / 2).SetEase(Ease::InCubic);
    const AudioKey landSound = row.landSound;
    const OwedPtr point = owed[static_cast<size_t>(k)];
    const engine::Handle<LevelSceneFX> me(*this);
    const Obj self = stars[static_cast<size_t>(k)];
    // Landing runs on its own so that the next star's hover keeps its time.
    engine::Sequence landing = [](engine::Handle<LevelSceneFX> fx, Obj star, OwedPtr p, AudioKey sound,
                                  double after) -> engine::Sequence {
      co_await engine::WaitForSeconds(after);
      if (LevelSceneFX* f = fx.get()) f->Pay(p);
      Sound(sound);
      if (star) engine::Current().Destroy(*star);
    }(me, self, point, landSound, travel);
    engine::StartSequence(*this, std::move(landing));
    // With a travel of 0.4 s the next hover starts 0.1 s after this star took off, so several
    // stars can be in the air together.
    if (k + 1 < count) co_await engine::WaitForSeconds(travel / 4);
  }
}

// --- boosters ---

void LevelSceneFX::GiveProps(const std::vector<RewardObj>& reward, int type, GameObject* endObj,
                             GameObject* _fxParent) {
  // Without a target of its own, the flight goes to the play button.
  GameObject* end = endObj ? endObj : playBtn.get();
  const MaskOpening mask = OpenMask();
  static constexpr std::array<float, kShownProps> kDelays = {0.01f, 0.15f, 0.30f, 0.45f};
  const Obj parent = _fxParent ? Obj(*_fxParent) : Obj();
  // Rewards beyond kShownProps get no icon. No debt is taken for boosters, so CreditInFlight knows
  // nothing of them.
  for (size_t k = 0; k < reward.size() && k < kShownProps; ++k)
    engine::StartSequence(
        *this, playShowProp(end ? Obj(*end) : Obj(), static_cast<int>(k) + 1, reward[k], kDelays[k], type, parent));
  engine::StartSequence(*this, CloseMaskWindow(false, mask));
}

engine::Sequence LevelSceneFX::playShowProp(Obj end, int index, RewardObj reward, float time, int type, Obj _fxParent) {
  co_await engine::WaitForSeconds(time);
  co_await ShowProp(end, index, reward, type, _fxParent);
}

engine::Sequence LevelSceneFX::ShowProp(Obj end, int index, RewardObj reward, int type, Obj _fxParent) {
  Sound(AudioKey::ui_item_reward, true);
  // Type 1 uses the component's own fxParent; any other type uses the parent handed to GiveProps,
  // or none.
  GameObject* icon = type == 1 ? Spawn(kPropTemplate, fxParent) : Spawn(kPropUI2Template, _fxParent);
  if (!icon) co_return;
  static constexpr std::array<Vec3, kShownProps> kPlaces = {
      {{0, 0, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.8f, 0}, {-0.5f, 1.2f, 0}}};
  Transform& t = icon->transform();
  // The index counts from 1 and must not pass kShownProps. The places are world positions,
  // independent of the button.
  const Vec3 place = kPlaces[static_cast<size_t>(index - 1)] * kU;
  t.SetPosition(place);
  // The first icon is drawn on top.
  if (auto* canvas = icon->GetComponent<engine::Canvas>()) {
    canvas->overrideSorting = true;
    // The first icon gets order 100, the fourth 97.
    canvas->sortingOrder = 101 - index;
  }
  if (auto* image = icon->GetComponent<engine::Image>()) {
    image->SetSprite(engine().assets().LoadSprite("Prop/target_icon_" + std::to_string(reward.rewardID) + "a"));
    image->SetNativeSize();
  }
  t.SetLocalScale({0.3f, 0.3f, 0});
  // The bounce ends after 0.47 s, and the wait of 0.67 s below leaves 0.2 s of rest before
  // take-off.
  engine::TweenScale(t, 1.44f, 0.15);
  engine::TweenScale(t, 1.08f, 0.12).SetDelay(0.15);
  engine::TweenScale(t, 1.32f, 0.1).SetDelay(0.27);
  engine::TweenScale(t, 1.2f, 0.1).SetDelay(0.37);
  if (fxParent)
    if (GameObject* light = Spawn(kPropLightTemplate, fxParent)) {
      light->transform().SetPosition(place);
      light->transform().SetLocalScale({1, 1, 1});
      engine().Destroy(*light, 1.2);
    }
  co_await engine::WaitForSeconds(0.67);
  if (!end) co_return;
  const Vec3 target = end->transform().position();
  const double travel = Units2D(t.position(), target) / kPropSpeed;
  engine::TweenPosition(t, t.position() + Vec3{0, 0.5f * kU, 0}, 0.2).SetEase(Ease::OutQuad);
  // Growth lasts through the 0.2 s lift and the first half of the flight; the shrinking tween
  // starts at that very moment, so the two never pull on the scale together.
  engine::TweenScale(t, 1.44f, 0.2 + travel / 2);
  co_await engine::WaitForSeconds(0.2);
  engine::TweenPosition(t, {target.x, target.y, 0}, travel).SetEase(Ease::InCubic);
  engine::TweenScale(t, 0.48f, travel / 2).SetDelay(travel / 2).SetEase(Ease::InCubic);
  co_await engine::WaitForSeconds(travel);
  if (type == 1)
    PropEnd();
  else if (end)
    PropEnd2(*end);
  engine().Destroy(*icon);
}

void LevelSceneFX::PropEnd() {
  Sound(AudioKey::ui_item_bag, true);
  if (LevelSceneEvent* event = LevelSceneEvent::Instance()) event->PropReward();
}

void LevelSceneFX::PropEnd2(GameObject& end) {
  Sound(AudioKey::ui_item_bag);
  Burst(kPropEndTemplate, end.transform(), 1.2);
}

// --- limited-chest key ---

void LevelSceneFX::ShowKeyAnim(GameObject& btn, GameObject& end) {
  // The key is owed before the sequence starts, so it is credited even if the animation cannot run
  // to its end.
  engine::StartSequence(*this, ShowKeyAnim1(Obj(btn), Obj(end), Owe(Kind::Key, 1)));
}

engine::Sequence LevelSceneFX::ShowKeyAnim1(Obj btn, Obj end, OwedPtr owed) {
  if (!btn) co_return;
  Sound(AudioKey::ui_key_out);
  GameObject* key = Spawn(kKeyTemplate, fxParent);
  if (!key) co_return;
  Transform& t = key->transform();
  t.SetPosition(At(*btn, 0, 0.6f));
  t.SetLocalScale({0.3f, 0.3f, 0});
  engine::TweenScale(t, 1, 0.3);
  engine::TweenLocalRotationZ(t, 5, 0.3);
  engine::TweenPosition(t, At(*btn, 0, 2), 0.3);
  // All steps are queued at once: up until 0.3 s, still until 0.7, turning until 1.3, drawing back
  // until 1.6. The wait below must match that last end, or the flight would start from a wrong
  // place.
  engine::TweenLocalRotationZ(t, -35, 0.6).SetDelay(0.7);
  engine::TweenPosition(t, At(*btn, -0.3f, 1.7f), 0.3).SetDelay(1.3).SetEase(Ease::OutQuad);
  co_await engine::WaitForSeconds(1.6);
  if (!end) co_return;
  const Vec3 target = end->transform().position();
  const double travel = Units(t.position(), target) / kCoinSpeed;
  engine::TweenPosition(t, target, travel).SetEase(Ease::InCubic);
  engine::TweenScale(t, 0.4f, travel).SetEase(Ease::InCubic);
  engine::TweenLocalRotationZ(t, -35, travel / 2).SetEase(Ease::InCubic);
  co_await engine::WaitForSeconds(travel);
  Sound(AudioKey::ui_key_fly);
  Pay(owed);
  PlayXianshibaoxiangboomlizi();
  // The key vanishes at landing, but its object lives on for 2 s.
  engine::TweenScale(t, 0, 0.01);
  engine().Destroy(*key, 2);
}

void LevelSceneFX::PlayXianshibaoxiangboomlizi() {
  if (LevelSceneActivity* activity = LevelSceneActivity::Instance()) activity->PlayXianshibaoxiangboomlizi();
}

// --- a life from the inbox ---

void LevelSceneFX::GetLife(LifeBoxItem& boxItem) {
  if (LevelSceneLiveBox* box = LevelSceneLiveBox::Instance()) box->AddFlyLife();
  // The start point is read now and passed by value, so the flight does not need the inbox item to
  // stay alive.
  const Vec3 from = boxItem.iconImage ? boxItem.iconImage->transform().position() : boxItem.transform().position();
  engine::StartSequence(*this, FlyLife(from, Owe(Kind::Life, 1)));
}

engine::Sequence LevelSceneFX::FlyLife(Vec3 from, OwedPtr owed) {
  GameObject* life = Spawn(kLifeTemplate, fxParent);
  // Without an icon or a target nothing flies, and the life stays owed until the next
  // CreditInFlight.
  if (!life || !lifeTrs) co_return;
  Transform& t = life->transform();
  t.SetLocalScale({1, 1, 1});
  t.SetPosition(from);
  const Vec3 to = lifeTrs->transform().position();
  const float dy = (to.y - from.y) / kU;
  // The path swings out to the right and back. With a rise of 6 units the inner points lie at
  // heights of -0.3, 1.2 and 4 units above the start.
  const std::vector<Vec3> path = {from, from + Vec3{0.9f * kU, -0.3f * kU, 0}, from + Vec3{1.6f * kU, dy / 5 * kU, 0},
                                  from + Vec3{1.2f * kU, dy / 1.5f * kU, 0}, to};
  float length = 0;
  // Adds up the straight pieces between the points. The smoothed curve is a little longer, so
  // kLifeSpeed is only nearly the real average speed.
  for (size_t k = 1; k < path.size(); ++k) length += Units2D(path[k - 1], path[k]);
  const double duration = length / kLifeSpeed;
  engine::TweenPath(t, path, duration, engine::PathType::CatmullRom).SetEase(Ease::InCubic);
  co_await engine::WaitForSeconds(duration);
  Pay(owed);
  if (lifeTrs) Burst(kLifeBurstTemplate, lifeTrs->transform(), 1.2);
  engine().Destroy(*life);
  Sound(AudioKey::ui_life_reward, true);
}
