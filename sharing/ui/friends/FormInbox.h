#pragma once
// The inbox: the friend requests the user has received, each with a tick;
// Accept or Decline answers the ticked ones (and tells the requesters'
// devices), a shake reloads them.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Social/Services/Buddy.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Uix/IMotionEventListener.h"
#include "Qel/Uix/Motion.h"
#include "common/AmbrelLayout.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }

class FormInbox : public Qel::Ui::Controls::Form,
                  public Qel::Ui::IActionEventListener,
                  public Qel::Ui::Controls::IListViewItemEventListener,
                  public Qel::Ui::Controls::IListViewItemProvider,
                  public Ambrel::IAmbrelLayout,
                  public Qel::Uix::IMotionEventListener {
public:
    static constexpr int kActionAccept = 24598, kActionDecline = 24599;

    FormInbox();
    ~FormInbox() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    int GetItemCount() override { return static_cast<int>(requests_.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnDoubleTapDetected() override {}
    void OnShakeDetected(Qel::Uix::MotionState motionState) override;
    void OnSnapDetected(Qel::Uix::MotionSnapType) override {}
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    Qel::Ui::Controls::ListView* GetList() const { return list_; }
    Qel::Ui::Controls::Label* GetMessageLabel() const { return message_; }
    const std::vector<Qel::Base::String>& GetTickedIds() const { return ticked_; }

private:
    void Refresh();
    void Busy();
    void Reply();
    void SetButtons(bool enabled);
    void ShowStateMsg(const wchar_t* textId);
    void PrepareAnimation();
    void StopAnimation();
    bool IsTicked(const Qel::Base::String& id) const;

    std::vector<Qel::Social::Services::ReceivedBuddyRequest> requests_;
    Qel::Ui::Controls::Animation* animation_ = nullptr;
    std::unique_ptr<Qel::Base::Collection::ArrayList> frames_;
    Qel::Ui::Controls::Label* message_ = nullptr;
    std::vector<Qel::Base::String> ticked_;
    std::unique_ptr<Qel::Uix::Motion> motion_;
    Qel::Ui::Controls::ListView* list_ = nullptr;
};
