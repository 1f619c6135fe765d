/*
 * Offers three reward videos in order, with rewards drawn from a table, and shows which are
 * claimed, offered or waiting. GetReward keeps one draw as a string in the user data; OnOpen
 * parses it into icons and counts and sets the views for the current video count, and OnUpdate
 * then follows that count frame by frame. A tap records the request and starts the video; the
 * count is only read here. A second, small window closes itself after a delay, and the last
 * function registers the templates of both.
 */
#include "game/meta/ADSWindow.h"

#include <array>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/records/ParseTool.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataConfigADSWindow.h"
#include "game/meta/RewardManager.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

namespace {

using engine::GameObject;
using engine::Transform;
using Obj = ADSWindow::Obj;

// A missing object, or one without a Text, is passed over.
void Write(const Obj& obj, std::string text) {
  if (obj)
    if (auto* t = obj->GetComponent<engine::Text>()) t->SetText(std::move(text));
}

// Only when the state differs.
void Toggle(const Obj& obj, bool on) {
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

bool Shown(const Obj& obj) { return obj && obj->activeSelf(); }

// Empty parts are kept, so n marks give n + 1 parts and an empty text gives one. The parts are
// views into the given text, which must outlive them.
std::vector<std::string_view> SplitHash(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t hash; (hash = text.find('#', start)) != std::string_view::npos; start = hash + 1)
    parts.push_back(text.substr(start, hash - start));
  parts.push_back(text.substr(start));
  return parts;
}

// Any type other than the first two falls into group 3.
int GroupOf(std::string_view type) { return type == "type1" ? 1 : type == "type2" ? 2 : 3; }

std::string Pair(int id, int num) { return std::to_string(id) + "|" + std::to_string(num); }

// The placement of a step for the day's group; none for a group outside 1 to 3.
EMAdLocaltion Placement(int step, int group) {
  return group >= 1 && group <= 3 ? AdsWindowsLocaltion(step, group) : EMAdLocaltion::none;
}

}  // namespace

// --- the day's draw ---

int ADSWindow::ChooseGroup() {
  UserData& user = UserData::Instance();
  // The first check that holds wins: 900 gold gives group 1 whatever the props are, while 1500
  // gold with 12 of props 4 to 6 and 7 of props 1 to 3 gives group 3. With no shortage the draw
  // picks 2 or 3 about evenly.
  if (user.GetUserGold() < 1000) return 1;
  if (user.GetUserPropByID(4) + user.GetUserPropByID(5) + user.GetUserPropByID(6) < 10) return 2;
  if (user.GetUserPropByID(1) + user.GetUserPropByID(2) + user.GetUserPropByID(3) < 10) return 3;
  return engine::Current().random().Range(0, 1000) < 500 ? 2 : 3;
}

// Throws on an empty list, which is what GetReward passes when the table has no row for a group
// and step.
ADSWindowReward ADSWindow::GetRandmoReward(const std::vector<ADSWindowReward>& list) {
  if (list.empty()) throw std::runtime_error("ADSWindow::GetRandmoReward(): no candidate to draw from");
  // This relies on Range leaving out its upper end, as an index equal to the size would be past
  // the list.
  return list[static_cast<size_t>(engine::Current().random().Range(0, static_cast<int>(list.size())))];
}

