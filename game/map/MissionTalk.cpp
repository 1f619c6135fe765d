/*
 * Plays a scripted conversation: portraits on two sides, a name label and a text bubble between
 * two dark bands. Init resets the widgets, parses the talk ids into lines and slides everything
 * in; when the lower band arrives it starts TalkProcess. That sequence shows one line at a time,
 * waits for bToNext or bCloseTalk, then slides the portraits and lower band out and calls the
 * callback. The resting and hidden positions are measured once, in the first InitWidget, and every
 * slide relies on them. The template at the end builds the widgets that these methods use without
 * null checks.
 */
#include "game/map/MissionTalk.h"

#include <optional>
#include <utility>

#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRect.h"
#include "game/app/GameEntry.h"
#include "game/app/TemplateWidgets.h"
#include "game/framework/records/RecordManager.h"
#include "game/framework/ui/ButtonAnimation.h"
#include "game/gamedata/tables/DataPlotExpression.h"
#include "game/gamedata/tables/DataPlotTalk.h"

namespace {

using engine::GameObject;
using engine::UIRect;
using engine::Vec2;
using engine::Vec3;

// Keeps empty parts, since ParseSide takes a part's position as its slot: "a||b" gives "a", "" and
// "b". The loop runs one step past the end to emit the last part, so an empty text gives one empty
// part.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == separator) {
      out.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// The search resumes after the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, or the loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Empty for an unknown name. The display methods dereference the result unchecked, which holds
// because ParseSide stores only codes that were found here.
std::optional<PlotExpressionKey> Expression(std::string_view code) {
  return TableEnumFromName<PlotExpressionKey>(code);
}

const std::string& ExpressionCell(PlotExpressionKey key, PlotExpressionType type) {
  return DataPlotExpression::Instance().GetContentByKeyAndType(key, type);
}

// Reads one side's cell into `roses`: entry p goes to slot p. Entries past the side's slots are dropped, with
// the content error logged once; a code named twice keeps its first slot; an unknown code is dropped.
void ParseSide(std::string_view talkId, const std::string& cell, size_t slots, bool left,
               std::map<std::string, int>& roses, MissionTalk::RoseContent& line) {
  // An '@' marks the speaker and an empty entry leaves its slot free. With three slots, "|D1@"
  // leaves slot 0 empty, puts D1 in slot 1 and makes it the speaker.
  const std::vector<std::string> entries = Split(cell, '|');
  bool overflowLogged = false;
  for (size_t p = 0; p < entries.size(); ++p) {
    if (entries[p].empty()) continue;
    const bool speaks = entries[p].find('@') != std::string::npos;
    const std::string code = ReplaceAll(entries[p], "@", "");
    if (p >= slots) {
      if (!overflowLogged) engine::LogError(std::string(MissionTalk::kSlotError));
      overflowLogged = true;
      continue;
    }
    if (!Expression(code)) {
      engine::LogError("MissionTalk::ParseTalk(): " + std::string(talkId) + " names no expression \"" + code + "\"");
      continue;
    }
    roses.emplace(code, static_cast<int>(p));
    // The last marked entry wins. A dropped entry never gets here, so its mark does not count.
    if (speaks) {
      line.strTalkRose = code;
      line.bTalkDir = left;
    }
  }
}

// The side is compared too, because the same code may stand on both sides of one line.
bool IsSpeaker(const MissionTalk::RoseContent& line, const std::string& code, bool left) {
  return !line.strTalkRose.empty() && line.strTalkRose == code && line.bTalkDir == left;
}

// The portrait of `code` on a slot's image: off for an empty path, else the sprite at its native size.
void SetPortrait(engine::Image& image, const std::string& code) {
  const std::string& path = ExpressionCell(*Expression(code), PlotExpressionType::Path);
  if (path.empty()) {
    image.SetEnabled(false);
    return;
  }
  image.SetEnabled(true);
  image.SetSprite(image.engine().assets().LoadSprite(path));
  // Must follow SetSprite, since the size comes from the new picture. ComeIn reads the slot's
  // width afterwards.
  image.SetNativeSize();
}

}  // namespace

// Passes the table's EN name of D1 as the default for the saved record.
std::string MissionTalk::DogName() {
  return RecordManager::GetStringRecord("Plot", "DogName",
                                        ExpressionCell(PlotExpressionKey::D1, PlotExpressionType::EN));
}

