/*
 * Runs the windows that start a level and retry a failed one, and builds their templates. Both
 * windows set their own texts in OnOpen and then call LayOut, which picks the stage, difficult or
 * normal look and decides on the advert strip. The play and advert buttons share one life check,
 * after which play changes the scene and the advert button asks for a reward video. ADReward marks
 * the coming game as rewarded. The registration code at the end wraps the plain window template,
 * adds the shared layout and fills in each window's own labels.
 */
#include "game/level/PlayWindow.h"

#include <string>

#include "engine/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/audio/AudioPlayManager.h"
#include "game/framework/core/EngineLocal.h"
#include "game/framework/language/LanguageManager.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/UIManager.h"
#include "game/gamedata/UserData.h"
#include "game/gamedata/UserDataDifficult.h"
#include "game/gamedata/tables/DataAudio.h"
#include "game/level/PropUnlock2Window.h"
#include "game/level/SelectProp.h"
#include "game/level/WindowCreateProp.h"
#include "game/meta/BuyLivesWindow.h"
#include "game/sdk/AdsSdkMgr.h"
#include "game/sdk/AliyunLog.h"

namespace {

void PutText(engine::Text* text, LanguageENKey key) {
  if (text) text->SetText(LanguageManager::GetTextByKey(key));
}

// The text with every "@" replaced by the number.
std::string WithNumber(std::string text, int number) {
  const std::string n = std::to_string(number);
  // The search resumes after the inserted digits: "Level @" with 12 becomes "Level 12", and text
  // without "@" comes back unchanged.
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + n.size())) text.replace(at, 1, n);
  return text;
}

bool HasLife() {
  UserData& user = UserData::Instance();
  // Infinite life counts even when the number of lives is zero.
  return user.GetUserLife() > 0 || user.GetInfiniteLife();
}

void ShowObject(const engine::Handle<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* o = obj.get()) o->SetActive(on);
}

}  // namespace

// --- shared ---

bool LevelStartWindow::IsStageMode() {
  UserData& user = UserData::Instance();
  // Stage mode begins when the user's level equals the maximum level.
  return user.GetUserLevel() == user.GetMaxLevel();
}

// Streaks of three or more share the last clip, and zero or less gives the plain one. A streak of
// 2 gives "huangguan02_2", or "yellow_huangguan02_2" in stage mode.
std::string LevelStartWindow::CrownClip(int streak, bool stage) {
  const char* clip = streak <= 0   ? "huangguan_anniu"
                     : streak == 1 ? "huangguan01_1"
                     : streak == 2 ? "huangguan02_2"
                                   : "huangguan03_3";
  return (stage ? "yellow_" : "") + std::string(clip);
}

