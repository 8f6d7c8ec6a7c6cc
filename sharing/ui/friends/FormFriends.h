#pragma once
// The friends tab: the user's friends who use the service, grouped by
// initial letter (new friends first), with buttons to the find-friends
// screen and the inbox (a tap on them while the list loads takes effect
// once it has loaded), a swipe menu that deletes a friend, and a shake
// that reloads everything from the service.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Uix/IMotionEventListener.h"
#include "Qel/Uix/Motion.h"
#include "buddy/BuddyManager.h"
#include "common/AmbrelLayout.h"

// The message over an empty list that the friends, inbox and find-friends
// screens show: hidden while the list has entries or the text is empty.
void ShowListStateMessage(Qel::Ui::Controls::Label* label, bool listHasEntries, bool show, Qel::Base::String text,
                          const Qel::Graphics::Color& colour);

class FormFriends : public Qel::Ui::Controls::Form,
                    public Qel::Ui::IActionEventListener,
                    public Ambrel::IAmbrelLayout,
                    public Qel::Ui::Controls::IGroupedListViewItemEventListener,
                    public Qel::Ui::Controls::IGroupedListViewItemProvider,
                    public Qel::Ui::Controls::IScrollEventListener,
                    public Qel::Ui::Controls::IFastScrollListener,
                    public Qel::Uix::IMotionEventListener {
public:
    static constexpr int kActionFindFriends = 20484, kActionInbox = 20485;
    static constexpr int kDeleteElement = 29697;

    FormFriends();
    ~FormFriends() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView& listView, int groupIndex,
                                                  int itemIndex, int elementId,
                                                  Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                           Qel::Ui::Controls::ListItemStatus) override {}
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                    Qel::Ui::Controls::SweepDirection) override {}
    int GetGroupCount() override { return static_cast<int>(groups_.size()); }
    int GetItemCount(int groupIndex) override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent) override {}
    void OnFastScrollIndexSelected(Qel::Ui::Control&, Qel::Base::String&) override {}
    void OnDoubleTapDetected() override {}
    void OnShakeDetected(Qel::Uix::MotionState motionState) override;
    void OnSnapDetected(Qel::Uix::MotionSnapType) override {}

    void ShowStateMsg(bool show, const Qel::Base::String& text, const Qel::Graphics::Color& colour);
    Qel::Ui::Controls::GroupedListView* GetList() const { return list_; }
    Qel::Ui::Controls::Label* GetMessageLabel() const { return message_; }
    const Qel::Base::String& GetGroupTitle(int group) const { return groups_[group].title; }

private:
    struct Group {
        Qel::Base::String title;
        std::vector<std::unique_ptr<FriendData_t>> friends;
    };
    void LoadGroups();
    void Refresh();
    void Busy();
    // The find-friends or inbox button's switch.
    void OpenFromHeader(int actionId);
    void UpdateInboxIcon();
    void UpdateBadges();
    BuddyManager* Buddies() const;

    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> defaultPhoto_;
    std::vector<Group> groups_;
    std::unique_ptr<Qel::Ui::Controls::ListContextItem> contextItem_;
    std::unique_ptr<Qel::Uix::Motion> motion_;
    Qel::Ui::Controls::Label* message_ = nullptr;
    // While the list loads or a friend is deleted, a tap on a header button
    // waits here and is carried out once the list has been refreshed.
    bool busy_ = false;
    int pendingAction_ = 0;
};
