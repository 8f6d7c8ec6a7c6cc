#pragma once
// Value types and enumerations of the control layer: orientation, keys,
// item states, keypad actions, link kinds and the touch event details.
// Numeric values are the ones callers pass and compare.

#include "Qel/Base/Object.h"
#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Ui {

enum Orientation {
    ORIENTATION_NONE = 0,
    ORIENTATION_PORTRAIT = 1,
    ORIENTATION_LANDSCAPE = 2,
    ORIENTATION_PORTRAIT_REVERSE = 3,
    ORIENTATION_LANDSCAPE_REVERSE = 4,
    ORIENTATION_AUTOMATIC_FOUR_DIRECTION = 6,
};

enum OrientationStatus {
    ORIENTATION_STATUS_NONE = 0,
    ORIENTATION_STATUS_PORTRAIT = 1,
    ORIENTATION_STATUS_LANDSCAPE = 2,
    ORIENTATION_STATUS_PORTRAIT_REVERSE = 3,
    ORIENTATION_STATUS_LANDSCAPE_REVERSE = 4,
};

enum KeyCode {
    KEY_INVALID = 0,
    KEY_SIDE_UP = 1,
    KEY_SIDE_DOWN = 2,
    KEY_ENTER = 0x10,
    KEY_BACK = 0x20,
    KEY_MENU = 0x21,
    KEY_CAMERA = 0x22,
    KEY_POWER = 0x23,
};

enum ItemStatus {
    ITEM_SELECTED = 0,
    ITEM_HIGHLIGHTED = 1,
    ITEM_CHECKED = 2,
    ITEM_UNCHECKED = 3,
};

enum KeypadAction {
    KEYPAD_ACTION_ENTER = 0,
    KEYPAD_ACTION_GO = 1,
    KEYPAD_ACTION_NEXT = 2,
    KEYPAD_ACTION_SEND = 3,
    KEYPAD_ACTION_SEARCH = 4,
    KEYPAD_ACTION_LOGIN = 5,
    KEYPAD_ACTION_SIGN_IN = 6,
    KEYPAD_ACTION_JOIN = 7,
    KEYPAD_ACTION_DONE = 8,
};

// Link kinds are the graphics layer's (URL 1, e-mail 2, telephone 4).
using Graphics::LinkType;
using Graphics::LINK_TYPE_NONE;
using Graphics::LINK_TYPE_URL;
using Graphics::LINK_TYPE_EMAIL;
using Graphics::LINK_TYPE_TEL;

// Horizontal and vertical placement of a control's text.
enum HorizontalAlignment {
    ALIGNMENT_LEFT = 0,
    ALIGNMENT_CENTER = 1,
    ALIGNMENT_RIGHT = 2,
};

enum VerticalAlignment {
    ALIGNMENT_TOP = 0,
    ALIGNMENT_MIDDLE = 1,
    ALIGNMENT_BOTTOM = 2,
};

// The logical screen of the handset, in portrait.
constexpr int SCREEN_WIDTH = 480;
constexpr int SCREEN_HEIGHT = 800;

enum TouchStatus {
    TOUCH_PRESSED = 0,
    TOUCH_LONG_PRESSED,
    TOUCH_RELEASED,
    TOUCH_MOVED,
    TOUCH_DOUBLE_PRESSED,
    TOUCH_FOCUS_IN,
    TOUCH_FOCUS_OUT,
    TOUCH_CANCELED,
};

// Details of one touch event beside its position.
class TouchEventInfo : public Base::Object {
public:
    TouchEventInfo() = default;
    TouchEventInfo(TouchStatus status, int pointId, bool flick) : status_(status), pointId_(pointId), flick_(flick) {}
    TouchStatus GetTouchStatus() const { return status_; }
    unsigned long GetPointId() const { return pointId_; }
    // True when the release ended a fast move (a flick).
    bool IsFlicked() const { return flick_; }

private:
    TouchStatus status_ = TOUCH_PRESSED;
    int pointId_ = 0;
    bool flick_ = false;
};

}}  // namespace Qel::Ui
