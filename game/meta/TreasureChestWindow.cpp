/*
 * Runs a chest from its drop to the payout of three cards. InitTreasureChest sorts the rows of the
 * type's table into three weighted pools and creates the chest. OnClickOpen or VideoCallBack draws
 * one row per pool and plays the first open clip. An event in that clip starts Card, which plays
 * the next clip when it has landed, until the third card turns the button into "Claim". ShowEnd
 * then clears the stage and either offers another opening for a video or closes the window and
 * pays. The drawn ids and counts stay in the window's fields until they are paid.
 */
#include "game/meta/TreasureChestWindow.h"

#include <array>
#include <stdexcept>

#include "engine/Clock.h"
#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Skeleton.h"
#include "engine/Tween.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/pool/GameObjectManager.h"
#include "game/framework/pool/ResourceManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/gamedata/tables/DataConfigLevelChest.h"
#include "game/gamedata/tables/DataConfigStarChest.h"
#include "game/gamedata/tables/DataConfigTreasureChest.h"
#include "game/map/LevelSceneEvent.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/WindowAnimForms.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The three chest tables share their column order.
enum class ChestColumn { Key, Pos, Name, Reward, Number, Weight };

template <class Table>
const std::string& CellOf(std::string_view key, ChestColumn column) {
  // The column is passed on by its position, so reordering the columns of one table would read the
  // wrong cells without a compile error.
  return Table::Instance().GetContentByKeyAndType(key, static_cast<typename Table::Type>(column));
}

// The cell of row `key` in the type's table; null for a type other than 1 to 3.
struct DrawSinkSlot {
  // Kept through EngineLocal, so the sink belongs to the current engine and is not a plain global.
  std::function<void(const std::string&)> sink;
};

// The result points into the table's own cell, so the caller neither owns it nor frees it.
const std::string* ChestCell(int type, std::string_view key, ChestColumn column) {
  switch (type) {
    case 1:
      return &CellOf<DataConfigStarChest>(key, column);
    case 2:
      return &CellOf<DataConfigLevelChest>(key, column);
    case 3:
      return &CellOf<DataConfigTreasureChest>(key, column);
    default:
      return nullptr;
  }
}

int ChestInt(int type, std::string_view key, ChestColumn column) {
  const std::string* cell = ChestCell(type, key, column);
  // An unknown type gives 0, but a cell that does not start with a number makes stoi throw.
  // DrawRewards catches that; InitTreasureChest and InitCard do not.
  return cell ? std::stoi(*cell) : 0;
}

template <class Table>
std::vector<std::string_view> RowNamesOf() {
  const auto& names = TableEnumInfo<typename Table::Key>::names;
  return {names.begin(), names.end()};
}

std::vector<std::string_view> ChestRowNames(int type) {
  switch (type) {
    case 1:
      return RowNamesOf<DataConfigStarChest>();
    case 2:
      return RowNamesOf<DataConfigLevelChest>();
    case 3:
      return RowNamesOf<DataConfigTreasureChest>();
    default:
      return {};
  }
}

void Sound(AudioKey key, bool nowPlay) {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(key, AudioType::name), nowPlay, 1);
}

// This is the clock of the whole engine, not of this window, so code that speeds it up depends on
// Card setting it back to 1.
void SetTimeScale(double s) { engine::Current().clock().SetTimeScale(s); }

// A short-lived effect under `parent` at its origin.
GameObject& Effect(const char* path, GameObject& parent, double life) {
  GameObject& fx = GameObjectManager::CreateGameObject(path, &parent);
  fx.transform().SetLocalPosition({0, 0, 0});
  fx.transform().SetLocalScale({1, 1, 1});
  // A life of 0 means that the caller keeps the effect and destroys it, as ShowEnd does with
  // fx_baoxiang_lizi.
  if (life > 0) engine::Current().Destroy(fx, life);
  return fx;
}

// Takes the handle by reference and empties it too, so a second call does nothing.
void DestroyHeld(engine::Handle<GameObject>& obj) {
  if (obj) engine::Current().Destroy(*obj);
  obj = {};
}

