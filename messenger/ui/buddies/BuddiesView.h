#pragma once
// The buddies tab, named "BUDDY": a search bar over the list of buddies in
// sections (favourites first, then by initial, group or rank) that collapse
// and stay collapsed, a row counting the buddies, and the empty-list
// picture. The same form serves as the buddy picker of the selection modes
// (group chat, broadcast, block, invite, hide, add to a group): rows get a
// tick box, the footer's action confirms the ticked buddies.

#include <vector>

#include "ArrayListBean.h"
#include "BuddiesBase.h"
#include "CommonPopup.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/IFastScrollListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemEventListener.h"
#include "Qel/Ui/Controls/IGroupedListViewItemProvider.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/ISearchBarEventListener.h"
#include "Qel/Ui/ITextEventListener.h"

class BuddyBlocker;
class BuddyListInfoBean;
class ChattingView;
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls {
class CheckButton; class ContextMenu; class CustomItem; class GroupedListView; class Label; class ListContextItem; class ListView;
class Popup; class SearchBar; } } }

class BuddiesView : public BuddiesBase,
                    public Qel::Ui::Controls::IFastScrollListener,
                    public Qel::Ui::ITextEventListener,
                    public Qel::Ui::Controls::IListViewItemEventListener,
                    public Qel::Ui::Controls::IListViewItemProvider,
                    public Qel::Ui::Controls::ISearchBarEventListener,
                    public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                    public Qel::Ui::Controls::IGroupedListViewItemProvider,
                    public CommonPopup {
public:
    // Header menus and their items.
    static constexpr int ACTION_GROUP_CHAT_MODE = 600, ACTION_BROADCAST_MODE = 601, ACTION_LIST_BY = 602,
                         ACTION_BLOCK_MODE = 603, ACTION_SETTINGS = 604, ACTION_ADD_BUDDY = 608,
                         ACTION_EDIT_GROUP = 609;
    // Footer actions of the selection modes.
    static constexpr int ACTION_START_GROUP_CHAT = 203, ACTION_START_BROADCAST = 206, ACTION_BLOCK = 207,
                         ACTION_INVITE = 211, ACTION_HIDE = 212, ACTION_ADD_TO_GROUP = 228,
                         ACTION_ADD_CANCEL = 229, ACTION_WARNING_OK = 651;
    // Yes and no of the block confirmations (ticked buddies, one buddy).
    static constexpr int ACTION_BLOCK_TICKED_YES = 643, ACTION_BLOCK_TICKED_NO = 644, ACTION_BLOCK_ONE_YES = 645,
                         ACTION_BLOCK_ONE_NO = 646;
    // What a block was started from: one buddy's context item, the block
    // picker with one or with several buddies ticked.
    static constexpr int BLOCK_CONTEXT = 0, BLOCK_ONE = 1, BLOCK_SEVERAL = 2;
    // Modes: 0 the tab; pickers for a group chat, a broadcast, blocking,
    // inviting into a chat, hiding from the ranking, adding to a group.
    static constexpr int MODE_GROUP_CHAT = 690, MODE_BROADCAST = 691, MODE_CHOOSE_BLOCK = 693, MODE_INVITE = 694,
                         MODE_CHOOSE_HIDE = 695, MODE_ADD_TO_GROUP = 696;
    // Elements of the rows and of the swipe context item.
    static constexpr int ELEMENT_PICTURE = 617, ELEMENT_NAME = 618, ELEMENT_STATUS = 620, ELEMENT_HEADER_TEXT = 628,
                         ELEMENT_ARROW_UP = 633, ELEMENT_ARROW_DOWN = 634, ELEMENT_COUNT = 652,
                         ELEMENT_RESULT_PICTURE = 647, ELEMENT_RESULT_NAME = 648;
    static constexpr int CONTEXT_VOICE = 611, CONTEXT_MESSAGE = 612, CONTEXT_VIDEO = 613,
                         CONTEXT_REMOVE_FAVORITE = 614, CONTEXT_ADD_FAVORITE = 615, CONTEXT_BLOCK = 616;
    static constexpr int MAX_FAVORITES = 50, NOTICE_MS = 1500;
    static constexpr int HEADER_ROW_H = 42, COUNT_ROW_H = 72, SEARCH_H = 72, SELECTION_H = 30;

    // Set to 1 when the buddy list changed and must be reloaded on showing.
    static int checkMoveTab;
    // The index in the buddy list of the buddy last acted on.
    static int globalSelectIndex;

    BuddiesView();
    ~BuddiesView() override;

    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    // The mode the form opens in; called before it is pushed.
    void Start(int mode) { __nMode = mode; }
    int GetMode() const { return __nMode; }
    bool IsSelectionMode() const { return __nMode != 0; }
    // The target group of the add-to-group mode.
    void SetGroupNo(int groupNo, const Qel::Base::String& name) {
        __nGroupNo = groupNo;
        __groupName = name;
    }
    int GetGroupNo() const { return __nGroupNo; }
    // The chat that receives the invited buddies.
    void SetCallBackForInvite(ChattingView* chat) { __pInviteChat = chat; }
    ChattingView* GetInviteChat() const { return __pInviteChat; }
    // Reloads the data and rebuilds every row.
    void RedrawListView();
    // Hides the waiting popup of a running sync and redraws the form.
    // Closes the sync's waiting popup; when it was up and the sync failed,
    // a notice says so.
    void WaitingPopupClose(bool failed = false);

    // The buddy shown in a main-list row: its index in the buddy list (also
    // kept in globalSelectIndex), -1 for a header or the count row.
    int CalIndex(int row);
    // The ticked buddies: numbers, ids and names joined by ",".
    Qel::Base::String SetMarkItem();
    Qel::Base::String SetMarkBuddyID();
    Qel::Base::String SetMarkBuddyName();
    const std::vector<int>& GetSelectedBuddyNos() const { return __selectedBuddyNos; }
    const std::vector<Qel::Base::String>& GetCollapsedTitles() const { return __collapsedTitles; }
    int GetBuddyCount() const { return __nBuddyCount; }

    // Lists.
    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                           Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                  Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    void OnFastScrollIndexSelected(Qel::Ui::Control& source, Qel::Base::String& index) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode) override;

    // The end of a block: the buddies blocked (marked in the store) and
    // the requests that failed.
    void OnBlockDone(int kind, int blocked, int failed, bool deleteChats);
    // The end of a block whose wait Back ended: what the server blocked is
    // in the store, the list shows it, no box tells it.
    void OnUnwaitedBlockDone(int kind, int blocked);
    // Back on the block's wait ends it; the requests go on.
    void OnProcessingBack() override;

    // The 1.5 s notice.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool, bool) override {}

    // The loaded data (filled by BuddiesDataManager): the buddies of all
    // sections in display order, buddies per section (the second list 0
    // for a collapsed section), the section titles, the search result.
    ArrayListBean __buddyList;
    std::vector<int> __sectionCounts, __sectionVisibleCounts;
    std::vector<Qel::Base::String> __sectionTitles;
    ArrayListBean __searchResults;

