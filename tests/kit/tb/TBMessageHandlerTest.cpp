#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/tb_test_support.h"
#include "tb_message.h"

using namespace tb;

namespace {

class Recorder : public TBMessageHandler {
 public:
  explicit Recorder(std::vector<std::string>* log) : log(log) {}
  void OnMessageReceived(TBMessage* msg) override {
    std::string entry = TBIDToString(msg->message);
    if (msg->data) entry += "=" + std::to_string(msg->data->GetInt());
    log->push_back(entry);
    if (on_receive) on_receive(msg);
  }
  std::vector<std::string>* log;
  std::function<void(TBMessage*)> on_receive;
};

}  // namespace

TEST(TBMessageHandler, DeliveryOrderTimingAndFireTime) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  Recorder handler(&log);
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);

  handler.PostMessageOnTime(TBIDC("nextPeriod"), nullptr, 1500);
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), 1500);
  handler.PostMessageDelayed(TBIDC("early"), new TBMessageData(7), 100);
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), 1100);
  handler.PostMessage(TBIDC("now"), nullptr);
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), 0);
  // Every post rearms the timer for the next fire time.
  EXPECT_EQ(env.timer_requests, (std::vector<double>{1500, 1100, 0}));

  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"now"}));
  env.now = 1499.9;  // never early
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"now", "early=7"}));
  env.now = 1500;
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log.back(), "nextPeriod");
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
}

TEST(TBMessageHandler, PostedWhileProcessingWaitsForNextCall) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  Recorder handler(&log);
  handler.on_receive = [&](TBMessage* msg) {
    if (uint32_t(msg->message) == uint32_t(TBIDC("first"))) handler.PostMessage(TBIDC("again"), nullptr);
  };
  handler.PostMessageOnTime(TBIDC("first"), nullptr, 10);
  handler.PostMessageOnTime(TBIDC("second"), nullptr, 20);
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log.back(), "again");
}

TEST(TBMessageHandler, DestroyedHandlerLosesPendingMessages) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  Recorder keeper(&log);
  auto* doomed = new Recorder(&log);
  // A handler deleted by an earlier message of the same batch gets nothing.
  keeper.on_receive = [&](TBMessage*) {
    delete doomed;
    doomed = nullptr;
  };
  keeper.PostMessage(TBIDC("killer"), nullptr);
  doomed->PostMessage(TBIDC("lost"), new TBMessageData(1));
  auto* late = new Recorder(&log);
  late->PostMessage(TBIDC("late"), nullptr);
  delete late;
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"killer"}));
  EXPECT_EQ(TBMessageHandler::GetNextMessageFireTime(), TB_NOT_SOON);
  EXPECT_EQ(doomed, nullptr);
}

TEST(TBMessageHandler, LookupAndDelete) {
  tbtest::ToolkitEnvironment env;
  std::vector<std::string> log;
  Recorder handler(&log);
  handler.PostMessageDelayed(TBIDC("a"), nullptr, 5);
  handler.PostMessageDelayed(TBIDC("b"), nullptr, 5);
  TBMessage* a = handler.GetMessageByID(TBIDC("a"));
  ASSERT_NE(a, nullptr);
  handler.DeleteMessage(a);
  EXPECT_EQ(handler.GetMessageByID(TBIDC("a")), nullptr);
  env.now += 10;
  TBMessageHandler::ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
}
