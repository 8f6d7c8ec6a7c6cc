#pragma once
// The profile of one person of the buddy store, named "PROFILE": picture,
// name, status message and favourite star on top; for a buddy the message,
// call and video-call buttons, the phone and birthday rows (the birthday
// can be saved into the phone's calendar) and the relationship item; for a
// non-buddy an explanatory text. The footer opens the phone contact, blocks
// (optionally deleting the chat history) or adds the person as a buddy.
// Every opener creates it, calls SetProfileNo and GetPreFormOrientationStatus
// and pushes it.

#include <memory>

#include "CommonPopup.h"
#include "IParloTaskListener.h"
#include "MypageBase.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Social/CalEvent.h"
#include "Qel/Social/Calendarbook.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"

namespace Qel { namespace Ui { namespace Controls {
class Button; class CheckButton; class GroupedListView; class Label; class ListView; class Panel; class Popup;
class ScrollPanel;
} } }
class ParloTaskManager;

class BuddyProfileView : public MypageBase,
                         public Qel::Ui::Controls::IListViewItemEventListener,
                         public Qel::Ui::Controls::IListViewItemProvider,
                         public Qel::Ui::Controls::IGroupedListViewItemProvider,
                         public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                         public IParloTaskListener,
                         public CommonPopup {
public:
    static constexpr const char* FORM_NAME = "PROFILE";
    static constexpr int OPENER_CHATS = 2501, OPENER_CHAT_ROOM = 2502, OPENER_BUDDIES = 2503, OPENER_MYPAGE = 2504,
                         OPENER_RANKING = 2505;
    static constexpr int ACTION_MESSAGE = 2301, ACTION_CALL = 2302, ACTION_VIDEO_CALL = 2303, ACTION_OPEN_CONTACT = 411,
                         ACTION_BLOCK = 412, ACTION_ADD = 416, ACTION_HISTORY_ON = 2401, ACTION_HISTORY_OFF = 2402,
                         ACTION_BLOCK_YES = 2403, ACTION_BLOCK_NO = 2404;
    static constexpr int ELEMENT_AREA = 2001, ELEMENT_PICTURE = 2002, ELEMENT_NAME = 2003, ELEMENT_STATUS = 2004,
                         ELEMENT_STAR = 2005, ELEMENT_ROW = 2200, ELEMENT_ROW_TITLE = 2201, ELEMENT_ROW_VALUE = 2202,
                         ELEMENT_CALENDAR = 2205, ELEMENT_RELATION = 2100, ELEMENT_POINTS = 2101, ELEMENT_RANK = 2102,
                         ELEMENT_BUDDY_LABEL = 2110, ELEMENT_RECEIVED = 2111, ELEMENT_OWN_LABEL = 2112,
                         ELEMENT_SENT = 2113, ELEMENT_LEFT_BAR = 2114, ELEMENT_RIGHT_BAR = 2115;
    static constexpr long EVENT_NICKNAME = 104;
    static constexpr int MESSAGE_MS = 1500, MAX_FAVORITES = 50;
    // The live profile, so that the buddy sync can refresh it; null when none.
    static BuddyProfileView* instance;

    BuddyProfileView() = default;
    ~BuddyProfileView() override;
    void SetProfileNo(int buddyNo, int openerId, bool isBuddy, bool fromChatRoom, bool fromOneToOneChat);
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __nOrientation = status; }

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    // New data of a buddy sync: the buddy read again and the header shown anew.
    void SyncUpdate();
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    // Header list.
    int GetItemCount() override { return 1; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    // Details list.
    int GetGroupCount() override { return 2; }
    int GetItemCount(int group) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int group, int index, int itemWidth) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int group, int itemWidth) override;
    bool DeleteItem(int group, int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    bool DeleteGroupItem(int group, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}

    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool, bool) override {}
    // The buddy read again from the store.
    void OnUnwaitedEnd() override { SyncUpdate(); }
    void OnCallBack_BuddyStatus(bool failed, bool addResult, bool blockResult, bool historyDeleted,
                                const Qel::Base::String& faultCode) override;
    void OnForegroundTask(long, Qel::Base::Collection::IList*) override { AniTimerOnOff(true); }
    void OnBackgroundTask() override { AniTimerOnOff(false); }

    // The record id of the phone contact with this number; 0 when none.
    static long long GetContactRecordID(const Qel::Base::String& phoneNumber);
    // The bar widths of the relationship item for the counts (bars fill the
    // orientation's total).
    void GetMessageStickTotalWidth(int sent, int received);
    // Saved: the event was added and reads back (for the check: no event of
    // the subject lies on the next birthday); already: one does; failed: the
    // calendar, the query, the date or the write failed.
    enum CalendarResult { CALENDAR_SAVED = 0, CALENDAR_ALREADY = 1, CALENDAR_FAILED = 2 };
    // Adds the yearly birthday event unless one with the subject lies on the
    // next birthday; it spans that whole day.
    CalendarResult SetBuddyBirthDayInCalendar(const Qel::Base::String& name, const Qel::Base::String& birthday);
    CalendarResult CheckSaveBirthday(const Qel::Base::String& subject, int month, int day);
    // Stores month and day of the birthday; false when it is no date.
    bool GetDateTimeString(const Qel::Base::String& birthday, bool withYear);

    // What the form shows, for checks.
    const Qel::Base::String& GetName() const { return __name; }
    bool IsFavorite() const { return __bFavorite; }
    long long GetContactId() const { return __contactId; }
    int GetReceivedBarWidth() const { return __nReceivedBar; }
    int GetSentBarWidth() const { return __nSentBar; }
    Qel::Ui::Controls::Popup* GetBlockPopup() const { return __pBlockPopup; }
    Qel::Ui::Controls::ScrollPanel* GetBlockScrollPanel() const { return __pBlockScroll; }
    Qel::Ui::Controls::Button* GetButton(int actionId) const;
    Qel::Base::String GetMessageText() const;

