#include "tb_message.h"

#include <map>
#include <memory>
#include <utility>

#include "tb_system.h"

namespace tb {

namespace {

using QueueKey = std::pair<double, uint64_t>;  // fire time, posting order

struct MessageQueue {
  std::map<QueueKey, std::unique_ptr<TBMessage>> messages;
  uint64_t next_sequence = 0;
};

// Never destroyed: handlers with static storage may post or die late.
MessageQueue& Queue() {
  static auto* queue = new MessageQueue();
  return *queue;
}

bool Post(TBMessageHandler* handler, const TBID& id, TBMessageData* data, double fire_time) {
  auto& queue = Queue();
  queue.messages.emplace(QueueKey(fire_time, queue.next_sequence++),
                         std::make_unique<TBMessage>(id, data, fire_time, handler));
  TBSystem::RescheduleTimer(TBMessageHandler::GetNextMessageFireTime());
  return true;
}

}  // namespace

TBMessageHandler::~TBMessageHandler() { DeleteAllMessages(); }

bool TBMessageHandler::PostMessage(const TBID& message, TBMessageData* data) { return Post(this, message, data, 0); }

bool TBMessageHandler::PostMessageDelayed(const TBID& message, TBMessageData* data, uint32_t delay_in_ms) {
  return Post(this, message, data, TBSystem::GetTimeMS() + delay_in_ms);
}

bool TBMessageHandler::PostMessageOnTime(const TBID& message, TBMessageData* data, double fire_time) {
  return Post(this, message, data, fire_time);
}

TBMessage* TBMessageHandler::GetMessageByID(const TBID& message) const {
  for (const auto& [key, msg] : Queue().messages)
    if (msg->handler == this && uint32_t(msg->message) == uint32_t(message)) return msg.get();
  return nullptr;
}

void TBMessageHandler::DeleteMessage(TBMessage* message) {
  auto& messages = Queue().messages;
  for (auto it = messages.begin(); it != messages.end(); ++it) {
    if (it->second.get() == message && message->handler == this) {
      messages.erase(it);
      return;
    }
  }
}

void TBMessageHandler::DeleteAllMessages() {
  auto& messages = Queue().messages;
  for (auto it = messages.begin(); it != messages.end();) {
    if (it->second->handler == this)
      it = messages.erase(it);
    else
      ++it;
  }
}

void TBMessageHandler::ProcessMessages() {
  auto& queue = Queue();
  const double now = TBSystem::GetTimeMS();
  const uint64_t posted_before = queue.next_sequence;
  for (;;) {
    auto it = queue.messages.begin();
    while (it != queue.messages.end() && it->first.first <= now && it->first.second >= posted_before) ++it;
    if (it == queue.messages.end() || it->first.first > now) break;
    // Out of the queue before delivery: the handler may die or post while handling it.
    std::unique_ptr<TBMessage> message = std::move(it->second);
    queue.messages.erase(it);
    message->handler->OnMessageReceived(message.get());
  }
}

double TBMessageHandler::GetNextMessageFireTime() {
  const auto& messages = Queue().messages;
  return messages.empty() ? TB_NOT_SOON : messages.begin()->first.first;
}

}  // namespace tb
