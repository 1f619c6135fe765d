// The story dialogue panel over the map: the talk rows' slots and speaker, the intro, the line changes, skip
// and the end, on a dialogue table of the test's own.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UIRect.h"
#include "game/framework/records/RecordManager.h"
#include "game/map/MissionTalk.h"
#include "tests/game/map/MapFixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// The dialogue table with these rows (the others a plain line of A1 speaking).
std::string TalkTable(const std::map<int, std::string>& rows) {
  std::string text = "TalkID,Left,Right,CN,EN\nnote,,,,\n";
  for (int k = 1; k <= 599; ++k) {
    auto it = rows.find(k);
    text += "A" + std::to_string(k) + "," + (it != rows.end() ? it->second : "A1@,B1,c,Line") + "\n";
  }
  return text;
}

class StoryPanelTest : public testsupport::MapFixture {
 protected:
  void Open(const std::map<int, std::string>& rows) {
    eng().assets().RegisterText("Data/GameData/PlotTalk", TalkTable(rows));
    SetPassed(3);
    BootToMap();
    engine::GameObject* obj = eng().Instantiate(MissionTalk::kTemplate, scene().topTrs->transform().parent());
    ASSERT_NE(obj, nullptr);
    talk_ = obj->GetComponent<MissionTalk>();
    Frames(1);  // its first frame
  }
  void Play(const std::string& ids) {
    talk_->Init(ids, [this] { ++overs_; });
  }
  MissionTalk& talk() { return *talk_; }
  engine::GameObject& Left(int k) { return *talk().objLeftRose[static_cast<size_t>(k)]; }
  engine::GameObject& Right(int k) { return *talk().objRightRose[static_cast<size_t>(k)]; }
  static engine::UIRect& Rect(engine::GameObject& o) { return engine::RectOf(o); }
  static float X(engine::GameObject& o) { return engine::RectOf(o).anchoredPosition().x; }
  static Vec3 Scale(engine::GameObject& o) { return o.transform().localScale(); }
  static engine::Color Tint(engine::GameObject& o) { return o.GetComponent<engine::Image>()->color(); }
  std::string Name(engine::GameObject& label) { return label.GetComponentInChildren<engine::Text>(true)->text(); }

  engine::Handle<MissionTalk> talk_;
  int overs_ = 0;
};

#define EXPECT_SCALE(v, ex, ey)          \
  do {                                   \
    const Vec3 s_ = (v);                 \
    EXPECT_NEAR(s_.x, (ex), 1e-4) << #v; \
    EXPECT_NEAR(s_.y, (ey), 1e-4) << #v; \
  } while (false)

TEST_F(StoryPanelTest, ParsesSlotsSpeakersAndTexts) {
  Open({{1, "|B2@,C1,c,x"},
        {2, "A1@,B1@|C2,c,x"},
        {3, "A1@,B1,c,Hello@ ____!"},
        {4, "A1|A2|A3|A4@,B1,c,x"},
        {5, "A1@|A1,B1|A3,c,x"},
        {6, "A1|E9@,B1,c,x"},
        {7, "A1,B1,c,Nobody speaks"}});
  RecordManager::SaveRecord("Plot", "DogName", "Rex");
  talk().ParseTalk("A1*A2*A3*A4*A5*A6*A7*Z1");
  ASSERT_EQ(talk().vecTalkContent.size(), 7u);
  const auto& v = talk().vecTalkContent;
  using Slots = std::map<std::string, int>;
  // "|B2@": the empty entry keeps slot 0 free, B2 takes slot 1 and speaks on the left.
  EXPECT_EQ(v[0].dicLeftRose, (Slots{{"B2", 1}}));
  EXPECT_EQ(v[0].strTalkRose, "B2");
  EXPECT_TRUE(v[0].bTalkDir);
  // An "@" on both sides: the right side is read last and speaks.
  EXPECT_EQ(v[1].strTalkRose, "B1");
  EXPECT_FALSE(v[1].bTalkDir);
  EXPECT_EQ(v[1].dicRightRose, (Slots{{"B1", 0}, {"C2", 1}}));
  EXPECT_EQ(v[2].strTalk, "Hello, Rex!");
  // A fourth entry has no slot: dropped, the error logged once, and its "@" does not make it the speaker.
  EXPECT_EQ(v[3].dicLeftRose, (Slots{{"A1", 0}, {"A2", 1}, {"A3", 2}}));
  EXPECT_EQ(v[3].strTalkRose, "");
  EXPECT_EQ(CountLogged(MissionTalk::kSlotError), 1);
  // A code named twice keeps its first slot.
  EXPECT_EQ(v[4].dicLeftRose, (Slots{{"A1", 0}}));
  // An unknown expression and an unknown talk id are logged and skipped.
  EXPECT_EQ(v[5].dicLeftRose, (Slots{{"A1", 0}}));
  EXPECT_EQ(v[5].strTalkRose, "");
  EXPECT_TRUE(Logged("names no expression \"E9\""));
  EXPECT_TRUE(Logged("no talk \"Z1\""));
  EXPECT_EQ(v[6].strTalkRose, "");
}

