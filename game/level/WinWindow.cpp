/*
 * Runs the result window of a won level from opening to close. OnOpen records the win, fills the
 * texts, starts the stars and picks one advert offer, which ADType and reward then hold for the
 * icon, the placement and the payout. The stars form a chain: PlayStar starts the first, and
 * StarDone starts the next or sets initEnd, which unlocks play and close. ADCallBack pays the
 * offer by continuing that chain, or by crediting the reward and flying an icon through ShowProp
 * to PropEnd. Effects are spawned from templates registered at the end, so registration must come
 * before the first opening.
 */
#include "game/level/WinWindow.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/board_rules/EffectManage.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/gamedata/tables/DataConfigWinAD.h"
#include "game/level/GameScene.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Compared with the count of levels passed. OnOpen stops raising the count here and from then on
// advances the stage number instead.
constexpr int kLastLevel = 1500;

// A table cell as an integer; 0 when it is not one.
int CellInt(DataConfigWinAD::Key key, DataConfigWinAD::Type column) {
  const std::string& cell = DataConfigWinAD::Instance().GetContentByKeyAndType(key, column);
  int v = 0;
  const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
  // Both tests are needed: "12a" parses as 12 without an error but stops early, so it gives 0, as
  // do an empty cell and a number too large for int.
  return ec == std::errc() && end == cell.data() + cell.size() ? v : 0;
}

// Puts n in place of the first '@': "Level @" with 12 becomes "Level 12". A text without '@' comes
// back unchanged.
std::string FillNumber(std::string text, int n) {
  const size_t at = text.find('@');
  if (at != std::string::npos) text.replace(at, 1, std::to_string(n));
  return text;
}

// Turns a failed creation into a logged error and a null result, so a missing effect cannot break
// off the win flow. Callers must test the result; who names the calling method in the log.
GameObject* Spawn(std::string_view path, GameObject& parent, const char* who) {
  try {
    return &GameObjectManager::CreateGameObject(path, &parent);
  } catch (const std::exception& e) {
    engine::LogError(std::string("WinWindow::") + who + "(): " + e.what());
    return nullptr;
  }
}

// Gives "01" to "03" for the stars. Clip names, light paths and the light templates' registration
// share it, so they have to change together.
std::string StarSuffix(int index) { return "0" + std::to_string(index); }

}  // namespace

WinWindow* WinWindow::Instance() { return StaticInstance<WinWindow>::Get(); }

