#include "game/meta/FacebookLikeWindow.h"

#include <vector>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Settings.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/map/LevelSceneFX.h"
#include "game/meta/RewardObj.h"
#include "game/sdk/AliyunLog.h"
#include "platform/UrlOpener.h"

std::string FacebookLikeWindow::LikePageURL() {
  return engine::Current().settings().GetString(kLikePageSetting, kDefaultLikePage);
}

void FacebookLikeWindow::OnClickLike() {
  if (tapped_) return;
  tapped_ = true;
  UserData& user = UserData::Instance();
  const bool rewarded = !user.GetFacebookLike();
  if (rewarded) {
    AliyunLog::Instance().EventLog(EMEventType::facebook, EMEventState::receive);
    user.SetFacebookLike();
    for (int id = 1; id <= 3; ++id) user.AddUserPropByID(id, kRewardNum);
  }
  // The reward stands whether the page opens or not.
  platform::OpenURL(LikePageURL());
  engine::StartSequence(*this, CloseAndFly(rewarded));
}

engine::Sequence FacebookLikeWindow::CloseAndFly(bool rewarded) {
  co_await engine::WaitForSeconds(kCloseDelay);
  if (UIManager::GetIsExits(*this)) UIManager::CloseUIWindow(*this);
  if (!rewarded) co_return;
  std::vector<RewardObj> rewards;
  for (int id = 1; id <= 3; ++id) {
    AliyunLog::Instance().PropLog(EMPropsGetLocaltion::facebook, EMUsePropLocaltion::none, id, kRewardNum, true);
    rewards.emplace_back(id, kRewardNum);
  }
  // Display only: the boosters were credited at the tap.
  if (LevelSceneFX* fx = LevelSceneFX::Instance()) fx->GiveProps(rewards, 1);
}

void FacebookLikeWindow::OnClickClose() {
  // The tap's close comes with its goods lines and fly-in.
  if (tapped_) return;
  UIManager::CloseUIWindow(*this);
  AliyunLog::Instance().EventLog(EMEventType::facebook, EMEventState::close);
}

void RegisterFacebookLikeWindowTemplate(engine::Assets& assets) {
  assets.RegisterTemplate(
      "UI/FacebookLikeWindow/FacebookLikeWindow",
      [](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
        using engine::GameObject;
        GameObject& obj = eng.CreateObject("FacebookLikeWindow", parent);
        engine::UIRect& rect = engine::RectOf(obj);
        rect.SetAnchors({0, 0}, {1, 1});
        rect.SetSizeDelta({0, 0});
        FacebookLikeWindow& window = obj.AddComponent<FacebookLikeWindow>();
        engine::Handle<FacebookLikeWindow> self(window);
        GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {600, 640});
        content.AddComponent<engine::Image>();
        GameObject& info =
            templates::Label(eng, content.transform(), "Text_Info",
                             "Like our page and get 2 of each of these boosters!", {0, 120}, {540, 200}, 32);
        GameObject& like =
            templates::Button(eng, content.transform(), "Btn_Like", "Like", {0, -200}, {320, 100}, [self] {
              if (FacebookLikeWindow* w = self.get()) w->OnClickLike();
            });
        GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {260, 280}, {80, 80}, [self] {
          if (FacebookLikeWindow* w = self.get()) w->OnClickClose();
        });
        window.m_uiRoot = &content;
        window.m_objectList = {&content, &info, &like, &close};
        return obj;
      });
}
