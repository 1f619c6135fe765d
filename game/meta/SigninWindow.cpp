/*
 * Builds the sign-in window and runs its seven day cells. The registered template holds two hidden
 * cells as patterns. OnOpen makes the real cells from them through MakeCell, and each cell picks
 * its look in InitSigninDay by comparing its day with the stored sign-in number. While the window
 * is open, OnUpdate rewrites the countdown, and the two buttons pass the claim to RewardManager or
 * ask AdsSdkMgr for a video. OnClose destroys the cells again, so they live for one opening.
 */
#include "game/meta/SigninWindow.h"

#include <memory>
#include <string>

#include "engine/Current.h"
#include "engine/Engine.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/records/ParseTool.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/gamedata/tables/DataConfigSign7.h"
#include "game/meta/RewardManager.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

namespace {

using engine::GameObject;
using engine::Transform;

// An empty handle, or an object without a Text component, is skipped silently, so callers need no
// tests of their own.
void Write(const engine::Handle<GameObject>& obj, std::string text) {
  if (obj)
    if (auto* t = obj->GetComponent<engine::Text>()) t->SetText(std::move(text));
}

// Calls SetActive just when the state really changes, so repeating a call has no further effect.
void Toggle(const engine::Handle<GameObject>& obj, bool on) {
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

// One look of a cell: its image, its "Day n" text and, for the first two, the coin count.
struct Look {
  GameObject* root;
  GameObject* image;
  GameObject* text;
  // Null for a look built without a count, as the claimed one is.
  GameObject* num;
};

// Sizes and offsets are fractions of the cell, so one function serves both cell sizes. A small
// cell of 170 by 200 gets an image of 102 by 100, its day text at y 76 and its count at y -72.
Look BuildLook(engine::Engine& eng, Transform& cell, const std::string& name, engine::Vec2 size, bool withNum) {
  GameObject& root = templates::Panel(eng, cell, name, {0, 0}, size);
  root.AddComponent<engine::Image>().raycastTarget = false;
  GameObject& image = templates::Panel(eng, root.transform(), "Image", {0, 10}, {size.x * 0.6f, size.y * 0.5f});
  image.AddComponent<engine::Image>().raycastTarget = false;
  GameObject& text = templates::Label(eng, root.transform(), "Text", "", {0, size.y * 0.38f}, {size.x, 36}, 24);
  GameObject* num =
      withNum ? &templates::Label(eng, root.transform(), "NumText", "", {0, -size.y * 0.36f}, {size.x, 32}, 22)
              : nullptr;
  return {&root, &image, &text, num};
}

// A day cell: the small one of days 1 to 6, or the large one of day 7.
GameObject& BuildDayCell(engine::Engine& eng, Transform& parent, const std::string& name, bool large) {
  const engine::Vec2 size = large ? engine::Vec2{560, 160} : engine::Vec2{170, 200};
  GameObject& cell = templates::Panel(eng, parent, name, {0, 0}, size);
  SigninDay& day = cell.AddComponent<SigninDay>();
  const Look later = BuildLook(eng, cell.transform(), "state1", size, true);
  const Look today = BuildLook(eng, cell.transform(), "state2", size, true);
  const Look claimed = BuildLook(eng, cell.transform(), "state3", size, false);
  using H = engine::Handle<GameObject>;
  day.state1 = H(*later.root);
  day.state2 = H(*today.root);
  day.state3 = H(*claimed.root);
  day.state1Text = H(*later.text);
  day.state2Text = H(*today.text);
  day.state3Text = H(*claimed.text);
  // The later and today looks are built with a count, so their num can be dereferenced here; the
  // claimed look has none.
  day.state1NumText = H(*later.num);
  day.state2NumText = H(*today.num);
  day.state1Image = H(*later.image);
  day.state2Image = H(*today.image);
  day.state3Image = H(*claimed.image);
  return cell;
}

// Where the cell of a day sits: days 1 to 6 in two rows of three, day 7 below them.
engine::Vec2 CellPosition(int day) {
  if (day == 7) return {0, -250};
  // Counts from 0 so that the remainder gives the column and k < 3 the upper row. Day 5 gives k =
  // 4, column 4 % 3 - 1 = 0 and the lower row, so {0, -40}; day 3 gives {190, 170}.
  const int k = day - 1;
  return {static_cast<float>(k % 3 - 1) * 190, k < 3 ? 170.0f : -40.0f};
}

// Builds a new cell beside the template instead of copying it, taking over the template's parent
// and name. The template handle must be alive, as it is dereferenced without a test.
GameObject& MakeCell(const engine::Handle<GameObject>& templ, int day) {
  engine::Engine& eng = engine::Current();
  templ->SetActive(true);
  Transform* parent = templ->transform().parent();
  GameObject& cell = BuildDayCell(eng, parent ? *parent : templ->transform(), templ->name(), day == 7);
  engine::RectOf(cell).SetAnchoredPosition(CellPosition(day));
  // Runs after the cell has its looks and its place, because it writes into the looks' texts and
  // images and may start the unlock sequence.
  cell.GetComponent<SigninDay>()->InitSigninDay(day);
  templ->SetActive(false);
  return cell;
}

}  // namespace

// --- a day cell ---

void SigninDay::ShowOnly(const Obj& state) {
  // Compares addresses, so the argument has to be one of this object's own three members; a copy
  // of the handle would hide all three looks.
  for (const Obj* s : {&state1, &state2, &state3}) Toggle(*s, s == &state);
}

void SigninDay::InitSigninDay(int day) {
  // The stored number splits the cells. With 3, days 1 and 2 show as claimed, day 3 starts in the
  // later look and plays its unlock, and days 4 to 7 stay in the later look.
  const int n = UserData::Instance().GetSigninNum();
  nowDay = day;
  for (const Obj* text : {&state1Text, &state2Text, &state3Text}) Write(*text, "Day " + std::to_string(day));
  const std::string icon = kIconPrefix + std::to_string(day);
  // The claimed look's image is left out, so it does not get the day's icon.
  for (const Obj* image : {&state1Image, &state2Image})
    if (*image)
      if (auto* img = (*image)->GetComponent<engine::Image>()) img->SetSprite(engine().assets().LoadSprite(icon));
  if (day < n) {
    ShowOnly(state3);
    return;
  }
  ShowOnly(state1);
  ShowNum(state1NumText);
  if (day == n) engine::StartSequence(*this, PlayUnLock());
}

void SigninDay::ShowNum(const Obj& text) {
  if (!text) return;
  const std::string key = SigninRowKey(nowDay);
  const DataConfigSign7& table = DataConfigSign7::Instance();
  const int reward = ParseTool::ParseInt(table.GetContentByKeyAndType(key, ConfigSign7Type::Reward1));
  // Both cells are parsed before the reward is compared, so a malformed count throws even on a day
  // whose reward is not coins.
  const int number = ParseTool::ParseInt(table.GetContentByKeyAndType(key, ConfigSign7Type::Number1));
  if (reward == 8) {
    Toggle(text, true);
    Write(text, std::to_string(number));
  } else {
    Toggle(text, false);
  }
}

engine::Sequence SigninDay::PlayUnLock() {
  // Keeps the later look on screen for 0.2 s before the sound and the change.
  co_await engine::WaitForSeconds(0.2);
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::ui_sign7, AudioType::name), false,
                              1);
  if (state2Image) {
    Transform& t = state2Image->transform();
    // The five tweens are all started now, and their delays chain them: each begins when the one
    // before ends, at 0.2, 0.3, 0.4 and 0.5 s. The bounce is over after 0.55 s and leaves the icon
    // at scale 0.85.
    engine::TweenScale(t, 1.3f, 0.2);
    engine::TweenScale(t, 0.8f, 0.1).SetDelay(0.2);
    engine::TweenScale(t, 1.1f, 0.1).SetDelay(0.3);
    engine::TweenScale(t, 0.92f, 0.1).SetDelay(0.4);
    engine::TweenScale(t, 0.85f, 0.05).SetDelay(0.5);
  }
  if (GameObject* light = engine().Instantiate(kLightTemplate, &transform())) {
    light->transform().SetLocalPosition({0, 0, 0});
    engine().Destroy(*light, kLightSeconds);
  }
  // Nothing is awaited after the tweens start, so the today look appears at once and the bounce
  // plays on it.
  ShowOnly(state2);
  ShowNum(state2NumText);
}

