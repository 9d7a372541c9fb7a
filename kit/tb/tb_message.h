// Messages posted to handlers, delivered later on the main thread by
// ProcessMessages(): at once (next call) or at a time on TBSystem's clock.
// Every post calls TBSystem::RescheduleTimer with the next fire time, so the
// backend wakes up for it.
#pragma once
#include <cstdint>

#include "tb_id.h"
#include "tb_object.h"
#include "tb_value.h"

namespace tb {

class TBMessageHandler;

// Data carried by a message; owned and deleted by the toolkit after delivery.
class TBMessageData : public TBTypedObject {
 public:
  TBOBJECT_SUBCLASS(TBMessageData, TBTypedObject);
  TBMessageData() = default;
  explicit TBMessageData(int value) { v.SetInt(value); }

  void SetInt(int value) { v.SetInt(value); }
  int GetInt() const { return v.GetInt(); }

  TBValue v;
  TBValue v2;
  TBID id1;
  TBID id2;
};

class TBMessage {
 public:
  TBMessage(const TBID& message, TBMessageData* data, double fire_time_ms, TBMessageHandler* handler)
      : message(message), data(data), fire_time_ms(fire_time_ms), handler(handler) {}
  ~TBMessage() { delete data; }
  TBMessage(const TBMessage&) = delete;
  TBMessage& operator=(const TBMessage&) = delete;

  double GetFireTime() const { return fire_time_ms; }

  TBID message;
  TBMessageData* data;
  double fire_time_ms;  // 0 for undelayed messages
  TBMessageHandler* handler;
};

class TBMessageHandler {
 public:
  TBMessageHandler() = default;
  // Pending messages of the handler are discarded.
  virtual ~TBMessageHandler();
  TBMessageHandler(const TBMessageHandler&) = delete;
  TBMessageHandler& operator=(const TBMessageHandler&) = delete;

  // Delivered at the next ProcessMessages. Takes ownership of data.
  bool PostMessage(const TBID& message, TBMessageData* data);
  bool PostMessageDelayed(const TBID& message, TBMessageData* data, uint32_t delay_in_ms);
  // `fire_time` is absolute on TBSystem::GetTimeMS's clock.
  bool PostMessageOnTime(const TBID& message, TBMessageData* data, double fire_time);

  // The first pending message with that id, or null.
  TBMessage* GetMessageByID(const TBID& message) const;
  void DeleteMessage(TBMessage* message);
  void DeleteAllMessages();

  virtual void OnMessageReceived(TBMessage* /*msg*/) {}

  // Delivers the messages due when the call starts, in fire-time order
  // (posting order among equal times); messages posted meanwhile wait.
  static void ProcessMessages();
  // 0 when an undelayed message waits, else the earliest fire time, else TB_NOT_SOON.
  static double GetNextMessageFireTime();
};

}  // namespace tb