void MissionTalk::OnStart() {
  // The slides read the top band's height from its rect instead of a constant, as it can differ
  // from the template's.
  if (GameEntry::GetFullWindow() && objTop)
    engine::RectOf(*objTop).SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, kTallTopHeight);
}

void MissionTalk::InitWidget() {
  UIRect& down = engine::RectOf(*objBlackDown);
  UIRect& top = engine::RectOf(*objTop);
  // A zero vector means not measured yet. From the template's layout, a lower band 420 high gets
  // the hidden position y -420 and a top band 300 high gets y 300. Measuring again after a
  // conversation would start from the hidden place and push the lower band down a second time.
  if (vDownDefault == Vec2{0, 0}) {
    vDownDefault = down.anchoredPosition() - Vec2{0, down.size().y};
    vTopDefault = top.anchoredPosition() + Vec2{0, top.size().y};
  }
  down.SetAnchoredPosition(vDownDefault);
  top.SetAnchoredPosition(vTopDefault);
  objBlackDown->SetActive(false);
  objTop->SetActive(false);
  objLabel->SetActive(false);
  txtContent->SetText("");
  for (auto* side : {&objLeftRose, &objRightRose})
    for (auto& slot : *side) slot->SetActive(false);
  objLeftNameLabel->SetActive(false);
  objRightNameLabel->SetActive(false);
  // Also measured only once: TalkProcess leaves the slots slid out to the side, so a later reading
  // would take that as their resting x.
  if (dicLeftRoseDefaultX.empty()) {
    for (size_t k = 0; k < objLeftRose.size(); ++k)
      dicLeftRoseDefaultX[static_cast<int>(k)] = engine::RectOf(*objLeftRose[k]).anchoredPosition().x;
    for (size_t k = 0; k < objRightRose.size(); ++k)
      dicRightRoseDefaultX[static_cast<int>(k)] = engine::RectOf(*objRightRose[k]).anchoredPosition().x;
  }
}

// Appends to vecTalkContent, so Init clears it first. An unknown id is logged and skipped, and the
// conversation goes on without that line.
void MissionTalk::ParseTalk(const std::string& talkIDs) {
  for (const std::string& id : Split(talkIDs, '*')) {
    const auto key = TableEnumFromName<PlotTalkKey>(id);
    if (!key) {
      engine::LogError("MissionTalk::ParseTalk(): no talk \"" + id + "\"");
      continue;
    }
    const DataPlotTalk& table = DataPlotTalk::Instance();
    RoseContent line;
    // The left side is parsed before the right, so if both cells mark a speaker, the right one is
    // kept.
    ParseSide(id, table.GetContentByKeyAndType(*key, PlotTalkType::Left), objLeftRose.size(), true, line.dicLeftRose,
              line);
    ParseSide(id, table.GetContentByKeyAndType(*key, PlotTalkType::Right), objRightRose.size(), false,
              line.dicRightRose, line);
    // The dog's name goes in last, so an '@' inside it is not turned into a comma.
    line.strTalk =
        ReplaceAll(ReplaceAll(table.GetContentByKeyAndType(*key, PlotTalkType::EN), "@", ","), "____", DogName());
    vecTalkContent.push_back(std::move(line));
  }
}

// Brings in one side of the first line. The negative x scale mirrors the portraits on the right.
// Left slot 0 rests at x -230, so a picture 300 wide starts at -530 and slides in; right slot 0
// starts at 530 and slides to 230.
void MissionTalk::ComeIn(const RoseContent& line, bool left) {
  const auto& roses = left ? line.dicLeftRose : line.dicRightRose;
  for (const auto& [code, slot] : roses) {
    GameObject& obj = *(left ? objLeftRose : objRightRose)[static_cast<size_t>(slot)];
    const float s = IsSpeaker(line, code, left) ? 1.0f : kOtherScale;
    obj.transform().SetLocalScale({left ? s : -s, s, 1});
    obj.SetActive(true);
    // The portrait has to be set before the width is read below, because it resizes the slot.
    if (engine::Image* image = obj.GetComponent<engine::Image>()) SetPortrait(*image, code);
    UIRect& rect = engine::RectOf(obj);
    const float x = (left ? dicLeftRoseDefaultX : dicRightRoseDefaultX)[slot];
    const float width = rect.size().x;
    rect.SetAnchoredPosition({left ? x - width : x + width, rect.anchoredPosition().y});
    engine::TweenAnchoredPosition(rect, Vec2{x, rect.anchoredPosition().y}, kIntroSeconds);
  }
}

