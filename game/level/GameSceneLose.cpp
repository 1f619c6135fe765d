// The level's loss: out of moves with the offer refused, or quit.

#include "engine/Log.h"
#include "game/board/CandyGameManage.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/level/GameScene.h"
#include "game/level/PlayWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

// Returns true just for the call that ends the level; once it is won or lost, further calls change
// nothing and return false. The flag is set first, so a nested call also stops here.
bool GameScene::GameLose(EMLevelState state) {
  if (isWin || isLose) return false;
  isLose = true;
  if (CandyGameManage* loop = CandyGameManage::InstanceManage()) loop->isInitGame = false;
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance())
    ads->ShowInterstitial(state == EMLevelState::fail ? EMAdLocaltion::InterstitialFail
                                                      : EMAdLocaltion::InterstitialQuit);
  UserData::Instance().GameLose();
  UIManager::OpenUIWindow<RePlayWindow>();
  // Bought moves count in fives: iAliyunMoveNum 30, one purchase and 4 moves left give 30 + 5 - 4
  // = 31 used.
  iAliyunUseMoveNum = iAliyunMoveNum + 5 * buyMoveNum - iMoveNum;
  const auto used = static_cast<float>(std::stoll(AliyunLog::GetNowTime()) - startTime);
  AliyunLog::Instance().LevelLog(state, used, dicUsePropCount);
  engine::LogMessage("GameScene::GameLose(" + ::ToString(state) + ")");
  return true;
}