// Returns the stored draw if there is one, so opening the window again shows the same rewards.
// Otherwise it sorts the rows by group and step, draws one row per step and stores the result. A
// failed draw throws before anything is stored.
std::string ADSWindow::GetReward() {
  UserData& user = UserData::Instance();
  if (user.GetADSWindowRandmoReward()) return user.GetADSWindosRewards();
  const DataConfigADSWindow& table = DataConfigADSWindow::Instance();
  std::map<std::pair<int, int>, std::vector<ADSWindowReward>> lists;  // (group, pos)
  for (size_t k = 0; k < TableEnumCount<ConfigADSWindowKey>; ++k) {
    const auto key = static_cast<ConfigADSWindowKey>(k);
    auto cell = [&](ConfigADSWindowType type) -> const std::string& { return table.GetContentByKeyAndType(key, type); };
    ADSWindowReward row;
    row.pos = ParseTool::ParseInt(cell(ConfigADSWindowType::pos));
    row.id1 = ParseTool::ParseInt(cell(ConfigADSWindowType::id1));
    row.num1 = ParseTool::ParseInt(cell(ConfigADSWindowType::num1));
    // Only the third step has a second reward, so these cells aren't parsed in other rows.
    if (row.pos == 3) {
      row.id2 = ParseTool::ParseInt(cell(ConfigADSWindowType::id2));
      row.num2 = ParseTool::ParseInt(cell(ConfigADSWindowType::num2));
    }
    if (row.pos >= 1 && row.pos <= 3) lists[{GroupOf(cell(ConfigADSWindowType::type)), row.pos}].push_back(row);
  }
  const int group = ChooseGroup();
  const ADSWindowReward step1 = GetRandmoReward(lists[{group, 1}]);
  const ADSWindowReward step2 = GetRandmoReward(lists[{group, 2}]);
  const ADSWindowReward step3 = GetRandmoReward(lists[{group, 3}]);
  // Four id and count pairs, then the group, such as 4|1#5|2#1|3#2|3#2, where the third and fourth
  // pairs both belong to step 3. OnOpen relies on this order.
  const std::string rewards = Pair(step1.id1, step1.num1) + "#" + Pair(step2.id1, step2.num1) + "#" +
                              Pair(step3.id1, step3.num1) + "#" + Pair(step3.id2, step3.num2) + "#" +
                              std::to_string(group);
  user.SetADSWindowRandmoReward(rewards);
  return rewards;
}

// --- the window ---

void ADSWindow::ShowExposure(EMAdLocaltion location, EMADPlatform platform) {
  // Only logs that a video was offered; it doesn't play one.
  AliyunLog::Instance().AdsLog(EMADType::video, location, EMADState::exposure, platform);
}

// Throws ParseError unless the string has five parts and the first four each hold a bar. A part
// 4|2 loads Prop/target_icon_4a and shows +2.
void ADSWindow::OnOpen() {
  const std::string rewards = GetReward();
  engine::LogMessage("reward  === " + rewards);
  const std::vector<std::string_view> parts = SplitHash(rewards);
  if (parts.size() != 5) throw ParseError("ADSWindow: the day's rewards \"" + rewards + "\" have no five parts");
  const std::array<std::pair<const Obj*, const Obj*>, 4> views = {
      {{&icon1, &iconText1}, {&icon2, &iconText2}, {&icon3_1, &iconText3_1}, {&icon3_2, &iconText3_2}}};
  for (size_t i = 0; i < views.size(); ++i) {
    const std::string_view part = parts[i];
    const size_t bar = part.find('|');
    if (bar == std::string_view::npos)
      throw ParseError("ADSWindow: a reward is \"id|count\", not \"" + std::string(part) + "\"");
    const int id = ParseTool::ParseInt(part.substr(0, bar));
    const int count = ParseTool::ParseInt(part.substr(bar + 1));
    if (const Obj& icon = *views[i].first)
      if (auto* image = icon->GetComponent<engine::Image>())
        image->SetSprite(engine().assets().LoadSprite("Prop/target_icon_" + std::to_string(id) + "a"));
    Write(*views[i].second, std::string(1, '+').append(std::to_string(count)));
  }
  rewardTable = ParseTool::ParseInt(parts[4]);

  // OnUpdate does nothing while the count is 0, so the first step's button and exposure are
  // handled here. The later buttons start hidden, which lets OnUpdate notice when it first shows
  // one and set the placement for it.
  const int c = UserData::Instance().GetPlayVideoCountByADSWindow();
  adLocaltion = Placement(1, rewardTable);
  Toggle(rewardImage1, c >= 1);
  Toggle(rewardImage2, c >= 2);
  Toggle(rewardImage3, c >= 3);
  Toggle(freeBtn1, c == 0);
  for (const Obj* o : {&freeBtn2, &freeBtn3, &timeImage1, &timeImage2, &timeImage3}) Toggle(*o, false);
  if (c == 0) ShowExposure(adLocaltion, EMADPlatform::QiXun);
}