// --- the window ---

void SigninWindow::OnOpen() {
  // A claimed day pays nothing more; the buttons would only promise it.
  const bool claimable = !UserData::Instance().GetTodaySinin();
  Toggle(MainBtn, claimable);
  Toggle(ADBtn, claimable);
  Write(Signin_title, LanguageManager::GetTextByKey(LanguageENKey::Signin_title));
  Write(Signin_tip, LanguageManager::GetTextByKey(LanguageENKey::Signin_tip));
  dayList.clear();
  // The order matters: the list index is the day minus 1, and day 7 comes last from its own larger
  // template.
  for (int day = 1; day <= 6; ++day) dayList.emplace_back(MakeCell(DayObj, day));
  dayList.emplace_back(MakeCell(SigninDay7, 7));
  AliyunLog::Instance().AdsLog(EMADType::video, EMAdLocaltion::signday, EMADState::exposure, EMADPlatform::MoPub);
}

void SigninWindow::OnClose() {
  // The cells are siblings of the templates, so they have to be destroyed one by one; clearing the
  // list would drop just the handles and leave the objects in the window.
  for (const Obj& cell : dayList)
    if (cell) engine().Destroy(*cell);
  dayList.clear();
  AliyunLog::Instance().EventLog(EMEventType::sign, EMEventState::close);
}