// The order matters here. Title, stage badge, crown and caption colours read the level count
// before it is raised, and the offer is chosen last, from the loss count saved before the counters
// change.
void WinWindow::OnOpen() {
  // The window is hidden and reused: nothing of an earlier opening carries over.
  initEnd = false;
  isPlayAD = false;
  isShowProp = false;
  ADType = 1;
  reward = RewardObj(0, 0);

  StaticInstance<WinWindow>::Set(this);
  UserData& user = UserData::Instance();
  UserDataDifficult& difficult = UserDataDifficult::Instance();
  user.isFromWin = true;
  // The losses of the level just won, before the level counter moves on.
  const int loseNum = user.GetLoseNumByLevel();
  user.AddGameWinNum();
  user.RestarGameLoseNum();
  if (GameObject* stage = stageObj.get()) stage->SetActive(user.GetUserLevel() == kLastLevel);
  AudioPlayManager::PlaySFX2D("ui_win", true, 1);

  const GameScene* scene = GameScene::Instance();
  // std::stoll throws on text that does not start with a number, so GetNowTime has to return
  // digits. The duration is a plain difference, so startTime must be in the same unit.
  const int64_t now = std::stoll(AliyunLog::GetNowTime());
  AliyunLog::Instance().LevelLog(EMLevelState::win, scene ? static_cast<float>(now - scene->startTime) : 0.f,
                                 scene ? scene->dicUsePropCount : std::map<EMProps, int>{});
  if (!user.GetInfiniteLife()) user.AddUserLife(1, "Win");

  engine::SkeletonAnimator* crown = playBtnAnimation.get();
  const std::string title = LanguageManager::GetTextByKey(LanguageENKey::Win_title);
  if (difficult.isDifficultLevel) {
    if (engine::Text* t = Win_title.get()) t->SetText(FillNumber(title, difficult.GetUserSelectLevel()));
    if (crown) crown->Play("huangguan_anniu", false);
  } else {
    if (engine::Text* t = Win_title.get()) t->SetText(FillNumber(title, user.GetUserSelectLevel()));
    if (engine::Text* t = stageLevelText.get()) t->SetText("Stage " + std::to_string(user.GetUserStageLevel()));
  }

  const bool champion = user.GetUserLevel() == kLastLevel && !difficult.isDifficultLevel;
  if (engine::Shadow* shadow = play_btn_shadow.get()) {
    // Both colour sets are written out in full because the window is reused: a difficult level won
    // after a champion win must get its green back.
    shadow->effectColor =
        champion ? engine::Color{0.725f, 0.38f, 0.031f, 1} : engine::Color{10 / 255.f, 123 / 255.f, 23 / 255.f, 1};
    if (auto* outline = shadow->GetComponent<engine::Outline>())
      outline->effectColor =
          champion ? engine::Color{0.678f, 0.3f, 0.02f, 1} : engine::Color{5 / 255.f, 122 / 255.f, 18 / 255.f, 1};
  }

  if (engine::Text* t = Win_score.get()) t->SetText(LanguageManager::GetTextByKey(LanguageENKey::Win_score));
  if (engine::Text* t = Win_btn.get()) t->SetText(LanguageManager::GetTextByKey(LanguageENKey::Win_btn));
  if (engine::Text* t = scoreText.get()) t->SetText(std::to_string(scene ? scene->toScore : 0));
  // PlayStar waits half a second before it reads nowStar, so the rest of this method is done
  // before the first star appears.
  engine::StartSequence(*this, PlayStar());

  if (difficult.isDifficultLevel) {
    if (crown) crown->Play("huangguan_anniu", false);
    difficult.AddUserLevel();
  } else {
    if (crown && !crown->current()) crown->Initialize();
    PlayCrown(false);
    // The two tests run in sequence on purpose. A count of 1499 becomes 1500 here and then also
    // passes the next test, raising the stage; a count already at 1500 stays and raises just the
    // stage.
    if (user.GetUserLevel() <= kLastLevel - 1) user.AddUserLevel();
    if (user.GetUserLevel() == kLastLevel) user.SetUserStageLevel(user.GetUserStageLevel() + 1);
  }
  user.GameWin(user.nowStar);

  // Undoes what ADCallBack leaves behind after a payout: the offer panel hidden and the received
  // line showing.
  if (GameObject* end = adFreeEnd.get()) end->SetActive(false);
  if (GameObject* panel = OfferPanel()) panel->SetActive(true);
  // Sets ADType and reward, which the icon and the placement below read, so it has to run before
  // them.
  ChooseOffer(loseNum);
  CreateOfferIcon();
  const EMAdLocaltion placement = PlacementOf(ADType, reward);
  if (placement != EMAdLocaltion::none)
    AliyunLog::Instance().AdsLog(EMADType::video, placement, EMADState::exposure, EMADPlatform::MoPub);
}

// Finds the panel as the parent of the icon holder, since no handle to it is kept. Hiding it takes
// the icon, the amount and the advert button with it.
GameObject* WinWindow::OfferPanel() const {
  const GameObject* holder = adFreeParent.get();
  engine::Transform* parent = holder ? holder->transform().parent() : nullptr;
  return parent ? &parent->gameObject() : nullptr;
}

void WinWindow::PlayCrown(bool prop) {
  engine::SkeletonAnimator* crown = playBtnAnimation.get();
  if (!crown) return;
  UserData& user = UserData::Instance();
  const int streak = user.GetNowWinningStreak();
  static constexpr const char* kWin[] = {"huangguan_anniu", "huangguan01_1", "huangguan02_2", "huangguan03_3"};
  static constexpr const char* kProp[] = {"huangguan_anniu_tiao_daoju", "huangguan_anniu_tiao_daoju01",
                                          "huangguan_anniu_tiao_daoju02", "huangguan_anniu_tiao_daoju03"};
  // Clamps the streak to the four clips: -1 and 0 give 0, 2 gives 2, and 5 gives 3. With prop set
  // and 1500 levels passed, a streak of 5 plays "yellow_huangguan_anniu_tiao_daoju03".
  const size_t step = streak <= 0 ? 0 : streak >= 3 ? 3 : static_cast<size_t>(streak);
  const std::string prefix = user.GetUserLevel() == kLastLevel ? "yellow_" : "";
  crown->Play(prefix + (prop ? kProp : kWin)[step], false);
}