// One card's flight: where it swings out to, where it settles and how long that takes, and how it ends.
struct CardPath {
  float x1, x2, t;
  // Equals the start of the last flight leg plus its length: 0.476 + 0.1 = 0.576 for the outer
  // cards and 0.476 + 0.06 = 0.536 for the middle one. Change it together with t.
  double wait;
  bool slide;  // slides to the final x after the wait (cards 1 and 3)
  float slideX;
};
constexpr std::array<CardPath, 3> kCardPaths = {{
    {120, -220, 0.1f, 0.576, true, -210},
    {-10, 0, 0.06f, 0.536, false, 0},
    {-120, 220, 0.1f, 0.576, true, 210},
}};

}  // namespace

// --- the window ---

TreasureChestWindow* TreasureChestWindow::Instance() { return StaticInstance<TreasureChestWindow>::Get(); }

// Returns the slot itself, so a caller can set or clear the sink by assignment; DrawRewards skips
// an empty one.
std::function<void(const std::string&)>& TreasureChestWindow::OnDraw() { return EngineLocal<DrawSinkSlot>().sink; }

// The same paths name the templates registered at the end of the file. The empty view for another
// type makes InitTreasureChest create no chest.
std::string_view TreasureChestWindow::ChestTemplate(int type) {
  switch (type) {
    case 1:
      return "FXPre/UI/fx_ui_xingxingbaoxiang/fx_ui_xingxingbaoxiang";
    case 2:
      return "FXPre/UI/fx_ui_guankabaoxiang/fx_ui_guankabaoxiang";
    case 3:
      return "FXPre/UI/fx_ui_xianshibaoxiang/fx_ui_xianshibaoxiang";
    default:
      return {};
  }
}

// Resets the flags for a fresh round. ShowEnd calls it as well, without closing the window, when
// it makes the video offer, so nothing here may depend on a newly created window.
void TreasureChestWindow::OnOpen() {
  isPlayVideo = false;
  isADEnd = false;
  bIsCanClickBT = true;
  StaticInstance<TreasureChestWindow>::Set(this);
  if (topCloseBtn) topCloseBtn->SetActive(false);
}

void TreasureChestWindow::PlaceAtCentre(GameObject& button) {
  // Height and depth come from the open button for both buttons, so they share one spot. The video
  // button, built at x 200, lands at x 0 on the open button's line.
  const Vec3 main = clickBtn ? clickBtn->transform().localPosition() : button.transform().localPosition();
  button.transform().SetLocalPosition({0, main.y, main.z});
}

// Prepares either a first opening or, with isADEndValue true, the video offer that follows it. The
// flag decides which button shows and whether the window can be closed from the top. It may run
// twice in one window, so everything left from the first round is reset.
void TreasureChestWindow::InitTreasureChest(int type, bool isADEndValue) {
  chestType = type;
  isADEnd = isADEndValue;
  clickOpen = false;
  playEnd = false;
  if (topCloseBtn) topCloseBtn->SetActive(isADEnd);
  if (clickBtn) {
    clickBtn->SetActive(!isADEnd);
    if (!isADEnd) PlaceAtCentre(*clickBtn);
  }
  if (clickADBtn) {
    clickADBtn->SetActive(isADEnd);
    if (isADEnd) PlaceAtCentre(*clickADBtn);
  }
  if (btnText) btnText->SetText("Open");
  // ShowEnd shrinks both buttons to scale 0, so without this they would stay invisible in the
  // second round.
  for (GameObject* b : {clickBtn.get(), clickADBtn.get()})
    if (b) b->transform().SetLocalScale({1, 1, 1});

  // The pools still hold the rows of an earlier call, perhaps of another chest type, and AddList
  // just adds or updates.
  tempList1.clear();
  tempList2.clear();
  tempList3.clear();
  for (std::string_view row : ChestRowNames(type))
    AddList(ChestInt(type, row, ChestColumn::Pos), std::string(row), ChestInt(type, row, ChestColumn::Weight));

  if (isADEnd && (type == 1 || type == 2))
    AliyunLog::Instance().AdsLog(EMADType::video, type == 1 ? EMAdLocaltion::chest1 : EMAdLocaltion::chest2,
                                 EMADState::exposure, EMADPlatform::none);

  const std::string_view path = ChestTemplate(type);
  if (!path.empty() && ChestGrid) {
    GameObject& chest = GameObjectManager::CreateGameObject(path, ChestGrid.get());
    chest.transform().SetLocalPosition({0, 0, 0});
    chest.transform().SetLocalScale({1, 1, 1});
    treasureChest = &chest;
    // Emptied first, so that a chest without an animator does not leave the handle of an earlier
    // chest behind.
    spineAnimationState = {};
    if (auto* skeleton = chest.GetComponent<engine::SkeletonAnimator>()) {
      spineAnimationState = skeleton;
      skeleton->Play("diaoluo", false);
      engine::Handle<engine::SkeletonAnimator> s(*skeleton);
      skeleton->AddCompleteListener([s](engine::SkeletonPlay& play) {
        // The listener also hears the end of the other clips, so the name is tested; without that,
        // a finished open clip would be replaced by the idle loop.
        if (play.clipName() == "diaoluo" && s) s->Play("static", true);
      });
      engine::Handle<TreasureChestWindow> self(*this);
      // Events in the clips drive the cards, so the listener must be in place before the first
      // open clip plays.
      skeleton->AddEventListener([self](engine::SkeletonPlay&, const engine::SkeletonEvent& e) {
        if (TreasureChestWindow* w = self.get()) w->state_Event(e);
      });
    }
  }
  Sound(AudioKey::ui_box, true);
}

