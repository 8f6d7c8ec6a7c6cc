/*
 * Lays out the header and footer of the buddies area's forms from style tables, and hands the text
 * and phone helpers on to MypageBase. Each layout call first strips the bar through BaseForm's
 * reset, then looks the style up, fills the bar and registers the form as listener last. The
 * footer layout also decides what the back key does, so it has to run after the reset that clears
 * the earlier choice.
 */
#include "BuddiesBase.h"

#include <string>

#include "MypageBase.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
}  // namespace

// Style 2 takes its title from the table and gets both icon buttons, style 10 has the same title
// with the right button only, and style 15 shows the caller's title without buttons.
void BuddiesBase::SetHeaderStyle(int style, const String& title) {
    Header* header = ResetHeader();
    if (header == nullptr) return;
    // The flag is set before the pictures are read, so one that fails to load stays null and is
    // not tried again by this form.
    if (!iconsRead_) {
        iconsRead_ = true;
        // The order matters: each normal icon has its pressed form two places further on, 0 with 2
        // and 1 with 3.
        static const char* const names[4] = {
            "/common/parlo_header_icon_more_chat.png", "/common/parlo_header_icon_more.png",
            "/common/parlo_header_icon_more_chat_press.png", "/common/parlo_header_icon_more_press.png"};
        for (int i = 0; i < 4; ++i) icons_[i].reset(QMRImageConverter::GetResourceBitmapN(String(names[i])));
    }
    struct Title {
        int style;
        const char* key;
    };
    // A null key stands for the caller's title.
    static const Title titles[] = {
        {HEADER_BUDDIES, "IDS_BUDDY_BUDDIES"},
        {HEADER_GROUP_CHAT, "IDS_COMMON_GROUPCHAT"},
        {HEADER_BROADCAST, "IDS_CAHTLIST_MORE_BTN_BROAD_CHAT"},
        {HEADER_BLOCK, "IDS_BUDDY_BLOCK"},
        {HEADER_ADD_BUDDY, "IDS_COMMON_ADD_BUDDY"},
        {HEADER_INVITE, "IDS_CAHTVIEW_OPTION_BTN_INVITE_BUDDY"},
        {HEADER_HIDE, "IDS_BUDDY_HIDE"},
        {HEADER_BUDDIES_MORE, "IDS_BUDDY_BUDDIES"},
        {HEADER_EDIT_GROUP, "IDS_BUDDY_EDIT_GROUP"},
        {HEADER_DELETE_GROUP, "IDS_BUDDY_DELETE_GROUP"},
        {HEADER_CREATE_GROUP, "IDS_BUDDY_CREATE_GROUP"},
        {HEADER_RENAME_GROUP, "IDS_BUDDY_RENAME_GROUP"},
        {HEADER_CALLER_TITLE, nullptr},
        {HEADER_CALLER_TITLE_2, nullptr},
        {HEADER_CALLER_TITLE_3, nullptr},
        {HEADER_ADD_BUDDY_2, "IDS_COMMON_ADD_BUDDY"},
    };
    for (const Title& t : titles) {
        if (t.style == style) header->SetTitleText(t.key ? Text(t.key) : title);
    }
    if (style == HEADER_BUDDIES)
        SetHeaderIconButton(BUTTON_POSITION_LEFT, ACTION_MORE_CHAT, icons_[0].get(), icons_[2].get());
    if (style == HEADER_BUDDIES || style == HEADER_BUDDIES_MORE)
        SetHeaderIconButton(BUTTON_POSITION_RIGHT, ACTION_MORE, icons_[1].get(), icons_[3].get());
    // ResetHeader took this listener off, so adding it on each rebuild does not register the form
    // twice.
    header->AddActionEventListener(*this);
}

void BuddiesBase::SetFooterStyle(int style) {
    struct Item {
        int action;
        const char* key;
    };
    // Rows with fewer than three items leave the rest zeroed; the null key marks them as absent.
    struct Layout {
        int style;
        Item items[3];
        bool defaultColours, back;
    };
    // Cancel with 103 is popped by BaseForm; the editors' Cancels (216, 218, 220 and so on) have
    // numbers of their own, which the form itself must handle.
    static const Layout layouts[] = {
        {2, {{203, "IDS_COMMON_GROUPCHAT"}, {103, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {3, {{206, "IDS_CAHTLIST_MORE_BTN_BROAD_CHAT"}, {103, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {5, {{207, "IDS_BUDDY_BLOCK"}, {103, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {6, {{211, "IDS_BUDDY_INVITE"}, {103, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {7, {{212, "IDS_BUDDY_HIDE"}, {103, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {9, {{209, "IDS_COMMON_ADD"}, {103, "IDS_COMMON_SK_CANCEL"}}, true, false},
        {10, {{213, "IDS_COMMON_CREATE"}, {214, "IDS_COMMON_DELETE"}}, false, true},
        {11, {{217, "IDS_COMMON_DELETE"}, {218, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {12, {{215, "IDS_COMMON_SAVE"}, {216, "IDS_COMMON_SK_CANCEL"}}, true, false},
        {13, {{219, "IDS_COMMON_RENAME"}, {220, "IDS_COMMON_SK_CANCEL"}}, true, false},
        {14, {{221, "IDS_PARLO_SK3_ADDBUDDY"}, {222, "IDS_COMMON_REMOVE"}, {223, "IDS_BUDDY_RENAME_GROUP"}}, false, true},
        {15, {{224, "IDS_COMMON_REMOVE"}, {225, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {16, {{226, "IDS_COMMON_SAVE"}, {227, "IDS_COMMON_SK_CANCEL"}}, false, false},
        {17, {{228, "IDS_COMMON_ADD"}, {229, "IDS_COMMON_SK_CANCEL"}}, false, false},
    };
    const Layout* layout = nullptr;
    for (const Layout& l : layouts) {
        if (l.style == style) layout = &l;
    }
    // Runs for an unknown style too, so the old items go before the early return. defaultColours
    // is passed as keepColours: styles 9, 12 and 13 keep the footer's colours.
    Footer* footer = ResetFooter(layout != nullptr && layout->defaultColours);
    if (footer == nullptr || layout == nullptr) return;
    // For style 11 this adds 217 and 218, and the back key then acts as 218. Style 10 has no
    // Cancel, so there the back key still pops the form.
    for (const Item& item : layout->items) {
        if (item.key == nullptr) continue;
        AddFooterText(*footer, item.action, Text(item.key));
        // The back key does what the footer's Cancel does.
        if (std::string(item.key) == "IDS_COMMON_SK_CANCEL") SetBackKeyAction(item.action);
    }
    if (layout->back) SetFooterBack(*footer);
    footer->AddActionEventListener(*this);
}

// The buddies area shares these with my page; only the call differs, in
// sending the number without its dashes.
String BuddiesBase::GetTextByToken(const String& text, const String& delimiters) {
    return MypageBase::GetTextByTokenTotalString(text, delimiters);
}

bool BuddiesBase::AppControlMessageBuddy(const String& number) { return MypageBase::AppControlMessage(number); }

bool BuddiesBase::AppControlCallBuddy(const String& number, bool voice) {
    // A copy, because the caller's number is const and Replace changes the string in place.
    String digits = number;
    digits.Replace(String("-"), String(""));
    return MypageBase::AppControlCall(digits, voice);
}