// --- the offer ---

void WinWindow::ReadTable(int& w1, int& w2, int& w3) {
  // The lists are members and outlive an opening, so without clearing them the rows would pile up
  // and old ones would stay in the draw.
  rewardList1.clear();
  rewardList2.clear();
  rewardList3.clear();
  // A position without a row in the table keeps the weight 1.
  int weights[3] = {1, 1, 1};
  std::vector<RewardObj>* lists[3] = {&rewardList1, &rewardList2, &rewardList3};
  using Type = DataConfigWinAD::Type;
  for (size_t k = 0; k < DataConfigWinAD::kRowCount; ++k) {
    const auto key = static_cast<DataConfigWinAD::Key>(k);
    const int pos = CellInt(key, Type::Pos);
    // Also drops a row whose position cell is not a number, since CellInt reads it as 0. The lists
    // are indexed by pos - 1, so nothing outside 1 to 3 may pass.
    if (pos < 1 || pos > 3) continue;
    lists[pos - 1]->emplace_back(CellInt(key, Type::Reward), CellInt(key, Type::Number));
    // The last row of a position sets its weight: rows with 40 and then 25 leave 25. The weights
    // are not summed.
    weights[pos - 1] = CellInt(key, Type::Weight);
  }
  w1 = weights[0];
  w2 = weights[1];
  w3 = weights[2];
}

// With w1 = 50, w2 = 30 and fewer than two losses, r = 50 still gives 1, r = 51 to 80 gives 2 and
// r = 81 gives 3. After two losses r = 30 gives 2 and r = 31 gives 3. The third weight matters
// just through the range the caller draws r from.
int WinWindow::PositionOf(int loseNum, int w1, int w2, int r) {
  if (loseNum >= 3) return 3;
  if (loseNum == 2) return r > w2 ? 3 : 2;
  if (r <= w1) return 1;
  if (r <= w1 + w2) return 2;
  return 3;
}

void WinWindow::ChooseOffer(int loseNum) {
  UserData& user = UserData::Instance();
  // Missing stars take precedence over the table: fewer than 3 stars, a score below the third
  // star's, and at most 2 star offers counted so far. With one star won, the amount reads "+2".
  if (user.nowStar < 3 && user.GetWinADStarNum() <= 2 && user.toScore < user.score3Star) {
    ADType = 1;
    if (engine::Text* t = adNumText.get()) t->SetText("+" + std::to_string(3 - user.nowStar));
    // Counted when offered, watched or not.
    user.AddWinADStar();
    return;
  }
  int w1 = 1, w2 = 1, w3 = 1;
  ReadTable(w1, w2, w3);
  engine::Random& random = engine().random();
  // After two losses position 1 is out of the draw, so its weight must not widen the range.
  const int span = loseNum == 2 ? w2 + w3 : w1 + w2 + w3;
  // Three losses or more fix the position without a draw, and a span of 0 or less leaves nothing
  // to draw from. With all weights 0, r = 0 gives position 1, or 2 after two losses.
  const int r = loseNum >= 3 || span <= 0 ? 0 : random.Range(0, span);
  SetReward(PositionOf(loseNum, w1, w2, r));
  if (engine::Text* t = adNumText.get()) t->SetText("+" + std::to_string(reward.rewardNum));
}

void WinWindow::SetReward(int pos) {
  const std::vector<RewardObj>* lists[3] = {&rewardList1, &rewardList2, &rewardList3};
  const std::vector<RewardObj>* chosen = pos >= 1 && pos <= 3 ? lists[pos - 1] : nullptr;
  if (!chosen || chosen->empty()) {
    chosen = nullptr;
    // Takes the first list with rows, in the order 1, 2, 3, so a gap in the table still yields an
    // offer.
    for (const std::vector<RewardObj>* list : lists)
      if (!list->empty()) {
        chosen = list;
        break;
      }
    engine::LogWarning("WinWindow::SetReward(): no row for position " + std::to_string(pos) +
                       (chosen ? "; another position's row is offered" : "; no offer"));
  }
  if (!chosen) {
    // The id 0 marks "no offer". ADType has to leave 1 as well, because PlacementOf tests the type
    // before the id and would otherwise report a star offer.
    reward = RewardObj(0, 0);
    ADType = 2;
    return;
  }
  SetReward(*chosen);
}

