/*
 * Steps a run of levels forward once per frame. AfterFrame chooses by what is up: InLevel while a
 * level scene and its board exist, OnMap while the map does. InLevel makes a fresh bot for each
 * new scene and, once that level has a result, closes its end windows; OnMap clears windows and
 * guides and asks for the next level. Taps from Close, Press and TapMap share one time gap and,
 * like level starts and bot moves, renew the stall clock.
 */
#include "game/app/HeadlessLevels.h"

#include "game/app/WindowPresses.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/framework/ui/UIWindowBase.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/WinWindow.h"
#include "game/map/LevelScene.h"
#include "game/map/LevelSceneBtn.h"
#include "game/map/LevelSceneGuid.h"
#include "game/meta/TreasureChestWindow.h"

namespace {

// The windows that end a level: the driver closes them once the bot's level is over.
constexpr std::string_view kLevelEndWindows[] = {"WinWindow", "BuyMoveWindow", "RePlayWindow"};

bool IsLevelEndWindow(std::string_view name) {
  for (std::string_view w : kLevelEndWindows)
    if (w == name) return true;
  return false;
}

bool Shows(const engine::Handle<engine::GameObject>& obj) { return obj && obj->activeInHierarchy(); }

}  // namespace

LevelsRun::LevelsRun(engine::Engine& eng, int count, PlayPolicy policy, uint32_t seed)
    : eng_(eng), count_(count), policy_(policy), seed_(seed) {}

void LevelsRun::Print(const std::string& line) const {
  if (print) print(line);
}

void LevelsRun::Progress() { lastProgress_ = eng_.clock().unscaledTime(); }

// The first call decides: a later one returns at once, so the summary is printed once and the exit
// code stays.
void LevelsRun::Finish(bool ok, const std::string& why) {
  if (done_) return;
  done_ = true;
  ok_ = ok;
  Print("levels: " + std::to_string(played_) + " played, " + std::to_string(won_) + " won" +
        (ok ? std::string() : "; stopped: " + why));
}

void LevelsRun::LoadFailed(const std::string& why) {
  // levelOver_ starts true, so a failure before the first level, or between two, is reported here
  // and not by a bot that has no level or already has a result.
  if (bot_ && !levelOver_)
    bot_->LoadFailed(why);
  else
    Print("result error: " + why);
  Finish(false, "a level cannot be loaded");
}

void LevelsRun::Stop() {
  if (done_) return;
  if (bot_ && !levelOver_) bot_->Stop();
  Finish(false, "the run ended first");
}

bool LevelsRun::CanTap() const { return eng_.clock().unscaledTime() >= lastTapAt_ + kTapGapSeconds; }

void LevelsRun::Tapped(const std::string& what) {
  lastTapAt_ = eng_.clock().unscaledTime();
  Progress();
  Print("press " + what);
}

UIWindowBase* LevelsRun::TopWindow() {
  // A top window whose status is not Open yields null, even with an open one beneath it, so the
  // callers wait for a later frame.
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
  return top && top->windowStatus == UIWindowBase::WindowStatus::Open ? top : nullptr;
}

void LevelsRun::Close(UIWindowBase& window) {
  if (!CanTap()) return;
  // Copied first, because the click may destroy the window and the name is still needed for the
  // printed line.
  const std::string name = window.UIName();
  // A window whose close button the press table knows is tapped there (it also waits while the window is busy).
  if (FindWindowPress(name + ".OnClickClose")) return Press(name + ".OnClickClose");
  engine::Transform* close = window.transform().Find("Content/Btn_Close");
  ButtonAnimation* feel =
      close && close->gameObject().activeInHierarchy() ? close->gameObject().GetComponent<ButtonAnimation>() : nullptr;
  if (feel)
    feel->m_OnClick.Invoke();
  else
    window.OnClickClose();
  Tapped(name + ".OnClickClose");
}

void LevelsRun::Press(const std::string& name) {
  const WindowPress* press = FindWindowPress(name);
  // A press that did not land leaves lastTapAt_ and the stall clock alone, so the next frame may
  // try again at once.
  if (!press || !CanTap() || TapWindowPress(*press) != PressResult::Tapped) return;
  Tapped(name);
}

void LevelsRun::TapMap(const std::string& handler) {
  LevelSceneBtn* buttons = LevelSceneBtn::Instance();
  if (!buttons || !CanTap() || !buttons->Tap(handler)) return;
  Tapped("LevelSceneBtn." + handler);
}