TEST_F(StoryPanelTest, TwoLinesComeInThenChangeSpeaker) {
  Open({{1, "A1@|D1,B1,c,First"}, {2, "A1|D1,B2@,c,Second"}});
  const float left0 = X(Left(0)), right0 = X(Right(0));
  engine::UIRect& top = Rect(*talk().objTop);
  engine::UIRect& down = Rect(*talk().objBlackDown);
  const Vec2 topShown = top.anchoredPosition(), downShown = down.anchoredPosition();
  Play("A1*A2");
  // The first line's portraits start a width outside their place and slide in with the bands in 0.5 s.
  EXPECT_FLOAT_EQ(X(Left(0)), left0 - Rect(Left(0)).size().x);
  EXPECT_FLOAT_EQ(X(Right(0)), right0 + Rect(Right(0)).size().x);
  EXPECT_FLOAT_EQ(top.anchoredPosition().y, topShown.y + top.size().y);
  EXPECT_FLOAT_EQ(down.anchoredPosition().y, downShown.y - down.size().y);
  EXPECT_SCALE(Scale(Left(0)), 1, 1);
  EXPECT_SCALE(Scale(Left(1)), 0.9f, 0.9f);
  EXPECT_SCALE(Scale(Right(0)), -0.9f, 0.9f);
  EXPECT_FALSE(Left(2).activeSelf());
  talk().OnNextCB();  // lost: the intro is still sliding
  Seconds(0.25);
  EXPECT_GT(X(Left(0)), left0 - Rect(Left(0)).size().x);
  EXPECT_LT(X(Left(0)), left0);
  EXPECT_EQ(talk().txtContent->text(), "");
  Seconds(0.3);
  EXPECT_FLOAT_EQ(X(Left(0)), left0);
  EXPECT_FLOAT_EQ(X(Right(0)), right0);
  EXPECT_FLOAT_EQ(top.anchoredPosition().y, topShown.y);
  EXPECT_FLOAT_EQ(down.anchoredPosition().y, downShown.y);
  Seconds(0.5);
  EXPECT_EQ(talk().txtContent->text(), "First");
  EXPECT_TRUE(talk().objLeftNameLabel->activeSelf());
  EXPECT_FALSE(talk().objRightNameLabel->activeSelf());
  EXPECT_EQ(Name(*talk().objLeftNameLabel), "Poppy");
  EXPECT_EQ(Tint(Left(0)), engine::Color::White());
  EXPECT_EQ(Tint(Left(1)), MissionTalk::kListenerTint);
  EXPECT_EQ(Left(0).transform().parent()->GetChild(Left(0).transform().parent()->childCount() - 1),
            &Left(0).transform());

  talk().OnNextCB();
  Frames(3);  // the press, the frame between lines, the next line
  EXPECT_EQ(talk().txtContent->text(), "Second");
  EXPECT_EQ(Name(*talk().objRightNameLabel), "Grandpa Oren");
  EXPECT_TRUE(talk().objRightNameLabel->activeSelf());
  EXPECT_FALSE(talk().objLeftNameLabel->activeSelf());
  EXPECT_LT(talk().objLabel->transform().localScale().x, 1.0f);
  EXPECT_GE(talk().objLabel->transform().localScale().x, 0.95f);
  EXPECT_EQ(Tint(Left(0)), MissionTalk::kListenerTint);
  EXPECT_EQ(Tint(Right(0)), engine::Color::White());
  Seconds(0.25);
  EXPECT_SCALE(Scale(Left(0)), 0.95f, 0.95f);
  EXPECT_SCALE(Scale(Left(1)), 0.95f, 0.95f);
  EXPECT_SCALE(Scale(Right(0)), -1, 1);
  EXPECT_SCALE(talk().objLabel->transform().localScale(), 1, 1);
  EXPECT_EQ(overs_, 0);
}