// Adds up the weights in row order and returns the first row whose running sum reaches r. With
// weights 10, 20 and 30, r = 25 passes 10 and stops at 30, the second row. An empty pool gives an
// empty key.
std::string TreasureChestWindow::PickKey(const Pool& pool, int r) {
  if (pool.empty()) return {};
  int sum = 0;
  for (const auto& [key, weight] : pool) {
    sum += weight;
    if (sum >= r) return key;
  }
  // Reached when r is larger than the sum of all weights; the first row is the fallback.
  return pool.front().first;
}

std::string TreasureChestWindow::GetRandomKey(const Pool& pool) {
  int total = 0;
  for (const auto& row : pool) total += row.second;
  // A pool without weight skips the random call and uses 0, so the first row of a pool of zero
  // weights is taken.
  const int r = total > 0 ? engine::Current().random().Range(0, total) : 0;
  return PickKey(pool, r);
}

void TreasureChestWindow::AddList(int pos, std::string key, int weight) {
  Pool* pool = pos == 1 ? &tempList1 : pos == 2 ? &tempList2 : pos == 3 ? &tempList3 : nullptr;
  if (!pool) return;
  // A key already in the pool keeps its place and takes the new weight, so no row counts twice. A
  // position other than 1 to 3 has been dropped above.
  for (auto& row : *pool)
    if (row.first == key) {
      row.second = weight;
      return;
    }
  pool->emplace_back(std::move(key), weight);
}

int TreasureChestWindow::GetRewardID(std::string_view key) const {
  return ChestInt(chestType, key, ChestColumn::Reward);
}

int TreasureChestWindow::GetRewardNum(std::string_view key) const {
  return ChestInt(chestType, key, ChestColumn::Number);
}

// Draws all three keys, then reads their ids and counts. A cell that cannot be read is logged and
// gives false, which the callers test before they start a clip. The reward fields are overwritten
// here, so earlier cards have to be paid before this call.
bool TreasureChestWindow::DrawRewards() {
  rewardKey1 = GetRandomKey(tempList1);
  rewardKey2 = GetRandomKey(tempList2);
  rewardKey3 = GetRandomKey(tempList3);
  try {
    rewardID1 = GetRewardID(rewardKey1);
    rewardNum1 = GetRewardNum(rewardKey1);
    rewardID2 = GetRewardID(rewardKey2);
    rewardNum2 = GetRewardNum(rewardKey2);
    rewardID3 = GetRewardID(rewardKey3);
    rewardNum3 = GetRewardNum(rewardKey3);
  } catch (const std::exception& e) {
    engine::LogError("TreasureChestWindow: chest " + std::to_string(chestType) + " cannot open: " + e.what());
    return false;
  }
  auto row = [](const std::string& key, int id, int num) {
    return key + " (" + std::to_string(id) + " x" + std::to_string(num) + ")";
  };
  // Gives a line such as "chest 1 drew A (8 x50), B (3 x1), C (7 x30)", with the row key before
  // each id and count.
  const std::string line = "chest " + std::to_string(chestType) + " drew " + row(rewardKey1, rewardID1, rewardNum1) +
                           ", " + row(rewardKey2, rewardID2, rewardNum2) + ", " +
                           row(rewardKey3, rewardID3, rewardNum3);
  engine::LogMessage(line);
  if (const auto& sink = OnDraw()) sink(line);
  return true;
}