void WinWindow::SetReward(const std::vector<RewardObj>& list) {
  if (list.empty()) return;
  // Ten numbers per row give every row the same chance: with 3 rows u runs from 0 to 29, and u =
  // 25 picks row 2, counted from 0.
  const int u = engine().random().Range(0, 10 * static_cast<int>(list.size()));
  reward = list[static_cast<size_t>(u / 10)];
  // The id alone decides the type: 7 is a life, 8 is coins, and any other id counts as a booster.
  // CreateOfferIcon picks its icon by this type.
  ADType = reward.rewardID == 7 ? 4 : reward.rewardID == 8 ? 3 : 2;
}

EMAdLocaltion WinWindow::PlacementOf(int adType, const RewardObj& reward) {
  if (adType == 1) return EMAdLocaltion::winfreestars;
  const int id = reward.rewardID;
  if (id == 0) return EMAdLocaltion::none;
  // Relies on the six booster placements being consecutive in the enum: id 3 gives winpropprop1 +
  // 2. Inserting a value between them would shift the placements.
  if (id >= 1 && id <= 6) return static_cast<EMAdLocaltion>(static_cast<int>(EMAdLocaltion::winpropprop1) + (id - 1));
  if (id == 7) return EMAdLocaltion::winpropproplife;
  if (id == 8) {
    const int n = reward.rewardNum;
    // The upper bounds are inclusive: 20 coins give the first placement, 21 the second, 50 the
    // third and 51 the fourth.
    return n <= 20   ? EMAdLocaltion::winproppropcoins1
           : n <= 30 ? EMAdLocaltion::winproppropcoins2
           : n <= 50 ? EMAdLocaltion::winproppropcoins3
                     : EMAdLocaltion::winproppropcoins4;
  }
  // An id outside 0 to 8 still gets a placement, so it counts as an offer and its advert can be
  // shown.
  return EMAdLocaltion::winproppropcoins1;
}

void WinWindow::CreateOfferIcon() {
  GameObject* holder = adFreeParent.get();
  if (!holder) return;
  const char* path = ADType == 1 ? kIconStar : ADType == 2 ? kIconTarget : ADType == 3 ? kIconCoin : kIconLive;
  GameObject* icon = Spawn(path, *holder, "CreateOfferIcon");
  // Kept so that OnClose can destroy the icon; a failed spawn stores null.
  adfree = icon;
  if (!icon) return;
  if (auto* rect = icon->GetComponent<engine::UIRect>()) rect->SetAnchoredPosition({50, 14});
  icon->transform().SetLocalScale(Vec3::One());
}

// Just asks for the advert. Nothing is credited here; that is left to ADCallBack, and once it has
// run, isPlayAD makes further clicks do nothing.
void WinWindow::OnClickAD() {
  if (isPlayAD) return;
  const EMAdLocaltion placement = PlacementOf(ADType, reward);
  if (placement == EMAdLocaltion::none) return;
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(placement);
}

void WinWindow::ADCallBack() {
  // The offer pays once.
  if (isPlayAD) return;
  AudioPlayManager::PlaySFX2D("ui_item_reward", true);
  isPlayAD = true;
  if (GameObject* panel = OfferPanel()) panel->SetActive(false);
  if (GameObject* end = adFreeEnd.get()) end->SetActive(true);
  UserData& user = UserData::Instance();
  if (ADType == 1) {
    // Locks the play and close buttons again until the added stars have played and StarDone sets
    // initEnd.
    initEnd = false;
    const int had = user.nowStar;
    // Raised before the next star is created, because StarDone compares against it. With one star
    // won, star 2 ends, finds 3 instead of 2 and goes on to star 3.
    user.nowStar = 3;
    if (had <= 0)
      CreateStar1();
    else if (had == 1)
      CreateStar2();
    else
      CreateStar3();
    return;
  }
  // Credited now: the flight only shows it, so leaving before it lands loses nothing.
  const int id = reward.rewardID, n = reward.rewardNum;
  if (id == 8)
    user.AddUserGold(n);
  else if (id == 7)
    user.AddUserLife(n, "Victory");
  else if (id != 0)
    user.AddUserPropByID(id, n);
  // Holds back the close button until the icon lands; the play button does not wait for it.
  isShowProp = true;
  AliyunLog::Instance().PropLog(EMPropsGetLocaltion::winfreeads, EMUsePropLocaltion::none, id, n, true);
  engine::StartSequence(*this, ShowProp(adEndGameObj, reward));
}