// The caller passes its own advert count and title; title may be null, and then only the title
// text is skipped.
void LevelStartWindow::LayOut(int adNum, EMAdLocaltion placement, engine::Text* title) {
  UserData& user = UserData::Instance();
  // Cleared at each layout, so a reward from an earlier video does not carry over to a game
  // started without one; ADReward sets it again.
  user.playGameAD = false;
  const bool stage = IsStageMode();
  const bool difficult = UserDataDifficult::Instance().isDifficultLevel;
  ShowObject(nomalImage, false);
  ShowObject(stagelImage, false);
  ShowObject(stage ? stagelImage : nomalImage, true);

  // The strip disappears only when both hold: GetNoADS is true and the count is above kMaxADNum.
  // At exactly kMaxADNum it still shows.
  isShowAD = !(user.GetNoADS() && adNum > kMaxADNum);
  // The panel moves up by 110 to make room. The strip hangs under "Content" and not under the
  // panel, so it stays where it is.
  if (engine::GameObject* bg = imageBG.get()) bg->transform().SetLocalPosition({0, isShowAD ? 110.0f : 0.0f, 0});
  for (const auto* obj : {&adBG, &adBG3, &adbtn}) ShowObject(*obj, isShowAD);
  // Logged only when the strip is shown, so the exposure figures count real displays.
  if (isShowAD) AliyunLog::Instance().AdsLog(EMADType::video, placement, EMADState::exposure, EMADPlatform::MoPub);

  // Orange in stage mode, green otherwise (difficult mode included).
  const bool orange = stage && !difficult;
  const engine::Color outline =
      orange ? engine::Color{0.678f, 0.3f, 0.02f, 1} : engine::Color{5 / 255.0f, 122 / 255.0f, 18 / 255.0f, 1};
  const engine::Color shadow =
      orange ? engine::Color{0.725f, 0.38f, 0.031f, 1} : engine::Color{10 / 255.0f, 123 / 255.0f, 23 / 255.0f, 1};
  if (engine::Shadow* s = play_btn_shadow.get()) {
    s->effectColor = shadow;
    // The outline is looked up on the shadow's own object; BuildStartWindow puts both on the play
    // button's label.
    if (auto* o = s->gameObject().GetComponent<engine::Outline>()) o->effectColor = outline;
  }
  if (WindowCreateProp* slots = createProp.get()) slots->InitProp1_3();

  engine::SkeletonAnimator* crown = playBtnAnimation.get();
  // Difficult mode has its own level number and always the plain crown. It returns before the
  // stage text and the streak clip, which belong to normal play.
  if (difficult) {
    if (title)
      title->SetText(WithNumber(LanguageManager::GetTextByKey(LanguageENKey::Play_title),
                                UserDataDifficult::Instance().GetUserSelectLevel()));
    if (crown) crown->Play("huangguan_anniu", false);
    return;
  }
  if (title)
    title->SetText(WithNumber(LanguageManager::GetTextByKey(LanguageENKey::Play_title), user.GetUserSelectLevel()));
  if (engine::Text* t = stageLevelText.get()) t->SetText("Stage " + std::to_string(user.GetUserStageLevel()));
  if (crown) {
    // A skeleton with no current clip is initialized before its first Play.
    if (!crown->current()) crown->Initialize();
    crown->Play(CrownClip(user.GetNowWinningStreak(), stage), false);
  }
}

// The retry flag selects which of the two advert counters goes up, and only a retry writes a level
// log entry here.
void LevelStartWindow::ADReward(bool retry) {
  UserData& user = UserData::Instance();
  user.playGameAD = true;
  GameEntry::ChangeScene(ApplicationManager::GameScene);
  if (retry) {
    user.AddRePlayADNum();
    AliyunLog::Instance().LevelLog(EMLevelState::retryad, 0, {});
  } else {
    user.AddPlayADNum();
  }
}

void LevelStartWindow::OnShow() {
  if (WindowCreateProp* slots = createProp.get()) slots->UpProp();
}

// Without a life the window for buying lives opens and the scene stays. Otherwise AfterPlay runs
// once the scene change has been requested; the retry window uses it for its log entry.
void LevelStartWindow::OnClickPlay() {
  if (!HasLife()) {
    UIManager::OpenUIWindow<BuyLivesWindow>();
    return;
  }
  GameEntry::ChangeScene(ApplicationManager::GameScene);
  AfterPlay();
}

// The life check comes before the video, so the user does not watch one for a game that cannot
// start. With no AdsSdkMgr instance the tap does nothing.
void LevelStartWindow::OnClickAD() {
  if (!HasLife()) {
    UIManager::OpenUIWindow<BuyLivesWindow>();
    return;
  }
  if (AdsSdkMgr* ads = AdsSdkMgr::Instance()) ads->ShowRewardVideo(Placement());
}

// --- the start window ---

PlayWindow* PlayWindow::Instance() { return StaticInstance<PlayWindow>::Get(); }

void PlayWindow::OnOpen() {
  // Published before the layout, so Instance already gives this window to code called from here
  // on.
  StaticInstance<PlayWindow>::Set(this);
  UserData& user = UserData::Instance();
  // The tip and label texts come before the slots, as in the retry window.
  PutText(Play_tip.get(), LanguageENKey::Play_tip);
  PutText(Play_btn.get(), LanguageENKey::Play_btn);
  LayOut(user.GetPlayADNum(), Placement(), Play_title.get());
  // Difficult mode ends here, so opening the window in that mode neither gives the props nor uses
  // up the one-time grant.
  if (UserDataDifficult::Instance().isDifficultLevel) return;
  // The grant needs the exact level kGrantLevels and no saved record; a user already past that
  // level does not get it here.
  if (user.GetUserLevel() == kGrantLevels &&
      !RecordManager::GetBoolRecord(UserData::kUserDataTable, kGrantKey, false)) {
    for (int id = 1; id <= 3; ++id) user.AddUserPropByID(id, kGrantNum);
    // The saved record is what makes the grant happen once: without it, each opening at this level
    // would add kGrantNum of props 1 to 3 again.
    RecordManager::SaveRecord(UserData::kUserDataTable, kGrantKey, true);
    UIManager::OpenUIWindow<PropUnlock2Window>();
  }
}

