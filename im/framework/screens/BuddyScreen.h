#pragma once
// The signed-in user's main screen: title bar with logout and settings, a
// search bar, the grouped buddy list (own entry under "My Profile", then
// every group with its contacts, pictures, presences, status messages and
// unread counts) and a footer with the Buddies and Conversations tabs and
// the add button. The controller (BuddyController) decides every action.

#include <memory>

#include "Qel/Base/Runtime/Timer.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Ui { namespace Controls { class CustomItem; class Label; } } }

class Contact;
class Group;
class OwnedCustomItem;

extern IMScreen* BuddyScreenObject;

class BuddyScreen : public IMScreen {
public:
    enum Action {
        kLogout = 170,
        kSettings = 171,
        kDeleteYes = 550,
        kDeleteNo = 551,
        kBlockYes = 552,
        kBlockNo = 553,
        kSignOutYes = 554,
        kSignOutNo = 555,
        kUnblockYes = 558,
        kUnblockNo = 559,
        kRetryListYes = 560,
        kRetryListNo = 561,
        kAdd = 900,
        kBuddiesTab = 901,
        kConversationsTab = 902,
    };
    enum Element {
        kName = 501,
        kBubble = 504,
        kStatusText = 508,
        kPicture = 601,
        kPresence = 602,
        kBadge = 604,   // the group's background too
        kGroupName = 605,
        kGroupCounts = 606,
        kGroupIcon = 607,
        kViewDetail = 202,
        kDelete = 203,
        kBlock = 204,
        kUnblock = 206,
    };
    enum PopupKind { kBlockPopup = 10, kUnblockPopup = 11, kDeletePopup = 12, kSignOutPopup = 13, kRetryListPopup = 14 };
    // How long the buddy list waits for the contact list before it offers
    // to ask again (the binding's own bound ends most waits sooner).
    static constexpr long kListWaitMs = 45000;

    BuddyScreen();
    ~BuddyScreen() override;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    bool updateScreen() override;
    IMController* getController() override;
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T event) override;
    void setModelDependency() override;
    void onModelUpdate(IMModel* model, void* data) override;
    void onModelUpdate(void* data) override;
    void willLossFocus() override;

    Qel::Ui::Controls::CustomItem* CreateGeneralContactItem(Contact* contact, int groupIndex, bool isSearchResult,
                                                            bool searchBarOpen);
    Qel::Ui::Controls::CustomItem* CreateGeneralGroupItem(Group* group, bool expanded, bool isOwnGroup);
    void AddContextItems(OwnedCustomItem* item, int groupIndex, bool isSearchResult, bool isBlocked,
                         bool searchBarOpen);
    void createGenericBuddyPopUp(int kind, const Qel::Base::String& text);
    void removeGenericBuddyPopupUp(bool redraw);
    Qel::Ui::Controls::Popup* GetBuddyPopup() const { return popup_; }
    void UpdateListView();
    void ScrollToItemIndex(int index);
    Qel::Base::String GetSearchBarTextandCount(int& length) const;
    void HideSearchKeypad();
    void layoutControls(Qel::Ui::OrientationStatus orientation, bool unused, bool updateSearchList);
    void processSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode);
    void setContactPressedAndHold(int status) { pressedAndHold_ = status; }
    int getContactPressedAndHold() const { return pressedAndHold_; }
    bool isBuddyListRefreshPending() const { return refreshPending_; }
    void setBuddyListRefreshPending(bool pending) { refreshPending_ = pending; }
    void SetSearchClicked(bool clicked) { searchClicked_ = clicked; }
    bool GetSearchClicked() const { return searchClicked_; }
    void removeListItem(Qel::Ui::Controls::ListItemBase* item) { delete item; }

    Qel::Ui::Controls::SearchBar* GetSearchBar() const { return searchBar_; }
    Qel::Ui::Controls::ListView* GetMainList() const { return mainList_; }
    Qel::Ui::Controls::ListView* GetSearchList() const { return searchList_; }
    // The list shown now: the search list in input mode, else the main list.
    Qel::Ui::Controls::ListView* VisibleList() const;
    bool InSearchMode() const;

    // The strip under the list that says the contact list is on its way,
    // shown while the binding has not brought it; its bound's timer.
    void ShowListWait();
    void UpdateListWait();
    Qel::Ui::Controls::Label* GetListWait() const { return listWait_; }
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    void ListWaitFailed();
    // Coming back with the main list scrolled into a row: the row whole.
    void RevealTopRow();
    void LayoutControlsPortrait();
    void LayoutControlsLandscape();
    void BuildBars();
    void ReloadForPresence();
    void OnMessageStored(void* data);
    void OnContactPicture(void* data);

    Qel::Ui::Controls::SearchBar* searchBar_ = nullptr;
    Qel::Ui::Controls::ListView* mainList_ = nullptr;
    Qel::Ui::Controls::ListView* searchList_ = nullptr;
    bool searchListAttached_ = false;
    Qel::Ui::Controls::Popup* popup_ = nullptr;
    int pressedAndHold_ = 0;
    bool refreshPending_ = false;
    bool searchClicked_ = false;
    int rowsWidth_ = 0;   // the client width the rows were made for
    Qel::Ui::Controls::Label* listWait_ = nullptr;
    std::unique_ptr<Qel::Base::Runtime::Timer> listWaitTimer_;
};