// The icon pops up, rests, rises a little and flies to the target. Both parameters are taken by
// value, so they live in the coroutine across its waits.
engine::Sequence WinWindow::ShowProp(engine::Handle<GameObject> end, RewardObj shown) {
  GameObject* made = Spawn(kPropIcon, gameObject(), "ShowProp");
  // Without an icon there is no flight to wait for, so the closing steps run at once and the close
  // button is freed.
  if (!made) {
    isShowProp = false;
    PropEnd();
    co_return;
  }
  // The icon may be destroyed during a wait, so it is held by handle and looked up again after
  // each one.
  engine::Handle<GameObject> icon(made);
  if (auto* canvas = made->GetComponent<engine::Canvas>()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = 100;
  }
  if (auto* image = made->GetComponent<engine::Image>()) {
    try {
      // A missing sprite is logged and the flight goes on, since its landing is what clears
      // isShowProp and calls PropEnd.
      image->SetSprite(
          ResourceManager::Load<engine::Sprite>("Prop/target_icon_" + std::to_string(shown.rewardID) + "a"));
    } catch (const std::exception& e) {
      engine::LogError(std::string("WinWindow::ShowProp(): ") + e.what());
    }
  }
  engine::Transform& t = made->transform();
  t.SetLocalPosition({0, 60, 0});
  t.SetLocalScale({0.3f, 0.3f, 0});
  // Four scale steps, each delayed by the sum of those before it: 0.15, 0.15 + 0.12 = 0.27, then
  // 0.37. They end at 0.47 s, so the 0.67 s wait below leaves the icon still for 0.2 s.
  engine::TweenScale(t, 1.44f, 0.15);
  engine::TweenScale(t, 1.08f, 0.12).SetDelay(0.15);
  engine::TweenScale(t, 1.32f, 0.1).SetDelay(0.27);
  engine::TweenScale(t, 1.2f, 0.1).SetDelay(0.37);
  if (GameObject* light = Spawn(kPropLight, gameObject(), "ShowProp")) {
    light->transform().SetPosition(t.position());
    light->transform().SetLocalScale(Vec3::One());
    engine().Destroy(*light, 1.2);
  }
  co_await engine::WaitForSeconds(0.67);

  GameObject* flying = icon.get();
  if (!flying) co_return;
  engine::Transform& ft = flying->transform();
  const GameObject* target = end.get();
  const Vec3 to = target ? target->transform().position() : ft.position();
  const Vec3 at = ft.position();
  const float dx = to.x - at.x, dy = to.y - at.y, dz = to.z - at.z;
  // The flight runs at 6 units a second: a distance of 3 takes 0.5 s. Without a target the
  // distance and the time are 0.
  const double time = std::sqrt(dx * dx + dy * dy + dz * dz) / 6.0;
  engine::TweenPosition(ft, at + Vec3{0, 0.5f, 0}, 0.2).SetEase(engine::Ease::OutQuad);
  // Growth covers the rise and the first half of the flight, and the shrinking below starts right
  // where it ends. With time = 0.5 both meet at 0.2 + 0.25 = 0.45 s after the rise begins.
  engine::TweenScale(ft, 1.44f, 0.2 + time / 2);
  co_await engine::WaitForSeconds(0.2);

  flying = icon.get();
  if (!flying) co_return;
  engine::Handle<WinWindow> self(this);
  // The window may be gone when the icon lands, so both are captured as handles. The icon is
  // destroyed through its own engine, whether or not the window still exists.
  engine::TweenPosition(flying->transform(), to, time).SetEase(engine::Ease::InCubic).OnComplete([self, icon] {
    if (WinWindow* w = self.get()) {
      w->isShowProp = false;
      w->PropEnd();
    }
    if (GameObject* i = icon.get()) i->engine().Destroy(*i);
  });
  engine::TweenScale(flying->transform(), 0.48f, time / 2).SetDelay(time / 2).SetEase(engine::Ease::InCubic);
}

