/*
 * Builds a login form and the work around it straight from platform calls, so that a client's
 * start can be timed against it. CreateInstance and CreateMsnInstance only choose the variant;
 * everything else happens in OnAppInitializing, which asks for push messages, opens the databases
 * and the sound, lays out the panel from top to bottom, builds the popups and last makes the form
 * current. The small helpers each add one kind of control and share the panel and its width. Two
 * orders matter: the animation frames must exist before the progress popups, and the account-type
 * row comes after the other panel controls because it pushes them down.
 */
#pragma once
// An anchor of the IM clients' start-up: a platform application doing the
// platform work of the login form (bench/README.md).

#include <cstdio>
#include <memory>
#include <string>

#include "AppStartBench.h"
#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Media/IPlayerEventListener.h"
#include "Qel/Media/Player.h"
#include "Qel/Messaging/IPushEventListener.h"
#include "Qel/Messaging/IPushManagerListener.h"
#include "Qel/Messaging/PushManager.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "app/IMManager.h"
#include "build/BuildProfile.h"
#include "store/ContactDatabase.h"
#include "store/ContactIconModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/SavedMessagesModel.h"

namespace qelbench {

// The platform work of the login form without the IM client: the unread
// push messages asked for, the six stores the client opens at start (through
// their own thin database classes: the platform database, its file and its
// table) and the saved account read, the new-message sound opened in a
// player, the form's texts and its nine pictures loaded, and a form of the
// same controls (header with title and icon, footer item, scroll panel with
// two labels, two edit fields, four switches, three buttons and, in a build
// without a binding, the notice) with its two progress popups built, drawn.
class LoginFormWork : public qelbench::BareApp,
                      public Qel::Messaging::IPushManagerListener,
                      public Qel::Messaging::IPushEventListener,
                      public Qel::Media::IPlayerEventListener {
public:
    // The GTalk build's login form, without a binding.
    static Qel::App::Application* CreateInstance() { return new LoginFormWork(false); }
    // The MSN build's login form: an account-type row above the fields and
    // the popup listing the account types.
    static Qel::App::Application* CreateMsnInstance() { return new LoginFormWork(true); }
    // Only the variant is stored here. False puts the notice at the top of the panel, true the
    // account-type row and its popup.
    explicit LoginFormWork(bool msn) : msn_(msn) {}
    // Deletes what was never handed to a parent: the three popups and the frame list. The form and
    // the controls added to it are not deleted here. If OnAppInitializing never ran, the pointers
    // are still null and nothing happens.
    ~LoginFormWork() override
    {
        // The popups go before the things they were built on: typePopup_ holds a list view fed by
        // list_, which is a member and so outlives this body, and the two progress popups hold
        // animations constructed on frames_.
        delete typePopup_;
        delete signingIn_;
        delete signingOut_;
        // RemoveAll(true) deletes the AnimationFrame objects; deleting the list alone would come
        // too late to reach them through it.
        if (frames_) frames_->RemoveAll(true);
        delete frames_;
    }
    // The push and player callbacks are empty because this class implements the interfaces just to
    // be accepted as a listener. No step of the start waits for one of them.
    void OnPushServiceRegistered(Qel::Base::RequestId, const Qel::Base::String&, result, const Qel::Base::String&,
                                 const Qel::Base::String&) override
    {
    }
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, const Qel::Base::String&,
                                   const Qel::Base::String&) override
    {
    }
    void OnPushMessageReceived(const Qel::Messaging::PushMessage&) override {}
    void OnPlayerOpened(result) override {}
    void OnPlayerEndOfClip() override {}
    void OnPlayerBuffering(int) override {}
    void OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason) override {}
    void OnPlayerInterrupted() override {}
    void OnPlayerReleased() override {}

    // Runs the whole start in one call and returns true on its single path out: a push manager,
    // sound or picture that fails is passed over and the form still comes up.
    bool OnAppInitializing(Qel::App::AppRegistry&) override
    {
        using namespace Qel::Ui::Controls;
        Qel::Messaging::PushManager push;
        if (push.Construct(*this, *this) == E_SUCCESS) {
            // The caller owns both the list and its messages, so the messages are deleted through
            // RemoveAll(true) and the list by the unique_ptr. A null list is skipped.
            std::unique_ptr<Qel::Base::Collection::IList> unread(push.GetUnreadMessagesN());
            if (unread) unread->RemoveAll(true);
        }
        // The build must have been chosen with SelectImBuild before the application starts, since
        // the store paths, sound, title and label ids below are all read from it.
        const BuildProfile& build = ImBuild();
        // The six database objects are locals, so they stay alive while the form is built and are
        // destroyed when this method returns. Only the properties one is queried here.
        ContactDatabase contacts(build.stores.contacts);
        ContactIconDatabase icons(build.stores.icons);
        GroupDatabase groups(build.stores.groups);
        MessageDatabase messages(build.stores.messages);
        SavedMessagesDatabase saved(build.stores.savedMessages);
        PropertiesDatabase properties(build.stores.properties, build.propertiesColumns);
        std::unique_ptr<Properties> account(properties.GetSavedProperties());
        // The player is a member so that it outlives this method. The && chain opens the file only
        // once Construct has succeeded, and looping is set only on an opened file.
        player_ = std::make_unique<Qel::Media::Player>();
        if (player_->Construct(*this) == E_SUCCESS && player_->OpenFile(Qel::Base::String(build.newMessageSound), true) == E_SUCCESS)
            player_->SetLooping(false);

        auto* form = new Form();
        form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
        Footer* footer = form->GetFooter();
        footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        // The items are constructed before they get texts. All three are prepared, but only
        // signIn_ is added to the footer.
        for (FooterItem* item : {&signIn_, &overlaySignIn_, &hide_}) item->Construct(1);
        signIn_.SetText(Text("IDS_SIGN_IN"));
        overlaySignIn_.SetText(Text("IDS_SIGN_IN"));
        hide_.SetText(Text("IDS_HIDE"));
        footer->AddItem(signIn_);
        Header* header = form->GetHeader();
        header->SetStyle(HEADER_STYLE_TITLE);
        header->SetTitleText(Text(build.titleId));
        std::unique_ptr<Qel::Graphics::Bitmap> icon(Bitmap(build.titleIcon));
        if (icon) header->SetTitleIcon(icon.get());
        const int w = form->GetClientAreaBounds().width;
        auto* panel = new ScrollPanel();
        panel->Construct(Qel::Graphics::Rectangle(0, 0, w, form->GetClientAreaBounds().height));
        form->AddControl(panel);
        // The GTalk build runs here without a protocol binding: its form says so.
        const int top = msn_ ? 0 : Notice(*panel, w);
        // Offsets below count from top, the space the notice takes. The account label covers 0 to
        // 56 and its field 56 to 156, the password label 156 to 212 and its field 212 to 312.
        // Changing one height means changing every later offset.
        FieldLabel(*panel, top, w, Text(build.accountIdLabelId));
        // Without a saved account the pointer is null and the field starts empty.
        Field(*panel, top + 56, w, EDIT_FIELD_STYLE_EMAIL, account ? account->GetUserName() : Qel::Base::String());
        FieldLabel(*panel, top + 156, w, Text("IDS_PASSWD"));
        Field(*panel, top + 212, w, EDIT_FIELD_STYLE_PASSWORD, Qel::Base::String());
        // Switches start at 324, 426, 528 and 630, each 100 high with a gap of 2, so the last ends
        // at 730, clear of the buttons that start at 742.
        int y = top + 324;
        for (const char* id : {"IDS_SAVE_PASSWD", "IDS_AUTO_SIGN_IN", "IDS_SIGN_IN_AS_INVISIBLE", "IDS_PUSH_SUPPORT"}) {
            auto* check = new CheckButton();
            check->Construct(Qel::Graphics::Rectangle(12, y, w - 24, 100), CHECK_BUTTON_STYLE_ONOFF_SLIDING,
                             BACKGROUND_STYLE_NONE, false, Text(id), GROUP_STYLE_NONE);
            panel->AddControl(check);
            y += 102;
        }
        y = top + 742;
        for (const char* id : {"IDS_ABOUT", "IDS_NOTICES", "IDS_RESET_ACCOUNT"}) {
            auto* button = new Button();
            button->Construct(Qel::Graphics::Rectangle(56, y, w - 112, 100), Text(id));
            panel->AddControl(button);
            y += 110;
        }
        frames_ = new Qel::Base::Collection::ArrayList();
        frames_->Construct(10);
        // Eight names, progressing00_big.png to progressing07_big.png. A picture that does not
        // load leaves the list one frame shorter. The loaded bitmap is freed at the end of each
        // turn, while the AnimationFrame made from it stays in frames_.
        for (int i = 0; i < 8; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "progressing%02d_big.png", i);
            std::unique_ptr<Qel::Graphics::Bitmap> frame(Bitmap(name));
            if (frame) frames_->Add(new AnimationFrame(*frame, 200));
        }
        // This popup is 68 higher than the signing-out one, which is the height of the cancel
        // button it alone carries.
        signingIn_ = ProgressPopup(332, Qel::Base::String());
        auto* cancel = new Button();
        cancel->Construct(Qel::Graphics::Rectangle(48, 204, 360, 68), Text("IDS_OVERLAY_CANCEL"));
        signingIn_->AddControl(cancel);
        signingOut_ = ProgressPopup(264, Text("IDS_SIGNING_OUT"));
        // Must follow all the panel's other controls: one added later would not be moved down and
        // could lie under the type row.
        if (msn_) AddAccountTypes(*panel, w);
        Qel::Ui::Controls::Frame* frame = GetAppFrame()->GetFrame();
        frame->AddControl(*form);
        frame->SetCurrentForm(*form);
        return true;
    }

