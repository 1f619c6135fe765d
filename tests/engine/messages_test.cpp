/*
 * Checks that messages posted to a game object by name reach the receiver components on it in a
 * following frame, in the order of posting. A post only joins a queue; the frame looks up the
 * active object and offers the message to its receivers, and what cannot be delivered is logged
 * and dropped. A poster can be copied to another thread and may outlive the engine it came from.
 */
#include "engine/Messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "tests/support/EngineFixture.h"

namespace {

using engine::Messages;

struct Received {
  std::string method, argument;
  // Lets whole lists be compared, which checks content, order and count at once.
  bool operator==(const Received&) const = default;
};

class Receiver : public engine::Component, public engine::MessageReceiver {
 public:
  std::vector<Received> got;
  std::function<void(const std::string&)> onPay;
  // Returning false says the method is unknown here, and a message nobody accepts is logged as
  // having no receiver.
  bool OnMessage(const std::string& method, const std::string& argument) override {
    if (method == "Throw") throw std::runtime_error("handler failed");
    if (method != "JavaCallPaySuccess" && method != "JavaCallGetPrice") return false;
    got.push_back({method, argument});
    // Runs for either accepted method, after the message is recorded. Calling an empty
    // std::function would throw, hence the test.
    if (onPay) onPay(argument);
    return true;
  }
};

class MessagesTest : public testsupport::EngineFixture {
 protected:
  Messages& msgs() { return eng().System<Messages>(); }
  Receiver& MakeReceiver(const std::string& name) { return eng().CreateObject(name).AddComponent<Receiver>(); }
};

TEST_F(MessagesTest, PostFromWorkerThreadArrivesOnNextFrame) {
  Receiver& r = MakeReceiver("GoogleIAP");
  engine::MessagePoster poster = msgs().poster();
  std::thread worker([poster] { poster.Post("GoogleIAP", "JavaCallPaySuccess", "gold1"); });
  // Once joined, the post has surely happened, so an empty list means that the message is waiting
  // and not that it is late.
  worker.join();
  EXPECT_TRUE(r.got.empty()) << "nothing is delivered outside a frame";
  Frames(1);
  EXPECT_EQ(r.got, (std::vector<Received>{{"JavaCallPaySuccess", "gold1"}}));
  Frames(2);
  EXPECT_EQ(r.got.size(), 1u) << "delivered once";
}

TEST_F(MessagesTest, KeepsPostingOrderAndReachesEveryReceiverOfTheObject) {
  engine::GameObject& obj = eng().CreateObject("GoogleIAP");
  Receiver& a = obj.AddComponent<Receiver>();
  Receiver& b = obj.AddComponent<Receiver>();
  Receiver& other = MakeReceiver("CorvelGameSDKMgr");
  msgs().Post("GoogleIAP", "JavaCallGetPrice", "gold1*$0.99");
  msgs().Post("GoogleIAP", "JavaCallPaySuccess", "x");
  Frames(1);
  const std::vector<Received> want{{"JavaCallGetPrice", "gold1*$0.99"}, {"JavaCallPaySuccess", "x"}};
  EXPECT_EQ(a.got, want);
  // The second receiver gets everything too: a true from the first does not end delivery.
  EXPECT_EQ(b.got, want);
  EXPECT_TRUE(other.got.empty()) << "only the object of exactly that name";
}

TEST_F(MessagesTest, MissingOrInactiveObjectIsLoggedAndDropped) {
  msgs().Post("GoogleIAP", "JavaCallPaySuccess", "secret-receipt");
  Frames(1);
  EXPECT_TRUE(Logged("JavaCallPaySuccess for missing object \"GoogleIAP\" dropped"));
  EXPECT_FALSE(Logged("secret-receipt")) << "arguments are never logged";

  // Created afterwards: the dropped message does not come back.
  Receiver& r = MakeReceiver("GoogleIAP");
  Frames(1);
  EXPECT_TRUE(r.got.empty());

  r.gameObject().SetActive(false);
  // The first part already logged this text, so old lines would satisfy the last check.
  ClearLogs();
  msgs().Post("GoogleIAP", "JavaCallPaySuccess", "a");
  Frames(1);
  EXPECT_TRUE(r.got.empty());
  EXPECT_TRUE(Logged("for missing object \"GoogleIAP\""));
}

TEST_F(MessagesTest, UnknownMethodAndFailingHandlerAreLoggedAndDeliveryGoesOn) {
  Receiver& r = MakeReceiver("GoogleIAP");
  msgs().Post("GoogleIAP", "NoSuchMethod", "a");
  msgs().Post("GoogleIAP", "Throw", "b");
  msgs().Post("GoogleIAP", "JavaCallPaySuccess", "c");
  // All three messages are handled in this one frame, so the exception ends only its own message.
  Frames(1);
  EXPECT_TRUE(Logged("NoSuchMethod for \"GoogleIAP\" has no receiver"));
  EXPECT_TRUE(Logged("handler failed"));
  EXPECT_EQ(r.got, (std::vector<Received>{{"JavaCallPaySuccess", "c"}}));
}

TEST_F(MessagesTest, MessagePostedDuringDeliveryWaitsForTheNextFrame) {
  Receiver& r = MakeReceiver("GoogleIAP");
  r.onPay = [&](const std::string& arg) {
    if (arg == "first") msgs().Post("GoogleIAP", "JavaCallPaySuccess", "second");
  };
  msgs().Post("GoogleIAP", "JavaCallPaySuccess", "first");
  Frames(1);
  ASSERT_EQ(r.got.size(), 1u);
  // The post made inside the handler stays queued, so a handler that keeps posting cannot hold up
  // the frame.
  EXPECT_EQ(msgs().PendingCount(), 1u);
  Frames(1);
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[1].argument, "second");
}

TEST_F(MessagesTest, PosterOutlivingItsEngineIsHarmless) {
  engine::MessagePoster poster = msgs().poster();
  Restart();
  // Goes to the queue of the engine that is gone, so it neither fails nor arrives anywhere.
  poster.Post("GoogleIAP", "JavaCallPaySuccess", "late");
  Receiver& r = MakeReceiver("GoogleIAP");
  Frames(1);
  EXPECT_TRUE(r.got.empty()) << "the new engine has its own queue";
}

}  // namespace
