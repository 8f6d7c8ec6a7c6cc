/*
 * Declares one form that is at once the screen, the row provider of its own list and the listener
 * for actions, list events and device motion. The list asks the form for its rows, and their
 * number is the size of users_. Choices are held apart from the rows, as user ids in ticked_,
 * while a few flags keep state between one callback and the next. The public getters let other
 * code read this state; the two containers go out as const references.
 */
#pragma once
// Find friends: the users the service recommends from the address book or
// from the Facebook friends, each row ticked to send a friend request. The
// form drives the chain of requests (the friend requests already sent, the
// import of the source, the recommendation, the sending of new requests),
// each reported by the hub's user events; a shake starts it again.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Uix/IMotionEventListener.h"
#include "Qel/Uix/Motion.h"
#include "buddy/BuddyX.h"
#include "common/AmbrelLayout.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; } } }

class FormRequest : public Qel::Ui::Controls::Form,
                    public Qel::Ui::IActionEventListener,
                    public Qel::Ui::Controls::IListViewItemEventListener,
                    public Qel::Ui::Controls::IListViewItemProvider,
                    public Ambrel::IAmbrelLayout,
                    public Qel::Uix::IMotionEventListener {
public:
    static constexpr int kActionSendRequest = 24596, kActionCancel = 24594, kActionFacebook = 20486;
    static constexpr int kPhotoElement = 8193, kSourceElement = 8194, kNameElement = 8195, kRequestedElement = 8196,
                         kCancelRequestElement = 29697;

    FormRequest();
    // Must be defined where ArrayList is a complete type: here it is only forward declared, and
    // destroying frames_ through its unique_ptr needs the full class.
    ~FormRequest() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                           Qel::Ui::Controls::ListContextItemStatus status) override;
    // Reads users_ directly, so after users_ grows from 3 to 5 entries the next call answers 5.
    // The list has to be told of such a change, or its rows and the vector no longer match.
    int GetItemCount() override { return static_cast<int>(users_.size()); }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnDoubleTapDetected() override {}
    void OnShakeDetected(Qel::Uix::MotionState motionState) override;
    void OnSnapDetected(Qel::Uix::MotionSnapType) override {}
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    // Null until the control has been looked up, as the field starts at nullptr; the same holds
    // for GetMessageLabel.
    Qel::Ui::Controls::ListView* GetList() const { return list_; }
    Qel::Ui::Controls::Label* GetMessageLabel() const { return message_; }
    // Returns the live vector, not a copy. The form keeps ownership of the users, so a pointer or
    // iterator taken from it must not be kept across a change to the list of users.
    const std::vector<std::unique_ptr<BuddyX>>& GetUsers() const { return users_; }
    const std::vector<Qel::Base::String>& GetTickedIds() const { return ticked_; }
    // Rows ticked whose users were not requested yet.
    int GetTickedCount() const;
    bool IsAnimationShown() const { return animationShown_; }

private:
    bool IsChainRunning(bool withSending) const;
    bool IsTicked(const Qel::Base::String& userId) const;
    void Refresh();
    void Busy();
    void Idle();
    void SetButtons(bool send, bool others);
    void ShowStateMsg(const wchar_t* textId);
    void Redraw(bool onlyWhenEmpty);
    void PrepareAnimation();
    void ShowAnimation();
    void HideAnimation();
    void AfterSentRequests(bool success);
    void AfterRequestsSent();
    void AfterCancel();
    void ShowRecommendationFailure(const wchar_t* textId);
    void SendRequests();
    void ReportFacebookAdditions();
    void Log(const Qel::Base::String& text);

    Qel::Ui::Controls::ListView* list_ = nullptr;
    std::vector<std::unique_ptr<BuddyX>> users_;
    std::unique_ptr<Qel::Graphics::Bitmap> defaultPhoto_, phoneIcon_, facebookIcon_;
    Qel::Ui::Controls::Animation* animation_ = nullptr;
    std::unique_ptr<Qel::Base::Collection::ArrayList> frames_;
    bool animationShown_ = false;
    Qel::Ui::Controls::Label* message_ = nullptr;
    Qel::Base::String userIdToCancel_;
    bool requestsJustSent_ = false;
    bool cancelJustDone_ = false;
    bool waitingForAnswer_ = false;   // a chain runs toward recommendations
    // User ids rather than row indexes, so a tick stays with its user when users_ is refilled in
    // another order.
    std::vector<Qel::Base::String> ticked_;
    // Declared after users_ and ticked_, so it is destroyed before them: members go in reverse
    // order of declaration.
    std::unique_ptr<Qel::Uix::Motion> motion_;
    // The swipe menu of already-requested rows in debug mode.
    std::unique_ptr<Qel::Ui::Controls::ListContextItem> cancelMenu_;
};
