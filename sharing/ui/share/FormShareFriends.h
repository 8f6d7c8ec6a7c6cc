#pragma once
// The share chooser: the user's friends who use the service, each row with
// a check mark; Share sends the chosen contents (put here by the viewer
// before it opens the chooser) to the checked friends and reports how it
// went, then the chooser goes back to the viewer.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "buddy/BuddyManager.h"
#include "common/AmbrelLayout.h"

class FormShareFriends : public Qel::Ui::Controls::Form,
                         public Qel::Ui::IActionEventListener,
                         public Qel::Ui::Controls::IListViewItemEventListener,
                         public Qel::Ui::Controls::IListViewItemProvider,
                         public Ambrel::IAmbrelLayout {
public:
    static constexpr int kActionShare = 24832;
    static constexpr int kActionCancel = 24594;
    static constexpr long kRequestShare = 9950, kProgressingShare = 9951, kFailureShare = 9952, kSuccessShare = 9953;

    // The content ids to share, sorted and without duplicates, and the
    // user ids of the friends checked at the last Share.
    static std::vector<Qel::Base::String> selectedcontents;
    static std::vector<Qel::Base::String> selectedbuddies;
    static void ClearSelectedContents() { selectedcontents.clear(); }
    static void AddSelectedContents(const Qel::Base::String& contentId);

    FormShareFriends();
    ~FormShareFriends() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override { return E_SUCCESS; }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    int GetItemCount() override { return static_cast<int>(friends_.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    void ShowStateMsg(bool show, Qel::Base::String message, const Qel::Graphics::Color& colour);
    int GetCheckedBuddyCount() const;
    Qel::Ui::Controls::ListView* GetListView() const { return list_; }

private:
    void LoadBuddyDatas();
    void UpdateFooter();
    void Share();
    // Rows and both buttons on or off while a share runs.
    void SetBusy(bool busy);
    void Finish(const wchar_t* textId);

    Qel::Ui::Controls::ListView* list_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> defaultPicture_;
    Qel::Ui::Controls::Label* stateLabel_ = nullptr;
    std::vector<std::unique_ptr<RequestData_t>> friends_;
};
