#pragma once
// Picks messages of one chat and deletes them: the chat's history in the
// room's bubble style on its background, a check mark on every message
// row (date separators and bar lines cannot be picked), a select-all row
// first, a strip counting the choice, and Delete (which also stops a
// running transfer of a deleted medium) and Cancel.

#include "ChatBase.h"
#include "Qel/Ui/Controls/ListView.h"

class ArrayListBean;
class ChatDBAdapter;
class ChatMessageInfoBean;
class ChatRoomInfo;
class FileManager;
namespace Qel { namespace Ui { namespace Controls { class CustomItem; class Label; } } }

class ChattingViewDelete : public ChatBase,
                           public Qel::Ui::Controls::IListViewItemProvider,
                           public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr long EVENT_RENUMBERED = 7561;
    static constexpr int ELEMENT_BUBBLE = 7512, ELEMENT_SELECT_ALL = 7513, ELEMENT_BAR_TEXT = 7514,
                         ELEMENT_TEXT = 7515, ELEMENT_PROFILE = 7511, ELEMENT_TIME = 7519, ELEMENT_ROW = 7530,
                         ELEMENT_NAME = 7531;
    static constexpr int STRIP_HEIGHT = 38, TYPE_BAR = 12, TYPE_DATE = 13;

    ChattingViewDelete();
    ~ChattingViewDelete() override;

    // The chat and copies of its message beans (messages stays the caller's).
    result Init(int chatNo, ArrayListBean* messages);
    void GetFileManagerInstance(FileManager* fileManager) { __pFileManager = fileManager; }
    void GetPreFormOrientationStatus(const Qel::Ui::OrientationStatus& status) { __orientation = status; }

    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    // 7561: a message of the list got its server number (position, old, new).
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    Qel::Ui::Controls::Label* GetStrip() const { return __pStrip; }
    int GetSelected() const { return __nSelected; }
    int GetSelectable() const { return __nSelectable; }
    ArrayListBean* GetMessages() const { return __pMessages; }

private:
    void ApplyBackground();
    void Place();
    void UpdateSelectedLabel();
    result DeleteOneMessage(int row);
    // The summary from the newest message left, empty when none is left.
    void RefreshLastMessage();
    ChatMessageInfoBean* MessageAt(int row) const;
    static bool Selectable(const ChatMessageInfoBean& message);
    Qel::Ui::Controls::ListItemBase* CreateIndicatorRow(const ChatMessageInfoBean& message, int width);
    Qel::Ui::Controls::ListItemBase* CreateMessageRow(const ChatMessageInfoBean& message, int width);

    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Ui::Controls::Label* __pStrip = nullptr;
    Qel::Ui::Controls::Label* __pBackground = nullptr;
    ArrayListBean* __pMessages = nullptr;
    ChatRoomInfo* __pChat = nullptr;
    int __nSelected = 0;
    int __nSelectable = 0;
    bool __bTerminated = false;
    FileManager* __pFileManager = nullptr;
    ChatDBAdapter* __pAdapter = nullptr;
    Qel::Ui::OrientationStatus __orientation = Qel::Ui::ORIENTATION_STATUS_PORTRAIT;
};