TEST_F(StoryPanelTest, SkipOnTheFirstLineClosesAndCallsBackOnce) {
  Open({{1, "A1|D1@,D3|B1,c,Woof"}, {2, "A1@,B1,c,Never shown"}});
  RecordManager::SaveRecord("Plot", "DogName", "Rex");
  const float left0 = X(Left(0)), right1 = X(Right(1));
  engine::UIRect& down = Rect(*talk().objBlackDown);
  Play("A1*A2");
  Seconds(0.6);
  // The dog speaks under the record's name; the voice has no picture but keeps its slot.
  EXPECT_EQ(Name(*talk().objLeftNameLabel), "Rex");
  EXPECT_TRUE(Right(0).activeSelf());
  EXPECT_FALSE(Right(0).GetComponent<engine::Image>()->enabled());
  EXPECT_TRUE(Right(1).GetComponent<engine::Image>()->enabled());
  const float downY = down.anchoredPosition().y;

  talk().OnSkipClickCB();
  Frames(1);
  EXPECT_EQ(talk().txtContent->text(), "");
  Seconds(0.1);
  EXPECT_LT(X(Left(0)), left0);
  EXPECT_GT(X(Right(1)), right1);
  EXPECT_FLOAT_EQ(down.anchoredPosition().y, downY);
  Seconds(0.1);
  EXPECT_FLOAT_EQ(X(Left(0)), left0 - Rect(Left(0)).size().x);
  EXPECT_FLOAT_EQ(X(Right(1)), right1 + Rect(Right(1)).size().x);
  EXPECT_FALSE(Left(0).activeSelf());
  EXPECT_FALSE(Right(1).activeSelf());
  EXPECT_LT(down.anchoredPosition().y, downY);
  Seconds(0.27);
  EXPECT_FLOAT_EQ(down.anchoredPosition().y, downY - down.size().y);
  EXPECT_EQ(overs_, 0);
  Seconds(0.1);
  EXPECT_EQ(overs_, 1);
  // The top band and the bubble stay for the caller to hide.
  EXPECT_TRUE(talk().objTop->activeSelf());
  EXPECT_TRUE(talk().objLabel->activeSelf());
  Seconds(1);
  EXPECT_EQ(overs_, 1);
}

TEST_F(StoryPanelTest, UnknownRowsStillEndAndADisabledPanelNeverCallsBack) {
  Open({});
  Play("Q1*A1000");
  Seconds(1.1);
  EXPECT_EQ(overs_, 1);  // no line at all: straight to the end

  Play("A1");
  Seconds(0.7);
  EXPECT_EQ(talk().txtContent->text(), "Line");
  talk().gameObject().SetActive(false);
  talk().OnNextCB();
  Seconds(2);
  EXPECT_EQ(overs_, 1);
}

TEST_F(StoryPanelTest, ATallScreenGetsTheHighTopBand) {
  SetScreen(720, 1520);
  Open({});
  EXPECT_FLOAT_EQ(Rect(*talk().objTop).size().y, MissionTalk::kTallTopHeight);
}

}  // namespace