void TreasureChestWindow::PlayOpening(int index) {
  if (spineAnimationState) spineAnimationState->Play(kOpenClips[index], false);
}

void TreasureChestWindow::OnClickOpen() {
  if (!bIsCanClickBT) return;
  // Cleared before anything else, so a second tap cannot draw again or start a second ShowEnd.
  bIsCanClickBT = false;
  // The same button serves both steps: before the cards it opens the chest, and after the third
  // card it claims. The claim leads to a video offer for types 1 and 2, unless these cards already
  // came from a video.
  if (playEnd) {
    engine::StartSequence(*this, ShowEnd(!isPlayVideo && (chestType == 1 || chestType == 2)));
    return;
  }
  if (!DrawRewards()) return;
  isPlayVideo = false;
  if (chestType == 3) Sound(AudioKey::ui_unlocking, false);
  clickOpen = true;
  PlayOpening(0);
  if (clickBtn) clickBtn->SetActive(false);
  if (clickADBtn) clickADBtn->SetActive(false);
}

void TreasureChestWindow::OnClickADOpen() {
  if (!bIsCanClickBT) return;
  // This just asks for the video; the chest opens in VideoCallBack. ShowEnd makes the offer for
  // types 1 and 2, so a type other than 1 is counted as chest2.
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance())
    ads->ShowRewardVideo(chestType == 1 ? EMAdLocaltion::chest1 : EMAdLocaltion::chest2);
}

void TreasureChestWindow::VideoCallBack() {
  if (!isADEnd) return;  // the offer has ended already
  // Cleared first, so that a repeated callback or a late tap on the close button cannot pay the
  // first cards again.
  isADEnd = false;
  AddChestNum();
  // Pays the cards of the first opening, whose ids and counts are still in the fields. It has to
  // come before DrawRewards, which overwrites them.
  AddReward(false);
  if (!DrawRewards()) return;
  if (topCloseBtn) topCloseBtn->SetActive(false);
  // Makes the next claim call ShowEnd without an offer, so a video opening is not followed by
  // another one.
  isPlayVideo = true;
  clickOpen = true;
  PlayOpening(0);
  if (clickBtn) clickBtn->SetActive(false);
  if (clickADBtn) clickADBtn->SetActive(false);
}

// Turns the offer down. The chest is marked as used here, and the cards of the first opening, not
// paid until now, are paid at the end of ShowEnd.
void TreasureChestWindow::OnClickTopClose() {
  if (!isADEnd) return;  // the offer has ended already
  isADEnd = false;
  AddChestNum();
  isPlayVideo = false;
  engine::StartSequence(*this, ShowEnd(false));
}

void TreasureChestWindow::ClickWindow() {
  // Works just while cards are coming out. The faster clock lasts until the next card starts or
  // the third one has landed, where Card sets the scale back to 1.
  if (clickOpen && !playEnd && !isShowEnd) SetTimeScale(kFastTimeScale);
}

void TreasureChestWindow::state_Event(const engine::SkeletonEvent& e) {
  if (e.name != "light_star") return;
  if (bgImg) Effect(kLightTemplate, *bgImg, 2);
  // The playing clip tells which card is due, so the event needs no number of its own. The flash
  // above shows in other clips too, but a card flies just for one of the three open clips.
  const std::string& clip = spineAnimationState ? spineAnimationState->currentClipName() : std::string();
  for (int k = 0; k < 3; ++k)
    if (clip == kOpenClips[k]) {
      Sound(AudioKey::ui_card_out, true);
      engine::StartSequence(*this, Card(k));
      return;
    }
}