void WinWindow::PropEnd() {
  AudioPlayManager::PlaySFX2D("ui_item_bag", true);
  // Display only: ADCallBack has credited the coins already, so adding them here would pay twice.
  if (reward.rewardID == 8)
    if (engine::Text* gold = goldText.get()) {
      gold->SetText("+" + std::to_string(reward.rewardNum));
      if (EffectManage* fx = EffectManage::Instance()) fx->PlayScale(gold->transform());
    }
  PlayCrown(true);
  // Falls back to the button itself when there is no crown skeleton. The burst goes under the
  // parent of whichever is found.
  GameObject* button = playBtnAnimation ? &playBtnAnimation->gameObject() : playBtn.get();
  engine::Transform* parent = button ? button->transform().parent() : nullptr;
  if (!parent) return;
  if (GameObject* burst = Spawn(kButtonBurst, parent->gameObject(), "PropEnd")) {
    burst->transform().SetLocalPosition({});
    burst->transform().SetLocalScale(Vec3::One());
    engine().Destroy(*burst, 1.2);
  }
}

// --- the stars ---

engine::Sequence WinWindow::PlayStar() {
  co_await engine::WaitForSeconds(0.5);
  // With no stars no clip will ever reach StarDone, so the buttons have to be unlocked here.
  if (UserData::Instance().nowStar == 0) {
    initEnd = true;
    co_return;
  }
  CreateStar1();
}

// All stars are placed at the same point; the caller tells them apart by the clip it plays. The
// result is null when the spawn fails or the star has no skeleton.
engine::SkeletonAnimator* WinWindow::Create() {
  GameObject* star = Spawn(kStar, gameObject(), "Create");
  if (!star) return nullptr;
  star->transform().SetLocalScale(Vec3::One());
  star->transform().SetLocalPosition({0, -16, 0});
  return star->GetComponent<engine::SkeletonAnimator>();
}

void WinWindow::CreateStar1() { CreateStar(animation1, 1); }
void WinWindow::CreateStar2() { CreateStar(animation2, 2); }
void WinWindow::CreateStar3() { CreateStar(animation3, 3); }

void WinWindow::CreateStar(engine::Handle<engine::SkeletonAnimator>& slot, int index) {
  engine::SkeletonAnimator* star = Create();
  // Stored before anything can call StarDone, which reads the three slots to start the glow.
  slot = star;
  const std::string clip = "daxing_" + StarSuffix(index);
  AudioPlayManager::PlaySFX2D("ui_winStar_" + std::to_string(index), false, 1);
  engine::Handle<GameObject>* anchors[] = {&starGameObj1, &starGameObj2, &starGameObj3};
  // The light runs as its own sequence beside the clip, so the chain does not wait for it. The
  // index must be 1 to 3, as it selects the anchor.
  engine::StartSequence(*this, CreatLight(*anchors[index - 1], StarSuffix(index)));
  if (!star) {
    // Without the star's clip the chain would stop and the buttons never work.
    StarDone(index);
    return;
  }
  star->Play(clip, false);
  engine::Handle<WinWindow> self(this);
  engine::Handle<engine::SkeletonAnimator> state(star);
  // The listener stays on the star, which later plays its glow clip. Comparing the clip name keeps
  // a completion of the glow from running StarDone again.
  star->AddCompleteListener([self, state, clip, index](engine::SkeletonPlay&) {
    WinWindow* w = self.get();
    const engine::SkeletonAnimator* s = state.get();
    if (w && s && s->currentClipName() == clip) w->StarDone(index);
  });
}

void WinWindow::StarDone(int index) {
  const int stars = UserData::Instance().nowStar;
  engine::SkeletonAnimator* glows[] = {animation1.get(), animation2.get(), animation3.get()};
  auto glow = [&](int upTo) {
    for (int k = 0; k < upTo; ++k)
      if (glows[k]) glows[k]->Play("daxing_glow" + StarSuffix(k + 1), true);
  };
  // With nowStar = 2, star 1 ends and 2 differs from 1, so star 2 is created; when that ends the
  // numbers match and the chain stops. Star 3 ends it whatever the count.
  if (index < 3 && stars != index) {
    index == 1 ? CreateStar2() : CreateStar3();
    return;
  }
  initEnd = true;
  // Starts the looping glow on stars 1 to index together; a slot whose star failed to spawn is
  // skipped.
  glow(index);
}

