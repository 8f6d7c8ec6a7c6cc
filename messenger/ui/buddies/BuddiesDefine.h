/*
 * Holds compile-time integers only, with no state or functions. No value is computed from another,
 * yet several fit together, so a change to one has to be carried to its partners by hand.
 */
#pragma once
// Layout constants of the buddy screens (pixels and font sizes).

class BuddiesDefine {
public:
    static constexpr int BUDDYLIST_COMMON_HEIGHT = 72;
    static constexpr int BUDDYLIST_COMMON_POPUP_W = 448;
    static constexpr int BUDDYLIST_COMMON_POPUP_H = 320;
    static constexpr int COMMON_POPUP_H = 76;
    static constexpr int SCROLLPANEL_X = 0;
    static constexpr int SCROLLPANEL_Y = 0;
    static constexpr int SCROLLPANEL_W = 480;
    static constexpr int SCROLLPANEL_H = 65;
    static constexpr int SEARCHBAR_LABEL_X = 0;
    static constexpr int SEARCHBAR_LABEL_Y = 0;
    static constexpr int SEARCHBAR_LABEL_W = 480;
    static constexpr int SEARCHBAR_LABEL_H = 72;
    // The field sits centred in the 72 high bar: 6 above, 60 of field, 6 below. It ends at 10 +
    // 380 = 390, which leaves 90 of the 480 width free on its right.
    static constexpr int SEARCHBAR_EDITFIELD_X = 10;
    static constexpr int SEARCHBAR_EDITFIELD_Y = 6;
    static constexpr int SEARCHBAR_EDITFIELD_W = 380;
    static constexpr int SEARCHBAR_EDITFIELD_H = 60;
    // The picture has a margin of 6 on each side, so 6 + 60 + 6 = 72 gives both the row height and
    // the x where the name starts.
    static constexpr int BUDDYLIST_PERSONIMAGE_X = 6;
    static constexpr int BUDDYLIST_PERSONIMAGE_Y = 6;
    static constexpr int BUDDYLIST_PERSONIMAGE_W = 60;
    static constexpr int BUDDYLIST_PERSONIMAGE_H = 60;
    static constexpr int BUDDYLIST_NAME_X = 72;
    static constexpr int BUDDYLIST_NAME_Y = 3;
    static constexpr int BUDDYLIST_NAME_W = 272;
    static constexpr int BUDDYLIST_NAME_H = 33;
    static constexpr int BUDDYLIST_MESSAGE_X = 84;
    static constexpr int BUDDYLIST_MESSAGE_Y = 33;
    static constexpr int BUDDYLIST_MESSAGE_W = 220;
    static constexpr int BUDDYLIST_MESSAGE_H = 42;
    static constexpr int BUDDYLIST_CUSTOMLIST_H = 96;
    static constexpr int BUDDULIST_GROUPLIST_X = 0;
    // Equal to BUDDYLIST_CUSTOMLIST_H, so a list placed here starts right below an area of that
    // height at the top.
    static constexpr int BUDDULIST_GROUPLIST_Y = 96;
    static constexpr int BUDDULIST_GROUPLIST_W = 480;
    static constexpr int CONTEXT_MENU_X = 127;
    static constexpr int CONTEXT_MENU_Y = 208;
    static constexpr int BUDDYLIST_NAME_FONT_SIZE = 34;
    static constexpr int BUDDYLIST_MESSAGE_FONT_SIZE = 34;
};
