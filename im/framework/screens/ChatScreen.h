#pragma once
// The chat with one contact: the message entry and send button, the push
// message that opened the application and the offline send after the user
// confirmed it.

#include <memory>
#include <vector>

#include "Qel/Ui/Controls/IconListView.h"
#include "screens/PlainScreen.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class ExpandableEditArea; class ListView; class Popup; } } }
#include "Qel/Graphics/Bitmap.h"
namespace Qel { namespace Base { namespace Collection { class ArrayList; class HashMap; } } }

class EmotIconListViewListener;

class Contact;
class Message;

// Besides sending, the controller runs the emoticon picker of the builds
// that have emoticons: the "more" popup's emoticon item opens it, picks
// collect in a strip, insert appends their codes to the entry.
class ChatController : public IMController,
                       public Qel::Ui::Controls::IIconListViewItemProvider,
                       public Qel::Ui::Controls::IIconListViewItemEventListener {
public:
    static ChatController* Get();
    ~ChatController() override;
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    // The screen lays itself out for the turned client area, and for the
    // part the keypad leaves while it is open.
    void processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view) override;
    void processKeypadOpened(Qel::Ui::Control&, IMView* view) override { Relayout(view); }
    void processKeypadClosed(Qel::Ui::Control&, IMView* view) override { Relayout(view); }
    // Back returns to where the chat was opened from.
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    // Stores the text as a message being sent to the contact and hands a
    // copy to the binding; false when there is nothing to send.
    bool SendMessageToServer(const Qel::Base::String& text, Contact* contact);

    static constexpr int kSendAction = 200;
    static constexpr int kMoreAction = 201;
    static constexpr int kQuickTextItem = 801;
    static constexpr int kEmoticonItem = 802;
    static constexpr int kInsertAction = 803;
    static constexpr int kCancelPickerAction = 804;
    static constexpr int kPreviousPageAction = 805;
    static constexpr int kNextPageAction = 806;
    static constexpr int kResendAction = 807;
    static constexpr int kResendCancelAction = 808;
    static constexpr int kFailedType = 4;
    static constexpr int kUnconfirmedType = 6;

    // The chat's bubbles: the stored messages with the contact, loaded on
    // the first count of a visit, and the notice that the contact went
    // offline when the build's rule says so.
    int processGetItemCount(IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int itemWidth, IMView* view) override;
    bool processDeleteItem(int, Qel::Ui::Controls::ListItemBase* item, int, IMView*) override;
    void AddMessageToArrayList(Message* message);
    // Forgets the bubbles: the next count loads them anew.
    void ResetMessages();
    int GetMessageCount() const { return static_cast<int>(messages_.size()); }
    Message* GetMessageAt(int index) const { return messages_[index].get(); }
    // Whether a bubble shows the message with this store id (its hash code:
    // the id a service gives a received message may be shared or missing).
    bool HasMessage(int storeId) const;
    // The bubble of the sent message with this message id, or -1.
    int IndexOfSent(int messageId) const;
    // A tap on a bubble: one that was not sent offers to be sent again.
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView&, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    // Sends the failed message of that bubble again (once: it is being sent
    // from then on); false when it cannot.
    bool Resend(int index);
    static constexpr int kNoticeType = 5;
    static constexpr int kBubbleText = 701;

    // The "more" popup's items: quick texts, or the emoticon picker.
    void MorePopupListItemChange(int itemId, IMView* view);
    // Builds the code-to-picture map anew, with every picture loaded.
    void CreateMsnMappingEmoticons();
    Qel::Base::Collection::HashMap* GetHashMap() const { return map_; }
    void CreateEmotIconListPortrait(IMView* view);
    void CreateEmotIconListLandscape(IMView* view);
    Qel::Ui::Controls::Popup* GetPickerPopup() const { return picker_; }
    Qel::Ui::Controls::IconListView* GetPickerGrid() const { return grid_; }
    Qel::Ui::Controls::ListView* GetStrip() const { return strip_; }
    // The picked codes (the map's own key strings), or null before a pick.
    Qel::Base::Collection::ArrayList* GetSelectedEmotStrings() const { return picks_; }
    void SetSelectedEmotStrings(Qel::Base::Collection::ArrayList* picks) { picks_ = picks; }
    int GetCountEmotIconSelected() const { return pickCount_; }
    void DecreaseCountEmotIconSelected() { if (pickCount_ > 0) --pickCount_; }
    // Items a page: 16 on a 480-pixel-wide client area, else 8.
    static int ItemsPerPage(IMView* view);
    // The framework's paging over the map's entries.
    static int PageCount(int entries, int perPage);
    static int ItemsOnPage(int entries, int perPage, int page);
    int currPageNo = 1;
    int totalPageNo = 1;

    // The picker grid: the current page's items.
    int GetItemCount() override;
    Qel::Ui::Controls::IconListViewItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::IconListViewItem* item) override;
    void OnIconListViewItemStateChanged(Qel::Ui::Controls::IconListView& view, int index,
                                        Qel::Ui::Controls::IconListViewItemStatus status) override;
    static constexpr int kMessagePopup = 0;
    static constexpr int kBlockedPopup = 15;
    static bool IsOffline(int presence);
    // Appends the picked codes to the entry (insert), or drops them
    // (cancel); both release the picks, the map and the picker.
    void InsertPicks(IMView* view);
    void ClosePicker(IMView* view);
    // Whether the stored contacts hold one with exactly this contact's id.
    static bool OnContactList(Contact& contact);
    // Where the chat was opened from: 0 the buddy list, 1 the conversations
    // screen, 2 the send-message screen; the opener sets it before the
    // transition.
    static int isBuddyList;

