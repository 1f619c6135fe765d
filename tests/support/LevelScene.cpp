/*
 * Loads the level scene on a scripted level and steps it frame by frame while noting what shows
 * up. Open writes the level, loads the scene and runs its first frame; after that StepFor and
 * RunTo advance through Step, which scans the board for new specials and the call log for the
 * start of the bonus. Open comes first, since it also clears the notes of an earlier level.
 */
#include "tests/support/LevelScene.h"

#include <gtest/gtest.h>

#include "engine/Json.h"
#include "game/app/GameScenes.h"
#include "game/board/Candy.h"
#include "game/board/CandyChange.h"
#include "game/framework/ui/UIManager.h"
#include "game/framework/ui/UIRootTemplate.h"
#include "game/framework/ui/UIStackManager.h"
#include "game/level/GameScene.h"

namespace testsupport {

LevelSceneFixture::LevelSceneFixture() {
  // The windows the level scene opens, on the UI root.
  RegisterUIRootTemplate(eng().assets());
  RegisterSceneFlowTemplates(eng().assets());
}

CandyGameManage& LevelSceneFixture::Open(const BoardLayout& layout, int s1, int s2, int s3) {
  placed_.clear();
  skills_.clear();
  bonusStart_ = -1;
  eng().random().Seed(layout.seed);
  WriteLevel(layout);
  engine::Json doc = engine::Json::parse(LevelJson(layout));
  // LevelJson writes 1000, 2000 and 3000. They are overwritten here, and the text is registered
  // again under the path WriteLevel used, before the scene loads.
  doc["levelMasteryScore1"] = s1;
  doc["levelMasteryScore2"] = s2;
  doc["levelMasteryScore3"] = s3;
  const std::string folder = layout.difficult ? "Data/DifficultLevel/lv" : "Data/Level/lv";
  eng().assets().RegisterText(folder + std::to_string(layout.level), doc.dump());
  eng().LoadSceneImmediate("GameScene");
  // Drops what was logged so far, so an InitGuid call from an earlier level cannot set bonusStart_
  // in the Step below.
  log().clear();
  Step();
  return loop();
}

GameScene& LevelSceneFixture::scene() const {
  GameScene* s = GameScene::Instance();
  if (!s) throw std::logic_error("no level scene");
  return *s;
}

void LevelSceneFixture::Scan() {
  const GameManage* b = GameManage::Instance();
  if (!b) return;
  const int rows = b->CandyObjArray.rows(), cols = b->CandyObjArray.cols();
  if (skills_.size() != static_cast<size_t>(rows))
    skills_.assign(static_cast<size_t>(rows), std::vector<SkillType>(static_cast<size_t>(cols), SkillType::None));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const Candy* piece = b->GetCandy(r, c);
      const SkillType now = piece ? piece->nowSkillType : SkillType::None;
      SkillType& was = skills_[static_cast<size_t>(r)][static_cast<size_t>(c)];
      // Cells are compared, not pieces: a special that falls into another cell is noted again
      // there, while one that stays is noted once. Open empties skills_, so specials preset in the
      // level are noted by the first scan that finds them.
      if (now != was && now != SkillType::None) placed_.push_back({eng().clock().time(), r, c, now});
      was = now;
    }
}

void LevelSceneFixture::Step() {
  Frame();
  Scan();
  if (bonusStart_ < 0)
    for (const CallEntry& e : log())
      if (e.call == "GameGuideManage::InitGuid") bonusStart_ = e.time;
}

void LevelSceneFixture::StepFor(double seconds) {
  // Half a second is 30 frames; without the margin, rounding in the summed clock could leave it
  // just short of end and run a 31st.
  const double end = eng().clock().time() + seconds;
  while (eng().clock().time() < end - 1e-9) Step();
}

bool LevelSceneFixture::RunTo(Point point) {
  auto reached = [&] {
    const CandyGameManage& l = loop();
    switch (point) {
      case Point::Intro:
        return TopWindow() == "ReadyGoWindow";
      case Point::Bonus:
        return bonusStart_ >= 0;
      case Point::Playable:
        return bonusStart_ >= 0 && l.isInitGame && eng().clock().time() >= l.delayTime;
      case Point::Still: {
        const CandyChange* swap = CandyChange::HasInstance() ? &CandyChange::Instance() : nullptr;
        const bool pending = swap && (swap->isSwitch || swap->checkRemove || swap->checkTrigger);
        return l.CheckNone(false) && l.CheckShake() && !pending;
      }
    }
    return false;
  };
  // 3600 frames of 1/60 s make the simulated minute. The check comes before the step, so a point
  // that already holds runs no frame.
  for (int i = 0; i < 3600; ++i) {
    if (reached()) return true;
    Step();
  }
  ADD_FAILURE() << "the level scene did not reach the point in a minute:\n" << PrintBoard();
  return false;
}

std::vector<SkillType> LevelSceneFixture::PlacedTypes() const {
  std::vector<SkillType> out;
  for (const PlacedSpecial& p : placed_) out.push_back(p.type);
  return out;
}

std::string LevelSceneFixture::TopWindow() const {
  UIWindowBase* top = UIManager::UIStackManager().GetLastUI(UIType::Normal);
  return top ? top->UIName() : std::string();
}

int LevelSceneFixture::NormalWindows() const { return UIManager::GetNormalUICount(); }

std::string LevelSceneFixture::Name(SkillType type) {
  switch (type) {
    case SkillType::None:
      return "None";
    case SkillType::SkillF:
      return "F";
    case SkillType::SkillH:
      return "H";
    case SkillType::SkillV:
      return "V";
    case SkillType::SkillT:
      return "T";
    case SkillType::SkillC:
      return "C";
    default:
      return "pair";
  }
}

}  // namespace testsupport