void TreasureChestWindow::FlipEffect(GameObject& card) {
  Sound(AudioKey::ui_card_end, true);
  Effect(kFlipTemplate, card, 2);
}

// Flies one card out of the chest and then passes control on. The tweens start together and are
// spaced by delays, while the coroutine waits for the whole flight. Cards 0 and 1 end by playing
// the next open clip, whose event starts the next card; card 2 ends the round.
engine::Sequence TreasureChestWindow::Card(int index) {
  if (!treasureChest) co_return;
  const CardPath& path = kCardPaths[static_cast<size_t>(index)];
  // Created with life 0 and kept in a handle, because it has to stay until ShowEnd has shrunk the
  // third card.
  if (index == 2 && bgImg) fx_baoxiang_lizi = &Effect(kLiziTemplate, *bgImg, 0);
  // Ends a speed-up that the player tapped during the card before.
  if (index > 0) SetTimeScale(1);
  GameObject& card = GameObjectManager::CreateGameObject(kCardTemplate, treasureChest.get());
  (index == 0 ? card1 : index == 1 ? card2 : card3) = &card;
  engine::Transform& t = card.transform();
  t.SetLocalPosition({0, 80, 0});
  t.SetLocalScale({0, 0, 0});
  auto* face = card.GetComponent<TreasureChesCard>();
  engine::Handle<TreasureChesCard> cardComp =
      face ? engine::Handle<TreasureChesCard>(*face) : engine::Handle<TreasureChesCard>();
  // Turns the card through cardComp, which remembers the angles between tweens. If the component
  // is gone, reading gives zero and writing does nothing.
  auto turn = [&card, cardComp](Vec3 to, double delay) {
    engine::TweenVector3(
        card,
        [cardComp] {
          return cardComp ? cardComp->eulerAngles : Vec3{0, 0, 0};
        },
        [cardComp](Vec3 v) {
          if (cardComp) cardComp->SetEuler(v);
        },
        to, 0.17)
        .SetDelay(delay);
  };
  // The rise lasts 0.17 s, growing the card from nothing to 1.3 while it climbs from y 80 to 450.
  // The turn to 90 degrees follows, from 0.17 to 0.34 s.
  engine::TweenScale(t, 1.3f, 0.17);
  engine::TweenLocalPositionY(t, 450, 0.17);
  turn({10, 90, 8}, 0.17);
  // Key and type are copied for the callback below, which then does not have to read the window
  // when it fires.
  const std::string key = index == 0 ? rewardKey1 : index == 1 ? rewardKey2 : rewardKey3;
  const int type = chestType;
  engine::Handle<GameObject> self(card);
  // Face up at 0.34 s of the flight.
  engine::TweenFloat(
      card, [] { return 0.0f; }, [](float) {}, 1, 0)
      .SetDelay(0.34)
      .OnComplete([cardComp, type, key] {
        // Runs when the y angle has reached 90, so the face changes at the half turn; the turn
        // back to 0 ends at 0.34 + 0.17 = 0.51 s.
        if (cardComp) cardComp->InitCard(type, key);
        Sound(AudioKey::ui_card_fly, true);
      });
  turn({0, 0, 0}, 0.34);
  // The swing lasts until 0.34 + 0.136 = 0.476 s, which is the delay of the two tweens below. A
  // change to one of these times has to be carried through to them and to the waits in kCardPaths.
  engine::TweenLocalPositionX(t, path.x1, 0.136).SetDelay(0.34);
  engine::TweenLocalPosition(t, {path.x2, 425, 0}, path.t).SetDelay(0.476);
  engine::TweenScale(t, 1, path.t).SetDelay(0.476);
  co_await engine::WaitForSeconds(path.wait);
  // The card may have been destroyed during the wait, and the reference to it would then be
  // invalid, so the handle is tested after each wait.
  if (!self) co_return;
  if (path.slide) {
    engine::TweenLocalPositionX(t, path.slideX, 0.05);
    co_await engine::WaitForSeconds(0.05);
    if (!self) co_return;
  }
  FlipEffect(card);
  if (index < 2) {
    PlayOpening(index + 1);
    co_return;
  }
  SetTimeScale(1);
  // From here on the button claims instead of opening. Taps are let through again at the very end,
  // when the button is back in place with its new text.
  playEnd = true;
  if (clickADBtn) clickADBtn->SetActive(false);
  if (clickBtn) {
    clickBtn->SetActive(true);
    PlaceAtCentre(*clickBtn);
  }
  if (btnText) btnText->SetText("Claim");
  bIsCanClickBT = true;
}