// Closing abandons the start, so the choices made for it are undone: props 1 to 3 are unselected
// and the difficult flag is cleared, or the next layout could still take the difficult branch.
void PlayWindow::OnClickClose() {
  UserData& user = UserData::Instance();
  for (int id = 1; id <= 3; ++id) user.UnSelectProp(id);
  UserDataDifficult::Instance().isDifficultLevel = false;
  UIManager::CloseUIWindow(*this, true);
}

// --- the retry window ---

void RePlayWindow::OnOpen() {
  AudioPlayManager::PlaySFX2D(DataAudio::Instance().GetContentByKeyAndType(AudioKey::ui_lose, AudioType::name));
  PutText(RePlay_levelfailed.get(), LanguageENKey::RePlay_levelfailed);
  PutText(RePlay_tip.get(), LanguageENKey::RePlay_tip);
  PutText(RePlay_btn.get(), LanguageENKey::RePlay_btn);
  LayOut(UserData::Instance().GetRePlayADNum(), Placement(), titleText.get());
}

// Closing after a failed level leaves for the level scene instead of just closing the window, as
// there is no game to go back to.
void RePlayWindow::OnClickClose() { GameEntry::ChangeScene(ApplicationManager::LevelScene); }

void RePlayWindow::AfterPlay() { AliyunLog::Instance().LevelLog(EMLevelState::retry, 0, {}); }

// --- templates ---