void MissionTalk::Init(const std::string& talkIDs, std::function<void()> funOver) {
  // A conversation still playing ends here, without its callback.
  engine::StopSequences(*this);
  vecTalkContent.clear();
  // Comes before ComeIn, which needs the measured resting positions and would otherwise have its
  // slots hidden again.
  InitWidget();
  ParseTalk(talkIDs);
  objBlackDown->SetActive(true);
  objLabel->SetActive(true);
  objTop->SetActive(true);
  // With no valid line the bands still slide in, and TalkProcess goes straight to its ending and
  // the callback.
  if (!vecTalkContent.empty()) {
    ComeIn(vecTalkContent.front(), true);
    ComeIn(vecTalkContent.front(), false);
  }
  UIRect& top = engine::RectOf(*objTop);
  UIRect& down = engine::RectOf(*objBlackDown);
  // The hidden y minus the band's height is the shown position: 300 - 300 = 0 in the template.
  engine::TweenAnchoredPosition(top, Vec2{top.anchoredPosition().x, vTopDefault.y - top.size().y}, kIntroSeconds);
  engine::Handle<MissionTalk> self(*this);
  engine::TweenAnchoredPosition(down, Vec2{down.anchoredPosition().x, vDownDefault.y + down.size().y}, kIntroSeconds)
      .OnComplete([self, funOver = std::move(funOver)] {
        MissionTalk* talk = self.get();
        // If the object was destroyed or hidden during the intro, the conversation does not start
        // and funOver is not called.
        if (!talk || !talk->gameObject().activeInHierarchy()) return;
        // Clearing the flags only now discards a next or skip set during the intro, which would
        // otherwise pass over the first line.
        talk->bCloseTalk = false;
        talk->bToNext = false;
        engine::StartSequence(*talk, talk->TalkProcess(funOver));
      });
}

// Updates one side for a line. `later` is false for the first line, whose scales ComeIn has
// already set.
void MissionTalk::ShowSide(const RoseContent& line, bool left, bool later) {
  const auto& roses = left ? line.dicLeftRose : line.dicRightRose;
  auto& slots = left ? objLeftRose : objRightRose;
  for (const auto& [code, slot] : roses) {
    GameObject& obj = *slots[static_cast<size_t>(slot)];
    const bool speaker = IsSpeaker(line, code, left);
    if (later) {
      const float s = speaker ? 1.0f : kListenerScale;
      engine::TweenScale(obj.transform(), Vec3{left ? s : -s, s, 1}, kLineSeconds);
    }
    engine::Image* image = obj.GetComponent<engine::Image>();
    if (!image) continue;
    // An expression without a picture keeps its slot but has its image switched off.
    if (ExpressionCell(*Expression(code), PlotExpressionType::Path).empty()) {
      image->SetEnabled(false);
      continue;
    }
    obj.SetActive(true);
    image->SetColor(speaker ? engine::Color::White() : kListenerTint);
    SetPortrait(*image, code);
    // Siblings are drawn in order, so the last one lies on top and the speaker is not covered by
    // the listeners.
    if (speaker) obj.transform().SetAsLastSibling();
    UIRect& rect = engine::RectOf(obj);
    const float x = (left ? dicLeftRoseDefaultX : dicRightRoseDefaultX)[slot];
    // A slot that first appears in a later line may still stand off to the side from an earlier
    // conversation; this brings it to its resting x.
    engine::TweenAnchoredPosition(rect, Vec2{x, rect.anchoredPosition().y}, kLineSeconds);
  }
  // Hides slots the previous line used and this one does not.
  for (size_t k = 0; k < slots.size(); ++k) {
    bool used = false;
    for (const auto& [code, slot] : roses) used |= slot == static_cast<int>(k);
    if (!used) slots[k]->SetActive(false);
  }
}

// A line without a marked speaker hides both labels.
void MissionTalk::ShowName(const RoseContent& line) {
  const bool any = !line.strTalkRose.empty();
  objLeftNameLabel->SetActive(any && line.bTalkDir);
  objRightNameLabel->SetActive(any && !line.bTalkDir);
  if (!any) return;
  GameObject& label = *(line.bTalkDir ? objLeftNameLabel : objRightNameLabel);
  std::string name = ExpressionCell(*Expression(line.strTalkRose), PlotExpressionType::EN);
  // Compares names, not codes, so every expression that shares D1's EN name shows the saved dog
  // name.
  if (name == ExpressionCell(PlotExpressionKey::D1, PlotExpressionType::EN)) name = DogName();
  if (engine::Text* text = label.GetComponentInChildren<engine::Text>(true)) text->SetText(name);
}