// Asks for the remaining time on each update, so no timer is kept here.
void SigninWindow::OnUpdate() { Write(tomorrowTime, UserData::Instance().GetNextSigninTime()); }

void SigninWindow::OnClickSignin() {
  AliyunLog::Instance().EventLog(EMEventType::sign, EMEventState::receive);
  if (RewardManager* hub = RewardManager::Instance()) hub->SigninReward(false);
}

void SigninWindow::OnClickAD() {
  AliyunLog::Instance().EventLog(EMEventType::sign, EMEventState::receive);
  // This just asks for the video; no reward is credited in this handler.
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(EMAdLocaltion::signday);
}

void RegisterSigninWindowTemplate(engine::Assets& assets) {
  for (int day = 1; day <= 7; ++day) {
    // Uses the same prefix as InitSigninDay, so both have to change together. Day 3 registers
    // "UI/SigninWindow/sign_icon_3" with the texture name "sign_icon_3".
    const std::string path = SigninDay::kIconPrefix + std::to_string(day);
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = path.substr(path.rfind('/') + 1);
    tex->width = 96;
    tex->height = 96;
    assets.RegisterSprite(path, engine::Sprite::Create(std::move(tex), {0, 0, 96, 96}, {0.5f, 0.5f}));
  }
  assets.RegisterTemplate("UI/SigninWindow/SigninWindow", [](engine::Engine& eng, Transform* parent) -> GameObject& {
    GameObject& obj = eng.CreateObject("SigninWindow", parent);
    engine::UIRect& rect = engine::RectOf(obj);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    SigninWindow& window = obj.AddComponent<SigninWindow>();
    window.m_UIType = UIType::Normal;
    engine::Handle<SigninWindow> self(window);
    using H = engine::Handle<GameObject>;

    GameObject& content = templates::Panel(eng, obj.transform(), "Content", {0, 0}, {640, 1000});
    content.AddComponent<engine::Image>();
    GameObject& title = templates::Label(eng, content.transform(), "Signin_title", "", {0, 440}, {560, 70}, 40);
    GameObject& tip = templates::Label(eng, content.transform(), "Signin_tip", "", {0, 380}, {560, 50}, 26);
    GameObject& time = templates::Label(eng, content.transform(), "tomorrowTime", "", {0, 320}, {300, 40}, 26);
    GameObject& days = templates::Panel(eng, content.transform(), "Days", {0, 0}, {600, 700});
    GameObject& dayObj = BuildDayCell(eng, days.transform(), "DayObj", false);
    GameObject& day7 = BuildDayCell(eng, days.transform(), "SigninDay7", true);
    // Both patterns start hidden; MakeCell shows one briefly while it builds a cell, then hides it
    // again.
    dayObj.SetActive(false);
    day7.SetActive(false);
    GameObject& mainBtn =
        templates::Button(eng, content.transform(), "MainBtn", "Claim", {-150, -420}, {260, 90}, [self] {
          if (SigninWindow* w = self.get()) w->OnClickSignin();
        });
    GameObject& adBtn =
        templates::Button(eng, content.transform(), "ADBtn", "Claim x2", {150, -420}, {260, 90}, [self] {
          if (SigninWindow* w = self.get()) w->OnClickAD();
        });
    GameObject& close = templates::Button(eng, content.transform(), "Btn_Close", "X", {280, 460}, {70, 70}, [self] {
      if (SigninWindow* w = self.get()) w->OnClickClose();
    });
    window.tomorrowTime = H(time);
    window.DayObj = H(dayObj);
    window.SigninDay7 = H(day7);
    window.Signin_title = H(title);
    window.Signin_tip = H(tip);
    window.MainBtn = H(mainBtn);
    window.ADBtn = H(adBtn);
    window.m_uiRoot = &content;
    window.m_objectList = {&content, &title, &tip, &time, &days, &mainBtn, &adBtn, &close};
    return obj;
  });
}