void LevelsRun::AfterFrame() {
  if (done_) return;
  GameScene* scene = GameScene::Instance();
  if (scene && CandyGameManage::InstanceManage()) {
    idleSince_ = -1;
    InLevel(*scene);
  } else if (LevelScene::Instance()) {
    OnMap();
  } else {
    idleSince_ = -1;
  }
  if (!done_ && eng_.clock().unscaledTime() > lastProgress_ + kStallSeconds) {
    if (bot_ && !levelOver_) bot_->Stop();
    Finish(false, "nothing went on for " + std::to_string(static_cast<int>(kStallSeconds)) + " s");
  }
}

void LevelsRun::InLevel(GameScene& scene) {
  // A different scene object is what marks a new level; if the count is already reached, the last
  // level has led straight into another one and the run ends without playing it.
  if (level_.get() != &scene) {
    // A level starts: from the start window, or straight from the first level's win window.
    if (played_ == count_) return Finish(true, {});
    level_ = engine::Handle<GameScene>(scene);
    // Counted at the start, so during the third level played_ is 3 and, with a seed of 7, its bot
    // gets 7 + 3 - 1 = 9; the first bot gets the seed itself.
    ++played_;
    levelOver_ = false;
    botMoves_ = 0;
    bot_.emplace(eng_, policy_, seed_ + static_cast<uint32_t>(played_ - 1));
    bot_->print = print;
    bot_->skipBonus = skipBonus;
    Print("play " + std::to_string(played_) + "/" + std::to_string(count_) + ": level " +
          std::to_string(UserData::Instance().GetUserSelectLevel()));
    Progress();
  }
  if (!levelOver_) {
    bot_->AfterFrame();
    if (bot_->moves().size() != botMoves_) {
      botMoves_ = bot_->moves().size();
      Progress();
    }
    switch (bot_->result()) {
      case PlayResult::None:
        return;
      case PlayResult::Win:
        ++won_;
        [[fallthrough]];
      case PlayResult::Lose:
        levelOver_ = true;
        Progress();
        return;
      default:
        return Finish(false, "level " + std::to_string(played_) + " of the run ended " +
                                 std::string(PlayResultName(bot_->result())));
    }
  }
  // The level is over: its end windows lead out of it. The win window's buttons work once its stars have played
  // and no reward flies.
  UIWindowBase* top = TopWindow();
  if (!top || !IsLevelEndWindow(top->UIName())) return;
  if (const auto* win = dynamic_cast<WinWindow*>(top); win && (!win->initEnd || win->isShowProp)) return;
  Close(*top);
}

void LevelsRun::OnMap() {
  const LevelScene* map = LevelScene::Instance();
  // Nothing reacts before the map's start-up has ended, nor under an input mask.
  if (!map->initEnd || UIManager::UIStackManager().GetLastUI(UIType::PopUp)) {
    idleSince_ = -1;
    return;
  }
  if (UIManager::GetNormalUICount() > 0) {
    idleSince_ = -1;
    UIWindowBase* top = TopWindow();
    if (!top) return;
    const std::string name = top->UIName();
    if (name == "PlayWindow") {
      // With levels left the start window is a step towards the next one; otherwise it is in the
      // way and gets closed, so that the idle wait below can begin.
      if (played_ < count_)
        Press("PlayWindow.OnClickPlay");
      else
        Close(*top);
    } else if (name == "TreasureChestWindow") {
      // A chest opened by a guide's tap: open it, claim its cards, end its video offer.
      const auto* chest = dynamic_cast<TreasureChestWindow*>(top);
      Press(chest && Shows(chest->topCloseBtn) ? "TreasureChestWindow.OnClickTopClose"
                                               : "TreasureChestWindow.OnClickOpen");
    } else if (name == "BuyLivesWindow") {
      Finish(false, "no life left to play");
    } else {
      Close(*top);
    }
    return;
  }
  if (LevelSceneGuid::IsGuiding()) {
    idleSince_ = -1;
    const LevelSceneGuid* guide = LevelSceneGuid::Instance();
    TapMap(guide && Shows(guide->levelBoxOpenGuid) ? "ClickMagicBox" : "ClickStarBox");
    return;
  }
  const double now = eng_.clock().unscaledTime();
  // The wait starts at the first idle frame, and a window, guide or mask resets it to -1: idle
  // from 10.0, the map is acted on from 11.0.
  if (idleSince_ < 0) idleSince_ = now;
  if (now < idleSince_ + kMapIdleSeconds) return;
  if (played_ == count_ && levelOver_) return Finish(true, {});
  // The map is up but the current level has no result, so no new level is asked for; if this
  // lasts, the stall limit ends the run.
  if (!levelOver_) return;
  TapMap("PlayGame");
}
