#pragma once
// Base of the buddies area's forms (the buddies tab, its choosers and the
// group editors): header styles 2-18 (the area's titles; the tab's
// more-chat 200 and more 201 buttons) and footer styles 2-17 (one to three
// items, some with the back button), and calls and messages to a buddy
// through the phone's own applications. Every action goes to BaseForm's
// handling (tabs 100-102, back 103); the forms handle the rest.

#include <memory>

#include "BaseForm.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"

class BuddiesBase : public BaseForm {
public:
    enum HeaderStyle {
        HEADER_BUDDIES = 2, HEADER_GROUP_CHAT = 4, HEADER_BROADCAST = 5, HEADER_BLOCK = 6, HEADER_ADD_BUDDY = 7,
        HEADER_INVITE = 8, HEADER_HIDE = 9, HEADER_BUDDIES_MORE = 10, HEADER_EDIT_GROUP = 11, HEADER_DELETE_GROUP = 12,
        HEADER_CREATE_GROUP = 13, HEADER_RENAME_GROUP = 14, HEADER_CALLER_TITLE = 15, HEADER_CALLER_TITLE_2 = 16,
        HEADER_CALLER_TITLE_3 = 17, HEADER_ADD_BUDDY_2 = 18,
    };
    static constexpr int ACTION_MORE_CHAT = 200, ACTION_MORE = 201;

    BuddiesBase() = default;
    ~BuddiesBase() override = default;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override {
        BaseForm::OnActionPerformed(source, actionId);
    }
    // Rebuilds the header; an unknown style leaves it empty and untitled,
    // still heard by this form. The title is used by 15-17 only.
    void SetHeaderStyle(int style, const Qel::Base::String& title);
    // Rebuilds the footer; an unknown style leaves it empty and not heard.
    void SetFooterStyle(int style);

    // The text with every delimiter character removed.
    static Qel::Base::String GetTextByToken(const Qel::Base::String& text, const Qel::Base::String& delimiters);
    // The message composer for an SMS to number; a voice or video call.
    // Both send the number without its dashes; false when no application
    // offers the operation.
    static bool AppControlMessageBuddy(const Qel::Base::String& number);
    static bool AppControlCallBuddy(const Qel::Base::String& number, bool voice);

private:
    // more-chat, more, and their pressed forms; read on the first header.
    std::unique_ptr<Qel::Graphics::Bitmap> icons_[4];
    bool iconsRead_ = false;
};
