#pragma once
// Picks, among the participants of a chat, the buddies to block (form type
// 7311): a select-all row, one checked row per buddy with its picture and
// name, and a strip counting the choice. Block hands the choice to the
// blocking object; its answer closes the form and reports user event 7331
// (blocked, delete history) to the caller form.

#include "ChatBase.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/ListView.h"

class ArrayListBean;
class ChatBlockBuddy;
namespace Qel { namespace Ui { namespace Controls { class Label; } } }

// One row of the buddy selection.
class SelectedBuddyInfoBean : public Qel::Base::Object {
public:
    int buddyNo = 0;
    Qel::Base::String profileImageName;
    Qel::Base::String name;
};

class ChatSelectBuddy : public ChatBase,
                        public Qel::Ui::Controls::IListViewItemProvider,
                        public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int FORM_BLOCK = 7311;
    static constexpr long EVENT_SELECTED = 7331;
    static constexpr int ELEMENT_PICTURE = 7301, ELEMENT_NAME = 7302, ELEMENT_SELECT_ALL = 7304;
    static constexpr int ROW_HEIGHT = 72, STRIP_HEIGHT = 38;

    explicit ChatSelectBuddy(void* callerForm);
    ~ChatSelectBuddy() override;

    // Before the push: the form type and the rows from the buddies (the
    // caller keeps them); other elements than buddy beans are skipped.
    void SetFormType(int formType, ArrayListBean* buddies);
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    int GetItemCount() override { return __nRowCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // Posts 7331 to the caller with 1 or 0 for each value (1 only for 1).
    void EndSelectBuddy(int blocked, int second);

    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    Qel::Ui::Controls::Label* GetLabel() const { return __pLabel; }
    const Qel::Base::String& GetPicked() const { return __picked; }
    int GetCheckedCount() const { return __nChecked; }
    ChatBlockBuddy* GetBlockBuddy() const { return __pBlock; }

private:
    void InitSelectedBuddyFrom(int formType);
    void SetLayOut();
    void UpdateSelectedLabel();
    Qel::Ui::Controls::ListItemBase* SetBuddyViewItem(const Qel::Base::String& profileImageName,
                                                      const Qel::Base::String& name, int width);

    Qel::Ui::Control* __pCaller;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Base::Collection::ArrayList* __pRows = nullptr;
    Qel::Ui::Controls::Label* __pLabel = nullptr;
    ChatBlockBuddy* __pBlock = nullptr;
    Qel::Base::String __picked;
    int __nRowCount = 0;
    int __nChecked = 0;
    int __nFormType = 0;
    bool __bTerminated = false;
};