// Takes the callback by value, so the sequence owns its copy through all its waits.
engine::Sequence MissionTalk::TalkProcess(std::function<void()> funOver) {
  for (size_t i = 0; i < vecTalkContent.size(); ++i) {
    const RoseContent line = vecTalkContent[i];
    ShowSide(line, true, i > 0);
    ShowSide(line, false, i > 0);
    ShowName(line);
    if (i > 0) {
      engine::Transform& bubble = objLabel->transform();
      // Stops the previous pop, which would otherwise go on changing the scale set below. The
      // first line has no pop, as the bubble has only just appeared.
      engine::KillTweens(bubble);
      const Vec3 s = bubble.localScale();
      bubble.SetLocalScale({s.x - kBubblePop, s.y - kBubblePop, s.z});
      engine::TweenScale(bubble, 1.0f, kLineSeconds);
    }
    txtContent->SetText(line.strTalk);
    co_await engine::WaitUntil([this] { return bToNext || bCloseTalk; });
    txtContent->SetText("");
    // Reset after each wait, so one request moves on by one line.
    bToNext = false;
    // Skipping leaves only the loop, so the closing slides and the callback still run.
    if (bCloseTalk) break;
    co_await engine::NextFrame{};
  }

  for (auto* side : {&objLeftRose, &objRightRose}) {
    const bool left = side == &objLeftRose;
    for (size_t k = 0; k < side->size(); ++k) {
      GameObject& obj = *(*side)[k];
      UIRect& rect = engine::RectOf(obj);
      const float x = (left ? dicLeftRoseDefaultX : dicRightRoseDefaultX)[static_cast<int>(k)];
      const float width = rect.size().x;
      engine::Handle<GameObject> slot(obj);
      // All slots slide out by their own width, used or not, and are hidden on arrival. The handle
      // covers a slot destroyed before its tween ends.
      engine::TweenAnchoredPosition(rect, Vec2{left ? x - width : x + width, rect.anchoredPosition().y}, kOutSeconds)
          .OnComplete([slot] {
            if (GameObject* o = slot.get()) o->SetActive(false);
          });
    }
  }
  // Lets the portraits finish leaving before the lower band starts to move.
  co_await engine::WaitForSeconds{kOutSeconds};
  UIRect& down = engine::RectOf(*objBlackDown);
  engine::TweenAnchoredPosition(down, down.anchoredPosition() - Vec2{0, down.size().y}, kBandOutSeconds);
  co_await engine::WaitForSeconds{kReleaseWait};
  engine().assets().UnloadUnused();
  // Comes last, after the slides and the unloading. An empty callback is allowed.
  if (funOver) funOver();
}