private:
    // One row of an account type's text, as many rows as the provider has.
    class TypeRows : public Qel::Ui::Controls::IListViewItemProvider {
    public:
        // Keeps a reference to the application for its Text method, which a nested class may call
        // although it is private.
        TypeRows(LoginFormWork& app, int count, int width) : app_(app), count_(count), width_(width) {}
        int GetItemCount() override { return count_; }
        Qel::Ui::Controls::ListItemBase* CreateItem(int index, int) override
        {
            static const char* const types[] = {"IDS_LIVE", "IDS_HOTMAIL", "IDS_MSN", "IDS_OTHER_EMAIL"};
            auto* item = new Qel::Ui::Controls::CustomItem();
            item->Construct(Qel::Graphics::Dimension(width_, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
            // The modulo keeps the index inside the table of four. With a count of 1 the row shows
            // IDS_LIVE alone.
            item->AddElement(Qel::Graphics::Rectangle(12, 31, width_ - 24, 38), 603 + index,
                             app_.Text(types[index % 4]), 38, Qel::Graphics::Color::COLOR_BLACK,
                             Qel::Graphics::Color::COLOR_WHITE, Qel::Graphics::Color::COLOR_WHITE, true);
            return item;
        }
        // Counterpart of CreateItem, which makes each item with new and keeps no pointer to it.
        bool DeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int) override
        {
            delete item;
            return true;
        }

    private:
        LoginFormWork& app_;
        int count_, width_;
    };

    // The fields move down below the type row; the row and the popup of
    // the four types with its cancel button.
    void AddAccountTypes(Qel::Ui::Controls::ScrollPanel& panel, int w)
    {
        using namespace Qel::Ui::Controls;
        // Runs before the row is added, so the row itself stays at 0. With top at 0, the account
        // label moves from 0 to 100 and the last button from 962 to 1062.
        for (int i = 0; i < panel.GetControlCount(); ++i) {
            Qel::Ui::Control* control = panel.GetControl(i);
            const Qel::Graphics::Rectangle b = control->GetBounds();
            control->SetBounds(b.x, b.y + 100, b.width, b.height);
        }
        // Both providers are members because the list views receive references to them and go on
        // living after this method.
        row_ = std::make_unique<TypeRows>(*this, 1, w);
        list_ = std::make_unique<TypeRows>(*this, 4, 452);
        auto* row = new ListView();
        row->Construct(Qel::Graphics::Rectangle(0, 0, w, 100), false, false);
        row->SetItemProvider(*row_);
        panel.AddControl(row);
        auto* types = new ListView();
        // Rows are 100 high, so two of the four fit in the 200 of this list, and the cancel button
        // starts 16 below it.
        types->Construct(Qel::Graphics::Rectangle(0, 0, 452, 200), true, false);
        types->SetItemProvider(*list_);
        typePopup_ = new Popup();
        typePopup_->Construct(true, Qel::Graphics::Dimension(464, 386));
        typePopup_->SetTitleText(Text("IDS_SELECT_TYPE"));
        auto* cancel = new Button();
        cancel->Construct(Qel::Graphics::Rectangle(52, 216, 360, 68), Text("IDS_CANCEL"));
        typePopup_->AddControl(types);
        typePopup_->AddControl(cancel);
    }

    Qel::Base::String Text(const char* id)
    {
        Qel::Base::String text;
        GetAppResource()->GetString(Qel::Base::String(id), text);
        return text;
    }
    // The caller owns the bitmap and must be ready for null; both callers put it in a unique_ptr
    // and test it.
    Qel::Graphics::Bitmap* Bitmap(const char* name) { return GetAppResource()->GetBitmapN(Qel::Base::String(name)); }

    static void FieldLabel(Qel::Ui::Controls::ScrollPanel& panel, int y, int w, const Qel::Base::String& text)
    {
        auto* label = new Qel::Ui::Controls::Label();
        label->Construct(Qel::Graphics::Rectangle(12, y, w - 24, 56), text);
        label->SetTextConfig(32, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        panel.AddControl(label);
    }
    static void Field(Qel::Ui::Controls::ScrollPanel& panel, int y, int w, Qel::Ui::Controls::EditFieldStyle style,
                      const Qel::Base::String& text)
    {
        auto* field = new Qel::Ui::Controls::EditField();
        field->Construct(Qel::Graphics::Rectangle(12, y, w - 24, 100), style, Qel::Ui::Controls::INPUT_STYLE_OVERLAY,
                         false, 100);
        field->SetText(text);
        panel.AddControl(field);
    }
    // The notice of a build without a binding, its height measured for
    // its wrapped lines; the height the fields move down.
    int Notice(Qel::Ui::Controls::ScrollPanel& panel, int w)
    {
        const Qel::Base::String text = Text("IDS_NO_PROTOCOL_BINDING");
        Qel::Graphics::Font font;
        font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30);
        Qel::Graphics::Dimension extent;
        font.GetTextExtent(text, text.GetLength(), extent);
        // The text is measured as one line and divided by the label's width, rounding up by adding
        // one. With w 480, an extent of 1000 and a font height of 36, 1000 / 456 + 1 gives 3 lines
        // and h is 124: a label of 108 with 8 free above and below. The width must be more than
        // 24.
        const int h = (extent.width / (w - 24) + 1) * font.GetMaxHeight() + 16;
        auto* notice = new Qel::Ui::Controls::Label();
        notice->Construct(Qel::Graphics::Rectangle(12, 8, w - 24, h - 16), text);
        notice->SetTextConfig(30, Qel::Ui::Controls::LABEL_TEXT_STYLE_BOLD);
        panel.AddControl(notice);
        return h;
    }
    // Needs frames_ filled beforehand, as it dereferences it. The popup is returned to the caller,
    // which keeps it in a member for the destructor to delete.
    Qel::Ui::Controls::Popup* ProgressPopup(int height, const Qel::Base::String& text)
    {
        using namespace Qel::Ui::Controls;
        auto* popup = new Popup();
        popup->Construct(false, Qel::Graphics::Dimension(464, height));
        const int wp = popup->GetClientAreaBounds().width;
        auto* animation = new Animation();
        // Centred across the client area: a width of 464 puts the 80 wide animation at 192.
        animation->Construct(Qel::Graphics::Rectangle((wp - 80) / 2, 44, 80, 80), *frames_);
        animation->SetRepeatCount(10000);
        popup->AddControl(animation);
        auto* label = new Label();
        label->Construct(Qel::Graphics::Rectangle(0, 164, wp, 40), text);
        label->SetTextConfig(34, LABEL_TEXT_STYLE_NORMAL);
        popup->AddControl(label);
        return popup;
    }

    Qel::Ui::Controls::FooterItem signIn_, overlaySignIn_, hide_;
    Qel::Base::Collection::ArrayList* frames_ = nullptr;
    Qel::Ui::Controls::Popup* signingIn_ = nullptr;
    Qel::Ui::Controls::Popup* signingOut_ = nullptr;
    std::unique_ptr<Qel::Media::Player> player_;
    bool msn_;
    std::unique_ptr<TypeRows> row_, list_;
    Qel::Ui::Controls::Popup* typePopup_ = nullptr;
};

}  // namespace qelbench