// Shrinks and destroys the chest and its cards, then either turns the window into the video offer
// or closes it and pays. While isShowEnd is set, taps on the background do not speed up the clock.
engine::Sequence TreasureChestWindow::ShowEnd(bool showAD) {
  isShowEnd = true;
  for (GameObject* b : {clickBtn.get(), clickADBtn.get()})
    if (b) engine::TweenScale(b->transform(), 0, 0.08);
  // Without cards, as when the offer is turned down, there is just the chest to shrink, and the
  // short branch is enough.
  if (card1) {
    const double starts[3] = {0.08, 0.16, 0.24};
    GameObject* cards[3] = {card1.get(), card2.get(), card3.get()};
    for (int k = 0; k < 3; ++k) {
      if (!cards[k]) continue;
      // The cards go one after another, each in 0.08 s: from 0.08, 0.16 and 0.24 s. The chest
      // follows from 0.32 to 0.40 s, so the wait of 0.52 s covers them all before the objects are
      // destroyed.
      engine::Tween shrink = engine::TweenScale(cards[k]->transform(), 0, 0.08).SetDelay(starts[k]);
      if (k == 2) {
        engine::Handle<TreasureChestWindow> self(*this);
        shrink.OnComplete([self] {
          if (TreasureChestWindow* w = self.get()) DestroyHeld(w->fx_baoxiang_lizi);
        });
      }
    }
    if (treasureChest) engine::TweenScale(treasureChest->transform(), 0, 0.08).SetDelay(0.32);
    co_await engine::WaitForSeconds(0.52);
  } else {
    if (treasureChest) engine::TweenScale(treasureChest->transform(), 0, 0.08);
    co_await engine::WaitForSeconds(0.08);
  }
  DestroyHeld(card1);
  DestroyHeld(card2);
  DestroyHeld(card3);
  DestroyHeld(treasureChest);
  spineAnimationState = {};
  co_await engine::WaitForSeconds(0.2);
  isShowEnd = false;
  if (showAD) {
    // Nothing has been paid yet on this path. The drawn cards stay in the fields until
    // VideoCallBack or OnClickTopClose settles them.
    OnOpen();
    InitTreasureChest(chestType, true);
    co_return;
  }
  UIManager::CloseUIWindow(*this);
  // Types 1 and 2 have already been counted when the offer was taken or turned down, so counting
  // them here would use up two chests for one.
  if (chestType == 3) AddChestNum();
  AddReward(true);
}

void TreasureChestWindow::AddChestNum() {
  UserData& user = UserData::Instance();
  switch (chestType) {
    case 1:
      user.UseStarBox();
      // The map's box is refreshed after the user data has changed; without a LevelSceneEvent that
      // step is left out.
      if (LevelSceneEvent* event = LevelSceneEvent::Instance()) event->InitStarBox();
      return;
    case 2:
      user.AddNexMagicBoxLevel();
      if (LevelSceneEvent* event = LevelSceneEvent::Instance()) event->InitMagicBox();
      return;
    case 3:
      user.SetXinshibaoxiangEnd();
      return;
    default:
      return;
  }
}

