// The record of one widget event and its type, key and modifier numbering.
#pragma once
#include <string>
#include <vector>

#include "tb_id.h"
#include "tb_object.h"

namespace tb {

class TBWidget;

// Numbering fixed by the program: finger and gesture events sit between WHEEL and CHANGED.
enum EVENT_TYPE {
  EVENT_TYPE_CLICK = 0,
  EVENT_TYPE_LONG_CLICK = 1,
  EVENT_TYPE_POINTER_DOWN = 2,
  EVENT_TYPE_POINTER_UP = 3,
  EVENT_TYPE_POINTER_MOVE = 4,
  EVENT_TYPE_WHEEL = 5,
  EVENT_TYPE_MULTI_GESTURE = 6,
  EVENT_TYPE_FINGER_DOWN = 7,
  EVENT_TYPE_FINGER_UP = 8,
  EVENT_TYPE_FINGER_MOVE = 9,
  EVENT_TYPE_CHANGED = 10,
  EVENT_TYPE_KEY_DOWN = 11,
  EVENT_TYPE_KEY_UP = 12,
  EVENT_TYPE_SHORTCUT = 13,
  EVENT_TYPE_CONTEXT_MENU = 14,
  EVENT_TYPE_FILE_DROP = 15,
  EVENT_TYPE_CUSTOM = 16,
  EVENT_TYPE_UNKNOWN = -1  // read from text that names no type
};

enum SPECIAL_KEY {
  TB_KEY_UNDEFINED = 0,
  TB_KEY_UP = 1,
  TB_KEY_DOWN = 2,
  TB_KEY_LEFT = 3,
  TB_KEY_RIGHT = 4,
  TB_KEY_PAGE_UP = 5,
  TB_KEY_PAGE_DOWN = 6,
  TB_KEY_HOME = 7,
  TB_KEY_END = 8,
  TB_KEY_TAB = 9,
  TB_KEY_BACKSPACE = 10,
  TB_KEY_INSERT = 11,
  TB_KEY_DELETE = 12,
  TB_KEY_ENTER = 13,
  TB_KEY_ESC = 14,
  TB_KEY_F1 = 15,
  TB_KEY_F2,
  TB_KEY_F3,
  TB_KEY_F4,
  TB_KEY_F5,
  TB_KEY_F6,
  TB_KEY_F7,
  TB_KEY_F8,
  TB_KEY_F9,
  TB_KEY_F10,
  TB_KEY_F11,
  TB_KEY_F12 = 26
};

enum MODIFIER_KEYS { TB_MODIFIER_NONE = 0, TB_CTRL = 1, TB_SHIFT = 2, TB_ALT = 4, TB_SUPER = 8 };
inline MODIFIER_KEYS operator|(MODIFIER_KEYS a, MODIFIER_KEYS b) { return MODIFIER_KEYS(int(a) | int(b)); }
inline MODIFIER_KEYS operator&(MODIFIER_KEYS a, MODIFIER_KEYS b) { return MODIFIER_KEYS(int(a) & int(b)); }

class TBWidgetEvent : public TBTypedObject {
 public:
  TBOBJECT_SUBCLASS(TBWidgetEvent, TBTypedObject);

  explicit TBWidgetEvent(EVENT_TYPE type) : type(type) {}
  TBWidgetEvent(EVENT_TYPE type, int x, int y, bool touch, MODIFIER_KEYS modifierkeys = TB_MODIFIER_NONE)
      : type(type), target_x(x), target_y(y), modifierkeys(modifierkeys), touch(touch) {}

  bool IsPointerEvent() const {
    return type == EVENT_TYPE_POINTER_DOWN || type == EVENT_TYPE_POINTER_UP || type == EVENT_TYPE_POINTER_MOVE;
  }
  bool IsKeyEvent() const { return type == EVENT_TYPE_KEY_DOWN || type == EVENT_TYPE_KEY_UP; }
  bool IsFingerEvent() const {
    return type == EVENT_TYPE_FINGER_DOWN || type == EVENT_TYPE_FINGER_UP || type == EVENT_TYPE_FINGER_MOVE;
  }

  TBWidget* target = nullptr;  // the widget the event is for; unchanged while bubbling
  EVENT_TYPE type;
  int target_x = 0;  // pixels in target coordinates
  int target_y = 0;
  int delta_x = 0;  // wheel steps
  int delta_y = 0;
  int count = 1;  // 2 for a double click
  int key = 0;    // character; the finger index for finger events
  SPECIAL_KEY special_key = TB_KEY_UNDEFINED;
  MODIFIER_KEYS modifierkeys = TB_MODIFIER_NONE;
  TBID ref_id;  // shortcut id, chosen item id, pressed button id
  bool touch = false;

  // Multi-finger gesture: rotation (radians) and pinch distance since the last
  // gesture event, centre normalised to the touch device (0..1), finger count.
  float rotation = 0, pinch = 0;
  float center_x = 0, center_y = 0;
  int num_fingers = 0;
  // Finger events: position and motion normalised to the touch device.
  float finger_x = 0, finger_y = 0, finger_dx = 0, finger_dy = 0;
};

// One or more dropped files.
class TBWidgetEventFileDrop : public TBWidgetEvent {
 public:
  TBOBJECT_SUBCLASS(TBWidgetEventFileDrop, TBWidgetEvent);
  TBWidgetEventFileDrop() : TBWidgetEvent(EVENT_TYPE_FILE_DROP) {}
  std::vector<std::string> files;
};

}  // namespace tb