// Takes the anchor as a handle and looks it up after the wait, since it may be gone by then. The
// name is the suffix that completes the light's template path.
engine::Sequence WinWindow::CreatLight(engine::Handle<GameObject> trs, std::string name) {
  co_await engine::WaitForSeconds(0.2);
  GameObject* parent = trs.get();
  if (!parent) co_return;
  if (GameObject* light = Spawn(std::string(kLight) + name, *parent, "CreatLight")) {
    light->transform().SetLocalScale(Vec3::One());
    light->transform().SetLocalPosition({0, 6, 0});
    engine().Destroy(*light, 1);
  }
}

// --- buttons ---

void WinWindow::OnClickPlay() {
  // Does not test isShowProp: the reward is credited before its icon flies, so leaving during the
  // flight is allowed.
  if (!initEnd) return;
  // The count was raised on opening, so 1 means the first level has just been won.
  if (UserData::Instance().GetUserLevel() == 1 && !UserDataDifficult::Instance().isDifficultLevel) {
    GameEntry::ChangeScene(ApplicationManager::GameScene);
    return;
  }
  GameEntry::ChangeScene(ApplicationManager::LevelScene);
  UIManager::CloseUIWindow(*this, true);
}

void WinWindow::OnClickClose() {
  if (!initEnd || isShowProp) return;
  GameEntry::ChangeScene(UserData::Instance().GetUserLevel() == 1 ? ApplicationManager::GameScene
                                                                  : ApplicationManager::LevelScene);
  UIManager::CloseUIWindow(*this, true);
}

void WinWindow::OnClose() {
  // The window is hidden and reused, so stars left here would still be showing at the next
  // opening.
  for (engine::Handle<engine::SkeletonAnimator>* star : {&animation1, &animation2, &animation3}) {
    if (engine::SkeletonAnimator* s = star->get()) s->engine().Destroy(s->gameObject());
    *star = nullptr;
  }
  if (GameObject* icon = adfree.get()) icon->engine().Destroy(*icon);
  adfree = nullptr;
}