// Works on the step after the count: with one video played it handles step 2, with two step 3. The
// views of earlier steps are set too, because the count can rise while the window is open.
void ADSWindow::OnUpdate() {
  UserData& user = UserData::Instance();
  const int c = user.GetPlayVideoCountByADSWindow();
  if (c == 1 || c == 2) {
    // The step that waits or is offered, and the views of the steps before it.
    const Obj& button = c == 1 ? freeBtn2 : freeBtn3;
    const Obj& wait = c == 1 ? timeImage2 : timeImage3;
    const Obj& waitText = c == 1 ? timeText2 : timeText3;
    Toggle(rewardImage1, true);
    Toggle(freeBtn1, false);
    Toggle(timeImage1, false);
    if (c == 2) {
      Toggle(rewardImage2, true);
      Toggle(freeBtn2, false);
      Toggle(timeImage2, false);
    }
    Toggle(c == 1 ? rewardImage2 : rewardImage3, false);
    if (user.GetCanPlayVideo()) {
      // A button that is still hidden marks the moment its step becomes available, so the exposure
      // is logged once and not on each frame.
      if (!Shown(button)) {
        adLocaltion = Placement(c + 1, rewardTable);
        ShowExposure(adLocaltion, EMADPlatform::MoPub);
        Toggle(button, true);
      }
      Toggle(wait, false);
    } else {
      Toggle(button, false);
      Toggle(wait, true);
      // Written again on each frame so that the shown time stays current.
      Write(waitText, user.GetPlayVideoTimeByADSWindow());
    }
  } else if (c >= 3) {
    for (const Obj* o : {&rewardImage1, &rewardImage2, &rewardImage3}) Toggle(*o, true);
    for (const Obj* o : {&freeBtn1, &freeBtn2, &freeBtn3, &timeImage1, &timeImage2, &timeImage3}) Toggle(*o, false);
  }
}

// Shared by the three buttons; adLocaltion tells which step was offered last. No reward is given
// here.
void ADSWindow::OnClickFreeADS() {
  AliyunLog::Instance().EventLog(EMEventType::freereward, EMEventState::receive);
  UserData& user = UserData::Instance();
  // The request is kept before the video starts, together with the rewards and the count as they
  // stand at the tap.
  if (RewardManager* hub = RewardManager::Instance())
    hub->KeepADSRequest(user.GetADSWindosRewards(), user.GetPlayVideoCountByADSWindow());
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(adLocaltion);
}

// Runs the base animation and finishes at an end of frame after it. The arguments are moved on and
// mustn't be read afterwards.
engine::Sequence ADSWindow::EnterAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  co_await UIWindowBase::EnterAnim(std::move(animComplete), std::move(callBack), std::move(objs));
  co_await engine::EndOfFrame();
}

engine::Sequence ADSWindow::PauserAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  co_await UIWindowBase::PauserAnim(std::move(animComplete), std::move(callBack), std::move(objs));
  co_await engine::EndOfFrame();
}

engine::Sequence ADSWindow::ExitAnim(UIAnimCallBack animComplete, UICallBack callBack, ObjectArray objs) {
  // Logged as the exit starts, not when its animation is done.
  AliyunLog::Instance().EventLog(EMEventType::freereward, EMEventState::close);
  co_await UIWindowBase::ExitAnim(std::move(animComplete), std::move(callBack), std::move(objs));
  co_await engine::EndOfFrame();
}

// --- the notice ---

void ADSTipWindow::OnOpen() { engine::StartSequence(*this, CloseLater()); }

// Started by OnOpen on the window itself, so the notice closes without a tap.
engine::Sequence ADSTipWindow::CloseLater() {
  co_await engine::WaitForSeconds(kShowSeconds);
  UIManager::CloseUIWindow(*this);
}

// --- templates ---

namespace {

// Pictures take no taps, so one that lies over a button doesn't catch them.
GameObject& Image(engine::Engine& eng, Transform& parent, std::string name, engine::Vec2 pos, engine::Vec2 size) {
  GameObject& obj = templates::Panel(eng, parent, std::move(name), pos, size);
  obj.AddComponent<engine::Image>().raycastTarget = false;
  return obj;
}

}  // namespace