private:
    // One row of the main list: a section header (section set, buddy -1),
    // a buddy (its index in the buddy list) or the count row (both -1). The
    // list asks for a row's item while it shows it (an account of thousands
    // of buddies keeps only the rows on screen, each with its picture).
    struct Row {
        int section;
        int buddy;
        bool collapsed;
    };

    void LoadData();
    void CreateListView();
    void SettingSearchBar();
    void CreateMainItems();
    void ClearNewMarks();
    void DeleteRows();
    void ApplyHeaders();
    void ShowList(bool empty);
    void SettingNoBuddyImage();
    void LoadBitmaps();
    Qel::Ui::Controls::CustomItem* HeaderRow(int section, bool collapsed);
    Qel::Ui::Controls::CustomItem* BuddyRow(BuddyListInfoBean& buddy);
    Qel::Ui::Controls::CustomItem* CountRow();
    const Qel::Ui::Controls::ListContextItem* GetContextItem(bool favourite, bool phoneVisible);
    Qel::Graphics::Bitmap* Picture(const Qel::Base::String& reference, std::unique_ptr<Qel::Graphics::Bitmap>& own);
    // Collapsed sections: read from and written to InitConst::SAVED_OPENCLOSE.
    void SetOpenClose();
    void SaveOpenClose();
    void ToggleSection(int section);
    // Selection.
    void Tick(int buddyNo, bool on, bool checkLimit);
    bool CheckSelectedBuddyCount();
    void ReapplyTicks();
    void DrawLabelSelectText();
    void PlaceControls();
    // Actions.
    void OpenBuddy(const BuddyListInfoBean& buddy, int elementId);
    void OpenMenu(bool more);
    void StartChat(int chatType);
    void AddHideBuddy();
    // Hands the ticked buddies to the chat that asked for them.
    void InviteFunc(const Qel::Ui::Control& source);
    void AddToGroup();
    void SetFavourite(const BuddyListInfoBean& buddy, bool favourite);
    void BuddyConfirmPopup(const Qel::Base::String& text);
    void WaitingPopup(const Qel::Base::String& text);
    BuddyListInfoBean* BuddyAt(int index);
    int Limit() const;
    // Blocking: the confirmation (ticked buddies or the buddy last acted
    // on), its answer, the result texts and the warning.
    void BlockPopup(bool ticked);
    void OnBlockAnswer(int actionId);
    void BlockOneBuddyConfirmPopup(bool deleteChats, bool fromContext);
    void WarningPopup(const Qel::Base::String& text);
    void OnWarningOk();
    void DetachBlocker();
    // The footer's action of the selection mode (-1 in the tab).
    int FooterAction() const;
    // The buddy's profile screen.
    void OpenProfile(int buddyNo);

    int __nMode = 0;
    int __nGroupNo = 0;
    Qel::Base::String __groupName;
    ChattingView* __pInviteChat = nullptr;
    int __nBuddyCount = 0;
    int __nLabelTextWidth = 0;
    bool __bInitialized = false;
    int __nModeHeaderStyle = 0;
    std::vector<Row> __rows;
    std::vector<int> __selectedBuddyNos;
    std::vector<Qel::Base::String> __collapsedTitles;
    Qel::Ui::Controls::ListView* __pBuddyListView = nullptr;
    Qel::Ui::Controls::GroupedListView* __pSearchListView = nullptr;
    Qel::Ui::Controls::SearchBar* __pSearchBar = nullptr;
    Qel::Ui::Controls::Label* __pSelectionLabel = nullptr;
    Qel::Ui::Controls::Label* __pSelectionIcon = nullptr;
    Qel::Ui::Controls::Label* __pNoBuddyBackground = nullptr;
    Qel::Ui::Controls::Label* __pNoBuddyPicture = nullptr;
    Qel::Ui::Controls::Label* __pNoBuddyText = nullptr;
    Qel::Ui::Controls::ContextMenu* __pMenu = nullptr;
    Qel::Ui::Controls::Popup* __pWaitingPopup = nullptr;
    // Back ends the wait: the popup closes, the sync goes on behind it.
    PopupBackKey __waitingBack{[this] { WaitingPopupClose(); }};
    Qel::Ui::Controls::Popup* __pBlockPopup = nullptr;
    PopupCancelKey __blockNoKey;
    Qel::Ui::Controls::CheckButton* __pDeleteChats = nullptr;
    Qel::Ui::Controls::Popup* __pWarningPopup = nullptr;
    PopupCancelKey __warningOkKey;   // the back key answers OK
    BuddyBlocker* __pBlocker = nullptr;
    bool __bCloseAfterWarning = false;
    Qel::Ui::Controls::ListContextItem* __pContextItems[4] = {};
    // Loaded once per form: the default picture, the arrows, the dimmed
    // picture and the context-item icons (normal, pressed, dimmed).
    std::vector<Qel::Graphics::Bitmap*> __bitmaps;
    bool __bBitmapsLoaded = false;
};