// Pays the three cards held in the fields. Coins are summed and paid in one go: cards of 8 x50, 3
// x1 and 8 x20 give one unit of prop 3 and 70 coins. Ids outside 1 to 8 are logged but pay
// nothing.
void TreasureChestWindow::AddReward(bool isShowAddGold) {
  const std::array<std::pair<int, int>, 3> cards = {
      {{rewardID1, rewardNum1}, {rewardID2, rewardNum2}, {rewardID3, rewardNum3}}};
  const EMPropsGetLocaltion location = chestType == 1   ? EMPropsGetLocaltion::starschest
                                       : chestType == 2 ? EMPropsGetLocaltion::levelchest
                                                        : EMPropsGetLocaltion::xianshi;
  for (const auto& [id, num] : cards) AliyunLog::Instance().PropLog(location, EMUsePropLocaltion::none, id, num, true);
  UserData& user = UserData::Instance();
  int coins = 0;
  for (const auto& [id, num] : cards) {
    if (id == 8) {
      coins += num;
    } else if (id == 7) {
      user.AddUserLife(num, chestType == 1 ? "Star Chest" : chestType == 2 ? "Level Chest" : "Victory");
    } else if (id >= 1 && id <= 6) {
      user.AddUserPropByID(id, num);
    }
  }
  // Used when the video opening follows at once: the coins are added directly, without the coin
  // effect on the map.
  if (!isShowAddGold) {
    user.AddUserGold(coins);
    return;
  }
  const bool rateUs = chestType == 3 && !user.GetRateUs();
  if (LevelSceneFX* fx = LevelSceneFX::Instance())
    fx->AddGold(coins, rateUs);
  else
    user.AddUserGold(coins);  // off the map nothing flies
}

engine::Sequence TreasureChestWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence TreasureChestWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}
engine::Sequence TreasureChestWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  return windowanim::Immediate(*this, std::move(animComplete), std::move(callBack), std::move(objs));
}

// --- the card ---

void TreasureChesCard::SetEuler(Vec3 angles) {
  // All three angles are stored so that the next turn can start from them, but just z reaches the
  // transform.
  eulerAngles = angles;
  transform().SetLocalRotationZ(angles.z);
}

// Turns the card to its front and fills in the drawn row. The key comes from DrawRewards, which
// has already read the same two number cells. Reward 8 loads "Prop/target_icon_8a", and a type
// without a table gives an empty title.
void TreasureChesCard::InitCard(int chestType, std::string_view key) {
  if (bgImg) bgImg->SetSprite(ResourceManager::Load<engine::Sprite>(boxImg2));
  if (rewardImage) rewardImage->gameObject().SetActive(true);
  if (rewardx2) rewardx2->SetActive(false);
  const int reward = ChestInt(chestType, key, ChestColumn::Reward);
  const int number = ChestInt(chestType, key, ChestColumn::Number);
  const std::string* name = ChestCell(chestType, key, ChestColumn::Name);
  if (rewardImage)
    rewardImage->SetSprite(ResourceManager::Load<engine::Sprite>("Prop/target_icon_" + std::to_string(reward) + "a"));
  if (numText) numText->SetText("+" + std::to_string(number));
  if (titileText) titileText->SetText(name ? *name : std::string());
}

// --- templates ---

