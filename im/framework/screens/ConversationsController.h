#pragma once
// The conversations tab's controller: the list of users with stored
// messages (newest first), their rows, opening a chat, ending (optionally
// saving) and saving a conversation, adding the user as a buddy, blocking
// and unblocking, sign-out, and the screen's popups.

#include <memory>
#include <vector>

#include "Qel/Base/Runtime/Timer.h"
#include "mvc/IMController.h"

namespace Qel { namespace Ui { namespace Controls {
class Button;
class CustomItem;
class Label;
class Popup;
class ScrollPanel;
}}}

class Contact;
class Message;

class ConversationsController : public IMController {
public:
    enum Action {
        kBuddiesTab = 100,
        kConversationsTab = 101,
        kLogout = 103,
        kSettings = 104,
        kSave = 116,
        kExitWithoutSaving = 117,
        kCancel = 118,
        kSignOutYes = 119,
        kSignOutNo = 120,
        kBlockYes = 123,
        kBlockNo = 124,
        kAddBuddyYes = 126,
        kAddBuddyNo = 127,
        kDeleteButton = 128,
    };
    enum Element {
        kPresence = 105,
        kPicture = 106,
        kNick = 107,
        kMessages = 108,
        kTime = 109,
        kBadge = 110,
        kEnd = 111,
        kSaveEntry = 112,
        kUnblock = 113,
        kAddBuddy = 125,
    };
    enum PopupKind { kAddBuddyPopup = 9, kBlockPopup = 10, kUnblockPopup = 11, kSignOutPopup = 13 };
    static constexpr int kSavedNoticeMs = 1000;

    static ConversationsController* Get();
    ~ConversationsController() override;

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                                Qel::Ui::Controls::ListContextItemStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    void processTimerExpired(Qel::Base::Runtime::Timer& timer, IMView* view) override;
    virtual void LayoutControls(IMView* view, Qel::Ui::OrientationStatus orientation);

    void LoadUsersWithConversation();
    void UnloadUsersWithConversation();
    void CleanUp();
    const std::vector<Qel::Base::String>* GetConversationsList() const { return loaded_ ? &users_ : nullptr; }
    void UpateNewConversation(Message* message, IMView* view);
    int GetConversationIndexForUser(const Qel::Base::String& id) const;
    void SetContextItem(bool blocked, bool onBuddyList, Qel::Ui::Controls::CustomItem* item);
    static void SetSelectedIndex(int index) { selectedIndex = index; }
    static int GetSelectedIndex() { return selectedIndex; }
    static void SetSelectedContact(Contact* contact) { pSelectedConversationsContact = contact; }
    static Contact* GetSelectedContact() { return pSelectedConversationsContact; }

    enum class SaveOutcome { kSaved, kNoConversation, kNotStored };
    // Saves the conversation at the row under its key (the partner id up to
    // its first "@", "_" and the time of saving; " (2)", " (3)"... when that
    // key is taken), set in key when saved. kNotStored: the store refused
    // the copy (a full disk); nothing of it is kept and the conversation
    // stands as it was.
    SaveOutcome SaveConversationAs(int index, Qel::Base::String& key);
    // The key saved under, or empty when nothing was saved.
    Qel::Base::String SaveConversation(int index, bool unused = false);
    void DeleteConversationFromDB(int index);
    void BlockOrUnBlockContact(int index);
    void addbuddy();

    void CreatePopUp(const Qel::Base::String& text, IMView* view);
    void CreateSaveConversationsPopUp(int saveAction, int exitAction, int cancelAction, IMView* view);
    void CreateEndConversationsConfirmationPopUp(int yesAction, int noAction, const Qel::Base::String& text,
                                                 IMView* view, int kind);
    void CleanPopUps();
    Qel::Ui::Controls::Popup* GetConfirmationPopup() const { return confirm_; }
    Qel::Ui::Controls::Popup* GetSavePopup() const { return save_; }
    Qel::Ui::Controls::Popup* GetSavedNotice() const { return notice_; }
    Qel::Ui::Controls::ScrollPanel* GetConfirmationPanel() const { return confirmPanel_; }
    Qel::Ui::Controls::Label* GetConfirmationLabel() const { return confirmLabel_; }

    static int selectedIndex;
    static int index_AddBuddy;
    static Contact* pSelectedConversationsContact;

private:
    ConversationsController() = default;
    Qel::Ui::Controls::CustomItem* CreateItemFormat(const Qel::Base::String& id, bool portrait);
    Contact* FindOrCreateContact(const Qel::Base::String& id);
    const Qel::Base::String* IdAt(int index) const;
    void CloseConfirmation();
    void CloseSavePopup(IMView* view);
    void CloseNotice();
    void LayoutSavePopup(bool portrait);
    void RefreshRow(IMView* view, int index, bool removed);
    // Saves the row's conversation and shows the saved notice for a second,
    // or the warning that the store refused it.
    void SaveAndTell(int index, IMView* view);
    void TellNotSaved(IMView* view);

    Qel::Graphics::Rectangle client_;
    Qel::Ui::Controls::Popup* confirm_ = nullptr;
    Qel::Ui::Controls::ScrollPanel* confirmPanel_ = nullptr;
    Qel::Ui::Controls::Label* confirmLabel_ = nullptr;
    Qel::Ui::Controls::Popup* save_ = nullptr;
    Qel::Ui::Controls::Popup* notice_ = nullptr;
    Qel::Ui::Controls::Label* noticeLabel_ = nullptr;
    Qel::Ui::Controls::Label* saveTitle_ = nullptr;
    Qel::Ui::Controls::Button* saveButtons_[3] = {};
    std::unique_ptr<Qel::Base::Runtime::Timer> noticeTimer_;
    std::vector<Qel::Base::String> users_;
    bool loaded_ = false;
};