private:
    void ReadBuddy();
    void BuildHeader(bool dividers);
    void BuildBuddy();
    void BuildNonBuddy();
    void LayOut();
    void PlaceButtons();
    void RefreshHeader();
    Qel::Base::String DisplayName() const;
    void ToggleFavorite();
    void OpenContact();
    void OpenPicture();
    void OpenChat();
    void SendAdd();
    void SendBlock();
    void BlockOneBuddyPopup(const Qel::Base::String& name);
    void CloseBlockPopup();
    Qel::Base::String AddFailureText(const Qel::Base::String& faultCode) const;
    void SaveBirthday();

    // Items (header and details).
    Qel::Ui::Controls::ListItemBase* CreateHeaderItem(int width);
    Qel::Ui::Controls::ListItemBase* CreateRowItem(int index, int width);
    Qel::Ui::Controls::ListItemBase* CreateRelationItem(int width);
    bool BirthdaySet() const;
    Qel::Base::String GetParloContentText(int index, bool title) const;
    const Qel::Graphics::Bitmap* DefaultPicture();
    static Qel::Graphics::Bitmap* GetFavoriteImage(bool favourite);
    static Qel::Graphics::Bitmap* GetRankIcon(int lastRank, int rank);
    int ClientWidth() const;

    Qel::Ui::Controls::Panel* __pHeaderPanel = nullptr;
    Qel::Ui::Controls::Panel* __pDetailsPanel = nullptr;
    Qel::Ui::Controls::Panel* __pButtonPanel = nullptr;
    Qel::Ui::Controls::Panel* __pTextPanel = nullptr;
    Qel::Ui::Controls::ScrollPanel* __pScrollPanel = nullptr;
    Qel::Ui::Controls::ScrollPanel* __pBlockScroll = nullptr;
    Qel::Ui::Controls::ListView* __pHeaderList = nullptr;
    Qel::Ui::Controls::GroupedListView* __pDetailsList = nullptr;
    Qel::Ui::Controls::Label* __pNonBuddyLabel = nullptr;
    Qel::Ui::Controls::Button* __pButtons[3] = {nullptr, nullptr, nullptr};
    std::unique_ptr<Qel::Graphics::Bitmap> __pButtonImages[6];
    std::unique_ptr<Qel::Graphics::Bitmap> __pDefaultPicture;
    Qel::Ui::OrientationStatus __nOrientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
    long long __contactId = 0;
    Qel::Ui::Controls::Popup* __pBlockPopup = nullptr;   // owned
    PopupCancelKey __blockNoKey;
    Qel::Ui::Controls::Label* __pBlockLabel = nullptr;
    Qel::Ui::Controls::CheckButton* __pHistoryCheck = nullptr;
    ParloTaskManager* __pTaskManager = nullptr;
    std::unique_ptr<Qel::Social::Calendarbook> __pCalendar;
    std::unique_ptr<Qel::Social::CalEvent> __pBirthdayEvent;
    Qel::Base::String __name, __statusMessage, __profileImage, __phoneNumber, __buddyId, __birthday;
    int __nReceived = 0, __nSent = 0, __nRank = 0, __nLastRank = 0;
    bool __bFavorite = false, __bBlocked = false, __bPhoneVisible = false;
    int __nReceivedBar = 0, __nSentBar = 0;
    bool __bIsBuddy = true;
    int __nBuddyNo = 0;
    int __nHalfBar = 0;
    bool __bFromChatRoom = false, __bFromOneToOne = false;
    bool __bStayAfterMessage = false;
    int __nButtonWidth = 0, __nIconOffset = 0;
    int __nBirthMonth = 0, __nBirthDay = 0;
    bool __bCalendarMessage = false;
    bool __bTerminated = false;
};