void RegisterTreasureChestWindowTemplate(engine::Assets& assets) {
  using engine::Engine;
  using engine::Transform;
  assets.RegisterTemplate(
      "UI/TreasureChestWindow/TreasureChestWindow", [](Engine& eng, Transform* parent) -> GameObject& {
        GameObject& obj = eng.CreateObject("TreasureChestWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        TreasureChestWindow& window = obj.AddComponent<TreasureChestWindow>();
        engine::Handle<TreasureChestWindow> self(window);
        // Wraps a member function as a click handler. The handle is resolved at each click, so a
        // click after the window is gone does nothing.
        auto call = [self](void (TreasureChestWindow::*handler)()) {
          return [self, handler] {
            if (TreasureChestWindow* w = self.get()) (w->*handler)();
          };
        };
        // The background takes every tap that no button takes: it speeds the cards up.
        GameObject& bg = templates::Panel(eng, obj.transform(), "bgImg", {0, 0}, {720, 1280});
        bg.AddComponent<engine::Image>();
        bg.AddComponent<engine::Button>().onClick.AddListener(call(&TreasureChestWindow::ClickWindow));
        GameObject& grid = templates::Panel(eng, obj.transform(), "ChestGrid", {0, 0}, {400, 400});
        GameObject& open = templates::Button(eng, obj.transform(), "Btn_Open", "Open", {0, -420}, {320, 100},
                                             call(&TreasureChestWindow::OnClickOpen));
        GameObject& ad = templates::Button(eng, obj.transform(), "Btn_ADOpen", "Open again", {200, -420}, {320, 100},
                                           call(&TreasureChestWindow::OnClickADOpen));
        GameObject& close = templates::Button(eng, obj.transform(), "Btn_TopClose", "X", {290, 570}, {80, 80},
                                              call(&TreasureChestWindow::OnClickTopClose));
        window.bgImg = &bg;
        window.ChestGrid = &grid;
        window.clickBtn = &open;
        window.clickADBtn = &ad;
        window.topCloseBtn = &close;
        // Needs the button's child called "Text"; InitTreasureChest and Card use this label to
        // switch between "Open" and "Claim".
        window.btnText = open.transform().Find("Text")->gameObject().GetComponent<engine::Text>();
        window.m_objectList = {&bg, &grid, &open, &ad, &close};
        return obj;
      });

  assets.RegisterTemplate(TreasureChestWindow::kCardTemplate, [](Engine& eng, Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("TreasureChesCard", parent);
    engine::RectOf(obj).SetSizeDelta({200, 260});
    TreasureChesCard& card = obj.AddComponent<TreasureChesCard>();
    engine::Image& bg = obj.AddComponent<engine::Image>();
    GameObject& icon = templates::Panel(eng, obj.transform(), "rewardImage", {0, 20}, {120, 120});
    engine::Image& iconImage = icon.AddComponent<engine::Image>();
    GameObject& badge = templates::Panel(eng, obj.transform(), "rewardx2", {70, 100}, {60, 40});
    card.bgImg = &bg;
    card.rewardImage = &iconImage;
    card.rewardx2 = &badge;
    card.titileText =
        templates::Label(eng, obj.transform(), "titileText", "", {0, 100}, {180, 40}, 24).GetComponent<engine::Text>();
    card.numText =
        templates::Label(eng, obj.transform(), "numText", "", {0, -90}, {180, 40}, 28).GetComponent<engine::Text>();
    // A new card shows its back.
    bg.SetSprite(ResourceManager::Load<engine::Sprite>(card.boxImg1));
    // The icon stays hidden until InitCard shows it, so the back gives nothing away.
    icon.SetActive(false);
    badge.SetActive(false);
    return obj;
  });

  for (int type = 1; type <= 3; ++type) {
    const std::string path(TreasureChestWindow::ChestTemplate(type));
    const std::string name = path.substr(path.rfind('/') + 1);
    // The name is captured by value because the builder runs long after this loop has ended. For
    // type 2 it is "fx_ui_guankabaoxiang", the part after the last slash.
    assets.RegisterTemplate(path, [name](Engine& eng, Transform* parent) -> GameObject& {
      GameObject& chest = eng.CreateObject(name, parent);
      engine::RectOf(chest).SetSizeDelta({400, 400});
      chest.AddComponent<engine::UISkeleton>();
      return chest;
    });
  }
  for (const char* fx :
       {TreasureChestWindow::kLightTemplate, TreasureChestWindow::kLiziTemplate, TreasureChestWindow::kFlipTemplate}) {
    const std::string path(fx);
    const std::string name = path.substr(path.rfind('/') + 1);
    assets.RegisterTemplate(path, [name](Engine& eng, Transform* parent) -> GameObject& {
      GameObject& effect = eng.CreateObject(name, parent);
      engine::RectOf(effect);
      return effect;
    });
  }

  // Placeholder art: the card's two faces and the reward icons.
  auto sprite = [&assets](const std::string& path, int w, int h) {
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = w;
    tex->height = h;
    assets.RegisterSprite(
        path,
        engine::Sprite::Create(tex, engine::Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, {0.5f, 0.5f}));
  };
  // The sprites may be registered after the templates, because the card builder loads its back
  // when a card is created, not now.
  sprite(TreasureChesCard::kBackSprite, 200, 260);
  sprite(TreasureChesCard::kFaceSprite, 200, 260);
  // Covers the ids that AddReward pays, 1 to 8, under the same path that InitCard builds.
  for (int id = 1; id <= 8; ++id) sprite("Prop/target_icon_" + std::to_string(id) + "a", 120, 120);
}