namespace {

// Carries what the window-specific fill step needs from the shared build. The pointers own nothing
// and are meant for use during that build.
struct Built {
  engine::Transform* panel;
  engine::GameObject* playLabel;
};

// The layout both windows share, under the window's "Content".
template <class W>
Built BuildStartWindow(engine::Engine& eng, engine::GameObject& obj, W& window) {
  // The button callbacks live on after this function, so they capture a handle and check it on
  // each tap.
  engine::Handle<W> self(window);
  obj.AddComponent<engine::Image>().SetColor({0, 0, 0, 0.6f});
  // The plain template must already have made "Content" with a "Text_Title" child; both are used
  // without a null check.
  engine::Transform& content = *obj.transform().Find("Content");
  // The plain window's title moves into the panel.
  content.Find("Text_Title")->gameObject().SetActive(false);
  engine::GameObject& panel = templates::Panel(eng, content, "imageBG", {0, 0}, {620, 640});
  panel.AddComponent<engine::Image>();
  window.imageBG = &panel;
  engine::Transform& p = panel.transform();
  engine::GameObject& normal = templates::Panel(eng, p, "nomalImage", {0, 280}, {560, 90});
  normal.AddComponent<engine::Image>().SetColor({0.3f, 0.6f, 0.95f, 1});
  engine::GameObject& stage = templates::Panel(eng, p, "stagelImage", {0, 280}, {560, 90});
  stage.AddComponent<engine::Image>().SetColor({0.95f, 0.65f, 0.2f, 1});
  // Both banners occupy the same place, and LayOut shows one of them.
  window.nomalImage = &normal;
  window.stagelImage = &stage;
  window.stageLevelText =
      templates::Label(eng, p, "stageLevelText", "", {0, 215}, {400, 40}, 26).GetComponent<engine::Text>();

  engine::GameObject& slots = templates::Panel(eng, p, "propParent", {0, 40}, {560, 170});
  WindowCreateProp& create = slots.AddComponent<WindowCreateProp>();
  window.createProp = &create;
  // The slot comes from its own template, which must be registered before a window is built;
  // RegisterPlayWindowTemplate does that first.
  engine::GameObject* slot = eng.Instantiate(WindowCreateProp::kSlotTemplate, &slots.transform());
  engine::RectOf(*slot).SetAnchoredPosition({-180, 0});
  create.selectProp = slot->GetComponent<SelectProp>();

  engine::GameObject& play = templates::Button(eng, p, "Btn_Play", "", {0, -230}, {300, 110}, [self] {
    if (W* w = self.get()) w->OnClickPlay();
  });
  engine::GameObject& label = play.transform().Find("Text")->gameObject();
  // LayOut recolours these two effects, and reaches the outline through the shadow's object, so
  // they must stay on the same label.
  label.AddComponent<engine::Outline>();
  window.play_btn_shadow = &label.AddComponent<engine::Shadow>();
  engine::GameObject& crown = templates::Panel(eng, play.transform(), "playBtnAnimation", {0, 60}, {120, 80});
  window.playBtnAnimation = &crown.AddComponent<engine::UISkeleton>("play_button");

  // Placed under "Content" so that lifting the panel in LayOut does not carry the strip along.
  engine::GameObject& adBG = templates::Panel(eng, content, "adBG", {0, -330}, {560, 150});
  adBG.AddComponent<engine::Image>().SetColor({0.2f, 0.2f, 0.35f, 1});
  engine::GameObject& adBG3 =
      templates::Label(eng, adBG.transform(), "adBG3", "Watch a video for a rainbow ball", {0, 40}, {520, 50}, 24);
  engine::GameObject& ad = templates::Button(eng, content, "adbtn", "Free", {0, -360}, {220, 70}, [self] {
    if (W* w = self.get()) w->OnClickAD();
  });
  window.adBG = &adBG;
  window.adBG3 = &adBG3;
  window.adbtn = &ad;
  templates::Button(eng, content, "Btn_Close", "X", {270, 300}, {80, 80}, [self] {
    if (W* w = self.get()) w->OnClickClose();
  });
  // Appended at the end, which keeps the entries the plain window may already have.
  window.m_objectList.insert(window.m_objectList.end(), {&panel, &play, &adBG, &ad});
  return {&p, &label};
}

template <class W>
void RegisterStartWindow(engine::Assets& assets, const std::string& name,
                         void (*fill)(engine::Engine&, W&, const Built&)) {
  // Registers the plain window first, because the wrapper below needs its builder.
  templates::RegisterPlainWindow<W>(assets, name);
  const std::string path = "UI/" + name + "/" + name;
  // The builder is copied before the same path is registered again. The wrapper keeps that copy,
  // so it calls the plain builder and not itself.
  const engine::TemplateBuilder plain = *assets.FindTemplate(path);
  assets.RegisterTemplate(path, [plain, fill](engine::Engine& eng, engine::Transform* parent) -> engine::GameObject& {
    engine::GameObject& obj = plain(eng, parent);
    W& window = *obj.GetComponent<W>();
    // The shared layout is built before fill runs, since fill hangs its labels on the panel in
    // Built.
    fill(eng, window, BuildStartWindow(eng, obj, window));
    return obj;
  });
}

engine::Text* TextOf(engine::GameObject& obj) { return obj.GetComponent<engine::Text>(); }

}  // namespace

void RegisterPlayWindowTemplate(engine::Assets& assets) {
  RegisterSelectPropTemplate(assets);
  RegisterPropUnlock2WindowTemplate(assets);
  // The lambda must stay without captures, as it is passed as a plain function pointer. The labels
  // start blank and get their text when the window opens.
  RegisterStartWindow<PlayWindow>(assets, "PlayWindow", [](engine::Engine& eng, PlayWindow& w, const Built& b) {
    w.Play_title = TextOf(templates::Label(eng, *b.panel, "Play_title", "", {0, 280}, {540, 80}, 42));
    w.Play_tip = TextOf(templates::Label(eng, *b.panel, "Play_tip", "", {0, -90}, {540, 50}, 28));
    w.Play_btn = TextOf(*b.playLabel);
  });
  RegisterStartWindow<RePlayWindow>(assets, "RePlayWindow", [](engine::Engine& eng, RePlayWindow& w, const Built& b) {
    w.titleText = TextOf(templates::Label(eng, *b.panel, "titleText", "", {0, 280}, {540, 80}, 42));
    w.RePlay_levelfailed = TextOf(templates::Label(eng, *b.panel, "RePlay_levelfailed", "", {0, 160}, {540, 50}, 32));
    w.RePlay_tip = TextOf(templates::Label(eng, *b.panel, "RePlay_tip", "", {0, -90}, {540, 50}, 28));
    // The play label was made by the shared layout; here it is only bound to this window's field,
    // so no second label is added.
    w.RePlay_btn = TextOf(*b.playLabel);
  });
}