// The window is built when its template is instantiated, not here. The click handlers hold a
// handle to the window and do nothing once it is gone.
void RegisterADSWindowTemplates(engine::Assets& assets) {
  templates::RegisterPlainWindow<ADSTipWindow>(assets, "ADSTipWindow");
  assets.RegisterTemplate("UI/ADSWindow/ADSWindow", [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("ADSWindow", parent);
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    ADSWindow& window = obj.AddComponent<ADSWindow>();
    window.m_UIType = UIType::Normal;
    engine::Handle<ADSWindow> self(window);
    using H = engine::Handle<GameObject>;

    GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {640, 900});
    content.AddComponent<engine::Image>();
    GameObject& title =
        templates::Label(eng, content.transform(), "Text_Title", "Free Rewards", {0, 380}, {560, 70}, 40);
    window.m_objectList = {&content, &title};
    auto onClick = [self] {
      if (ADSWindow* w = self.get()) w->OnClickFreeADS();
    };
    // One row per step: its reward icons and counts, the claimed mark, the video button and the waiting panel.
    const std::array<float, 3> rowY = {220, 0, -220};
    // Filled by index while the rows are built, then copied to the window's named fields below.
    std::array<GameObject*, 3> marks{}, buttons{}, waits{}, waitTexts{};
    std::array<GameObject*, 4> icons{}, counts{};
    for (int step = 1; step <= 3; ++step) {
      const std::string n = std::to_string(step);
      const float y = rowY[static_cast<size_t>(step - 1)];
      GameObject& row = templates::Panel(eng, content.transform(), "Step" + n, {0, y}, {600, 190});
      // Steps 1 and 2 have one icon each, at index 0 and 1; step 3 has two, at 2 and 3, named
      // icon3_1 and icon3_2. This matches the order of the reward parts in OnOpen.
      const int firstIcon = step == 3 ? 2 : step - 1;
      for (int i = firstIcon; i < (step == 3 ? 4 : step); ++i) {
        const float x = step == 3 ? (i == 2 ? -220.0f : -90.0f) : -160.0f;
        const std::string suffix = step == 3 ? "3_" + std::to_string(i - 1) : n;
        icons[static_cast<size_t>(i)] = &Image(eng, row.transform(), "icon" + suffix, {x, 10}, {110, 110});
        counts[static_cast<size_t>(i)] =
            &templates::Label(eng, row.transform(), "iconText" + suffix, "", {x, -70}, {120, 40}, 26);
      }
      // The mark, the button and the waiting panel share one place in the row, as OnOpen and
      // OnUpdate leave at most one of them showing.
      marks[static_cast<size_t>(step - 1)] = &Image(eng, row.transform(), "rewardImage" + n, {170, 0}, {200, 90});
      buttons[static_cast<size_t>(step - 1)] =
          &templates::Button(eng, row.transform(), "freeBtn" + n, "Watch", {170, 0}, {200, 90}, onClick);
      GameObject& wait = Image(eng, row.transform(), "timeImage" + n, {170, 0}, {200, 90});
      waits[static_cast<size_t>(step - 1)] = &wait;
      waitTexts[static_cast<size_t>(step - 1)] =
          &templates::Label(eng, wait.transform(), "timeText" + n, "", {0, 0}, {200, 90}, 28);
      window.m_objectList.emplace_back(row);
    }
    GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {280, 410}, {70, 70}, [self] {
      if (ADSWindow* w = self.get()) w->OnClickClose();
    });
    window.m_objectList.emplace_back(close);
    // These indexes must match the loop above; a swapped pair would show one step's reward in
    // another step's row.
    window.icon1 = H(*icons[0]);
    window.icon2 = H(*icons[1]);
    window.icon3_1 = H(*icons[2]);
    window.icon3_2 = H(*icons[3]);
    window.iconText1 = H(*counts[0]);
    window.iconText2 = H(*counts[1]);
    window.iconText3_1 = H(*counts[2]);
    window.iconText3_2 = H(*counts[3]);
    window.rewardImage1 = H(*marks[0]);
    window.rewardImage2 = H(*marks[1]);
    window.rewardImage3 = H(*marks[2]);
    window.freeBtn1 = H(*buttons[0]);
    window.freeBtn2 = H(*buttons[1]);
    window.freeBtn3 = H(*buttons[2]);
    window.timeImage1 = H(*waits[0]);
    window.timeImage2 = H(*waits[1]);
    window.timeImage3 = H(*waits[2]);
    window.timeText1 = H(*waitTexts[0]);
    window.timeText2 = H(*waitTexts[1]);
    window.timeText3 = H(*waitTexts[2]);
    window.m_uiRoot = &content;
    return obj;
  });
}