private:
    void Relayout(IMView* view);
    void OpenPicker(IMView* view, int width, int columns);
    // The key at a position of the map's key list (null when none).
    const Qel::Base::String* KeyAt(int position) const;
    void ReleasePicks();
    void ReleaseMap();

    std::vector<std::unique_ptr<Message>> messages_;
    bool loaded_ = false;
    int resendIndex_ = -1;
    Qel::Base::Collection::HashMap* map_ = nullptr;
    Qel::Base::Collection::ArrayList* picks_ = nullptr;
    int pickCount_ = 0;
    int perPage_ = 16;
    Qel::Ui::Controls::Popup* picker_ = nullptr;
    Qel::Ui::Controls::IconListView* grid_ = nullptr;
    Qel::Ui::Controls::ListView* strip_ = nullptr;
    std::unique_ptr<EmotIconListViewListener> stripListener_;
};

class ChatScreen : public PlainScreen {
public:
    ChatScreen();
    ~ChatScreen() override;

    result OnInitializing() override;
    IMController* getController() override { return ChatController::Get(); }
    bool onStateTransition(EVENT_T event, void* data) override;
    bool updateScreen() override;
    void willLossFocus() override;
    // Back in front: what arrived meanwhile is on screen now, read.
    void onForeground() override;

    // The message that opened the chat through a push (owned; null when none).
    Message* GetPushMessage() const { return pushMessage_; }
    void SetPushMessage(Message* message) { pushMessage_ = message; }
    void handlePushMessage();
    Qel::Ui::Controls::ExpandableEditArea* GetChatEditField() const { return entry_; }
    Qel::Ui::Controls::Button* GetSendButton() const { return send_; }
    Qel::Graphics::Bitmap* GetSendButtonBackground() const { return sendBackground_; }
    void SendOfflineMessage();
    // The "more" popup: quick texts and, where the build has them, emoticons.
    void ShowMorePopup();
    void HideMorePopup();
    Qel::Ui::Controls::Popup* GetMorePopup() const { return morePopup_; }
    // The question whether a message that was not sent goes again.
    // unconfirmed: the message may have arrived; the question says so.
    void ShowResendPopup(bool unconfirmed = false);
    void HideResendPopup();
    Qel::Ui::Controls::Popup* GetResendPopup() const { return resendPopup_; }
    // Puts the send button's background back after the entry changed.
    void UpdateSendButton();
    // The contact the chat is with (the transition data), or null.
    Contact* GetChatContact() const;
    // Whether the navigation's current screen is this chat.
    bool IsShowing();
    Contact* GetSelectedContact() const { return GetChatContact(); }
    Qel::Ui::Controls::ListView* GetBubbleList() const { return bubbles_; }
    // Shows a message just added to the controller's list: the list follows
    // it only when what was last before it is on screen.
    void DisplayReceievedChatMessage();
    void setModelDependency() override;
    void onModelUpdate(void* data) override;
    // A visit begins (its bubbles load): the title names the partner and the
    // bubbles take this screen's pictures.
    void ShowVisit();
    // The controls for the client area's width and height: the partner's
    // name, the bubbles filling what is left and the entry row at the
    // bottom, above the keypad while it is open.
    void LayoutControls() override;

private:
    // Loads the visit's bubbles and scrolls to the last one.
    void ShowLatest();

    Message* pushMessage_ = nullptr;
    Qel::Ui::Controls::ListView* bubbles_ = nullptr;
    Qel::Ui::Controls::ExpandableEditArea* entry_ = nullptr;
    Qel::Ui::Controls::Button* send_ = nullptr;
    Qel::Ui::Controls::Button* more_ = nullptr;
    Qel::Ui::Controls::Popup* morePopup_ = nullptr;
    Qel::Ui::Controls::Popup* resendPopup_ = nullptr;
    bool resendUnconfirmed_ = false;
    Qel::Graphics::Bitmap* sendBackground_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> sent_;
    std::unique_ptr<Qel::Graphics::Bitmap> received_;
};