void RegisterWinWindowTemplates(engine::Assets& assets) {
  assets.RegisterTemplate("UI/WinWindow/WinWindow", [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("WinWindow", parent);
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    WinWindow& w = obj.AddComponent<WinWindow>();
    // The button callbacks hold this handle instead of a pointer, so a click after the window is
    // destroyed does nothing.
    engine::Handle<WinWindow> self(w);
    GameObject& mask = eng.CreateObject("Mask", &obj.transform());
    engine::UIRect& maskRect = engine::RectOf(mask);
    maskRect.SetAnchors({0, 0}, {1, 1});
    maskRect.SetSizeDelta({0, 0});
    mask.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.7f});

    GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {640, 940});
    content.AddComponent<engine::Image>().SetColor({0.99f, 0.87f, 0.56f, 1});
    engine::Transform& c = content.transform();
    auto text = [&](const char* name, engine::Vec2 pos, engine::Vec2 size, int font) {
      return templates::Label(eng, c, name, "", pos, size, font).GetComponent<engine::Text>();
    };
    w.Win_title = text("Win_title", {0, 400}, {560, 80}, 44);
    GameObject& stage = templates::Panel(eng, c, "stageObj", {0, 330}, {240, 50});
    w.stageObj = &stage;
    w.stageLevelText = templates::Label(eng, stage.transform(), "stageLevelText", "", {0, 0}, {240, 50}, 28)
                           .GetComponent<engine::Text>();
    const engine::Vec2 stars[] = {{-170, 200}, {0, 240}, {170, 200}};
    engine::Handle<GameObject>* anchors[] = {&w.starGameObj1, &w.starGameObj2, &w.starGameObj3};
    for (int k = 0; k < 3; ++k)
      *anchors[k] = &templates::Panel(eng, c, "starGameObj" + std::to_string(k + 1), stars[k], {140, 140});
    w.Win_score = text("Win_score", {0, 80}, {400, 50}, 32);
    w.scoreText = text("scoreText", {0, 20}, {400, 70}, 48);

    // The offer: its icon, amount and advert button on one panel, and the line shown once it is watched.
    GameObject& offer = templates::Panel(eng, c, "ADPanel", {0, -130}, {520, 160});
    offer.AddComponent<engine::Image>().SetColor({1, 0.96f, 0.83f, 1});
    w.adFreeParent = &templates::Panel(eng, offer.transform(), "adFreeParent", {-170, 0}, {120, 120});
    w.adNumText =
        templates::Label(eng, offer.transform(), "adNumText", "", {-40, 0}, {140, 60}, 36).GetComponent<engine::Text>();
    w.adBtn = &templates::Button(eng, offer.transform(), "Btn_AD", "Watch", {150, 0}, {200, 90}, [self] {
      if (WinWindow* win = self.get()) win->OnClickAD();
    });
    w.adFreeEnd = &templates::Label(eng, c, "adFreeEnd", "Reward received", {0, -130}, {520, 60}, 32);
    w.goldText = text("goldText", {180, -250}, {160, 50}, 32);

    GameObject& play = templates::Button(eng, c, "Btn_Play", "", {0, -340}, {320, 110}, [self] {
      if (WinWindow* win = self.get()) win->OnClickPlay();
    });
    w.playBtn = &play;
    GameObject& crown = eng.CreateObject("playBtnAnimation", &play.transform());
    w.playBtnAnimation = &crown.AddComponent<engine::UISkeleton>(WinWindow::kPlayButtonSkeleton);
    // The caption is looked up by name. If it is not found, Win_btn and play_btn_shadow stay null
    // and OnOpen skips them.
    if (engine::Transform* caption = play.transform().Find("Text")) {
      w.Win_btn = caption->gameObject().GetComponent<engine::Text>();
      caption->gameObject().AddComponent<engine::Outline>();
      w.play_btn_shadow = &caption->gameObject().AddComponent<engine::Shadow>();
    }
    w.adEndGameObj = &templates::Panel(eng, c, "adEndGameObj", {0, -340}, {10, 10});
    w.closeBtn = &templates::Button(eng, c, "Btn_Close", "X", {280, 430}, {80, 80}, [self] {
      if (WinWindow* win = self.get()) win->OnClickClose();
    });
    // Flat colours: green to go on, orange for the advert, red to close.
    for (auto [button, colour] : {std::pair{&play, engine::Color{0.36f, 0.75f, 0.3f, 1}},
                                  std::pair{w.adBtn.get(), engine::Color{0.98f, 0.6f, 0.2f, 1}},
                                  std::pair{w.closeBtn.get(), engine::Color{0.86f, 0.3f, 0.28f, 1}}})
      if (auto* image = button->GetComponent<engine::Image>()) image->SetColor(colour);
    w.m_uiRoot = &content;
    w.m_objectList = {&content, w.playBtn, w.closeBtn, w.adBtn};
    return obj;
  });

  auto plain = [&assets](std::string path, bool image, bool canvas) {
    // Leaves a template already registered under this path as it is.
    if (assets.FindTemplate(path)) return;
    assets.RegisterTemplate(path, [path, image, canvas](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
      // Names the object after the last part of the path: "LevelScene/GivePropsUI" gives
      // "GivePropsUI". The path is captured by value because the lambda runs long after this call.
      GameObject& obj = eng.CreateObject(path.substr(path.rfind('/') + 1), parent);
      engine::RectOf(obj).SetSizeDelta({100, 100});
      if (image) obj.AddComponent<engine::Image>().raycastTarget = false;
      if (canvas) obj.AddComponent<engine::Canvas>();
      return obj;
    });
  };
  for (const char* icon : {WinWindow::kIconStar, WinWindow::kIconTarget, WinWindow::kIconCoin, WinWindow::kIconLive})
    plain(icon, true, false);
  // Needs both an image and a canvas, as ShowProp sets the sprite on one and the sorting order on
  // the other.
  plain(WinWindow::kPropIcon, true, true);
  for (const char* fx : {WinWindow::kPropLight, WinWindow::kButtonBurst}) plain(fx, false, false);
  for (int k = 1; k <= 3; ++k) plain(std::string(WinWindow::kLight) + StarSuffix(k), false, false);
  // The skeleton must be on the root object, because Create asks the spawned object itself for its
  // SkeletonAnimator.
  assets.RegisterTemplate(WinWindow::kStar, [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("fx_ui_daxing", parent);
    obj.AddComponent<engine::UISkeleton>();
    return obj;
  });
}