void RegisterMissionTalkTemplate(engine::Assets& assets) {
  // Portrait art: a plain picture per expression that has a path.
  for (const auto& [name, value] : TableEnumSortedNames<PlotExpressionKey>) {
    (void)value;
    // Names that start with "D" get a 260 by 220 picture, all others 300 by 420. The sprite's
    // rectangle below has to repeat the texture's size. Its pivot at the bottom centre lets
    // pictures of different heights stand on one line.
    const bool dog = name.starts_with("D");
    const std::string path = "UI/MissionTalk/Rose/" + std::string(name);
    auto tex = std::make_shared<engine::Texture>();
    tex->path = path;
    tex->name = std::string(name);
    tex->width = dog ? 260 : 300;
    tex->height = dog ? 220 : 420;
    assets.RegisterSprite(
        path, engine::Sprite::Create(std::move(tex),
                                     {0, 0, static_cast<float>(dog ? 260 : 300), static_cast<float>(dog ? 220 : 420)},
                                     {0.5f, 0}));
  }

  assets.RegisterTemplate(
      std::string(MissionTalk::kTemplate), [](engine::Engine& eng, engine::Transform* parent) -> GameObject& {
        GameObject& root = eng.CreateObject("MissionTalk", parent);
        UIRect& rootRect = engine::RectOf(root);
        rootRect.SetAnchors({0, 0}, {1, 1});
        rootRect.SetOffsetMin({0, 0});
        rootRect.SetOffsetMax({0, 0});
        engine::Canvas& layer = root.AddComponent<engine::Canvas>();
        layer.overrideSorting = true;
        layer.sortingOrder = 200;
        MissionTalk& talk = root.AddComponent<MissionTalk>();
        // The button callbacks outlive this builder, so they hold a handle by value rather than a
        // reference to the local.
        engine::Handle<MissionTalk> self(talk);

        // Using one point as both anchor and pivot puts the band flush with its screen edge at
        // position 0. That is why InitWidget can hide it by shifting it its own height.
        auto band = [&](std::string name, Vec2 anchor, float height) -> GameObject& {
          GameObject& obj = eng.CreateObject(std::move(name), &root.transform());
          UIRect& rect = engine::RectOf(obj);
          rect.SetAnchors(anchor, anchor);
          rect.SetPivot(anchor);
          rect.SetSizeDelta({720, height});
          rect.SetAnchoredPosition({0, 0});
          obj.AddComponent<engine::Image>().SetColor(engine::Color{0, 0, 0, 0.85f});
          return obj;
        };
        // The next button covers the lower band, which it is drawn on; skip sits in the top band.
        GameObject& down = band("BlackDown", {0.5f, 0}, 420);
        talk.objBlackDown = &down;
        templates::Button(eng, down.transform(), "Btn_Next", "", {0, 0}, {720, 420}, [self] {
          if (MissionTalk* t = self.get()) t->OnNextCB();
        });
        GameObject& top = band("Top", {0.5f, 1}, 300);
        talk.objTop = &top;
        templates::Button(eng, top.transform(), "Btn_Skip", "Skip", {270, -90}, {140, 70}, [self] {
          if (MissionTalk* t = self.get()) t->OnSkipClickCB();
        });

        for (int side = 0; side < 2; ++side)
          for (int k = 0; k < 3; ++k) {
            // Slots run from the outside in: -230, -120 and -10 on the left, 230, 120 and 10 on
            // the right. Their bottom edge at 420 stands on top of the lower band.
            const float x = (side == 0 ? -1.0f : 1.0f) * (230.0f - 110.0f * static_cast<float>(k));
            GameObject& slot =
                eng.CreateObject((side == 0 ? "LeftRose" : "RightRose") + std::to_string(k), &root.transform());
            UIRect& rect = engine::RectOf(slot);
            rect.SetAnchors({0.5f, 0}, {0.5f, 0});
            rect.SetPivot({0.5f, 0});
            rect.SetSizeDelta({300, 420});
            rect.SetAnchoredPosition({x, 420});
            slot.AddComponent<engine::Image>().raycastTarget = false;
            (side == 0 ? talk.objLeftRose : talk.objRightRose).emplace_back(&slot);
          }

        GameObject& bubble = eng.CreateObject("Label", &root.transform());
        UIRect& bubbleRect = engine::RectOf(bubble);
        bubbleRect.SetAnchors({0.5f, 0}, {0.5f, 0});
        bubbleRect.SetSizeDelta({660, 220});
        bubbleRect.SetAnchoredPosition({0, 250});
        // The bubble lies over the lower band, so it must not catch taps meant for the next
        // button. The name labels do the same.
        bubble.AddComponent<engine::Image>().raycastTarget = false;
        talk.objLabel = &bubble;
        talk.txtContent = templates::Label(eng, bubble.transform(), "Content", "", {0, 0}, {620, 200}, 30)
                              .GetComponent<engine::Text>();
        for (int side = 0; side < 2; ++side) {
          GameObject& label = eng.CreateObject(side == 0 ? "LeftNameLabel" : "RightNameLabel", &root.transform());
          UIRect& rect = engine::RectOf(label);
          rect.SetAnchors({0.5f, 0}, {0.5f, 0});
          rect.SetSizeDelta({240, 60});
          rect.SetAnchoredPosition({side == 0 ? -200.0f : 200.0f, 390});
          label.AddComponent<engine::Image>().raycastTarget = false;
          // ShowName finds this text by searching the label's children, so it needs no field of
          // its own.
          templates::Label(eng, label.transform(), "Name", "", {0, 0}, {220, 56}, 30);
          (side == 0 ? talk.objLeftNameLabel : talk.objRightNameLabel) = &label;
        }
        return root;
      });
}
