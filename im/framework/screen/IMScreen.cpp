/*
 * Common behaviour of the client's screens: entering through a state transition, following models,
 * answering view events and passing control events on. A transition stores its data, subscribes to
 * the models, builds the screen the first time or updates it later, and adds it to the frame. A
 * view event that the derived screen's handleEvent leaves unhandled gets a default popup or
 * follow-up step here. Control events go to controller_, which onStateTransition sets; until then
 * nothing is forwarded and list queries get null, false or 0. Popups sit in numbered slots, and
 * the screen deletes those left open.
 */
#include "screen/IMScreen.h"

#include <algorithm>

#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "mvc/IMController.h"
#include "mvc/IMModel.h"
#include "navigation/ImEvents.h"
#include "seam/RequestController.h"
#include "store/Contact.h"

using Qel::Base::String;

// One flag for all screens: while it is true, onForeground does not bring a notice up again on any
// of them.
bool IMScreen::isPopUpInitialised = false;

IMScreen::IMScreen() = default;

IMScreen::~IMScreen()
{
    // Comes first, so that no model can notify a screen whose popups are already being deleted.
    IMModel::unsubscribeFromAll(this);
    // Popups still open when the screen goes (the client ends) are the screen's.
    for (Qel::Ui::Controls::Popup*& popup : popups_) {
        delete popup;
        popup = nullptr;
    }
}

namespace {
// The events whose data is a contact that the receiving screen takes.
bool CarriesContact(EVENT_T event)
{
    // Event numbers can differ between builds, so the number is translated to its ImEvent meaning
    // before it is compared.
    EVENT_T meaning = ImBuild().fromBuild(event);
    return meaning == ImEvent::ToChat || meaning == ImEvent::PushChat || meaning == ImEvent::NonBuddyChat ||
           meaning == ImEvent::ToContactInfo;
}
}  // namespace

Contact* IMScreen::GetTransitionContact() const
{
    // Gives the contact only while it is also the latest transition data. If the screen was
    // entered with a contact and later with other data, ownedContact_ still holds the old contact
    // but the result is null. The screen keeps ownership, so the caller must not delete it.
    return ownedContact_ && transitionData_ == ownedContact_.get() ? ownedContact_.get() : nullptr;
}

void IMView::show()
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    // A screen that already has a parent is in the frame, so coming back to it does not add it
    // twice.
    if (frame != nullptr && GetParent() == nullptr) frame->AddControl(*this);
}

bool IMScreen::onStateTransition(EVENT_T event, void* data)
{
    lastEvent_ = event;
    // An event without data leaves the earlier data in place, so a screen returned to still has
    // what it was opened with.
    if (data != nullptr) {
        transitionData_ = data;
        // The screen takes ownership here and frees the contact it held before. The sender must
        // therefore pass a heap-allocated Contact, a new one for each such event, and must not
        // delete it. Data of other events is only pointed to and stays the sender's.
        if (CarriesContact(event)) ownedContact_.reset(static_cast<Contact*>(data));
    }
    // The models are named first, because subscribeToModels goes through the list that
    // thisViewDependsOnModel fills. Both run before the screen is built or updated, so a change
    // made meanwhile is already reported to it.
    setModelDependency();
    subscribeToModels();
    if (!initialised_) {
        // Set before Initialize, so that events from controls created there already find a
        // controller to go to.
        controller_ = getController();
        initialised_ = Initialize();
        // A failed build leaves the screen out of the frame and initialised_ false, so the next
        // transition tries to build it again.
        if (!initialised_) return false;
    } else {
        updateScreen();
    }
    show();
    return true;
}

void IMScreen::SetCurrentAndShow()
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    // Works only after show() has added the screen to the frame; before that the call does
    // nothing.
    if (frame == nullptr || GetParent() == nullptr) return;
    frame->SetCurrentForm(*this);
    // Showing paints the whole screen; a Draw before it painted it twice.
    Show();
}

bool IMScreen::thisViewDependsOnModel(IMModel* model)
{
    // A model that does not exist is refused here, which lets the subscribe and unsubscribe loops
    // use each pointer unchecked.
    if (model == nullptr) return false;
    models_.push_back(model);
    return true;
}

bool IMScreen::subscribeToModels()
{
    for (IMModel* model : models_) model->subscribe(this);
    return true;
}

bool IMScreen::unsubscribeToModels()
{
    for (IMModel* model : models_) model->unsubscribe(this);
    return true;
}

// Only forgets the models; it does not unsubscribe from them. Call unsubscribeToModels first, as
// it needs this list to find them.
void IMScreen::cleanModelList() { models_.clear(); }

void IMScreen::AddOrientationListener()
{
    // The screen turns with the device and lays itself out anew.
    SetOrientation(Qel::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
    AddOrientationEventListener(*this);
}

void IMScreen::AddOptionKeyListener() { AddSoftkeyActionListener(Qel::Ui::Controls::SOFTKEY_0, *this); }

void IMScreen::AddSoftKeyListener(Qel::Ui::Controls::Softkey softkey) { AddSoftkeyActionListener(softkey, *this); }

// ---- View events ----

namespace {
// The failures of a change the user asked for.
bool IsChangeFailure(EVENT_T meaning)
{
    switch (meaning) {
    case ImEvent::AddToIgnoreFailed:
    case ImEvent::RemoveFromIgnoreFailed:
    case ImEvent::OwnPresenceFailed:
    case ImEvent::DeleteContactFailed:
    case ImEvent::AddToGroupFailed: return true;
    default: return false;
    }
}
}  // namespace

// Goes through three stages: steps done for every screen, then the derived screen's handleEvent,
// then the defaults in the switch. A change failure that carries a text ends after the first
// stage. For example, DeleteContactFailed with a text shows that text at once; without one it goes
// to handleEvent, and if that returns false the IDS_DELETE_FAILED text is shown.
void IMScreen::handleViewEvent(EVENT_T event, int code, const String* text, const String* subject)
{
    EVENT_T meaning = ImBuild().fromBuild(event);
    // A box this event opens tells the change with those the open one tells.
    struct Handling {
        IMScreen& screen;
        Handling(IMScreen& s, bool change, const String* subject) : screen(s)
        {
            // Valid only while this event is handled, so a box opened in the meantime can be
            // linked to the change and its subject.
            screen.handlingChange_ = change;
            screen.changeSubject_ = subject != nullptr ? *subject : String();
        }
        // The destructor clears the flag on each way out, including the early returns below.
        ~Handling() { screen.handlingChange_ = false; }
    } handling(*this, IsChangeFailure(meaning), subject);
    // The sign-out's wait goes wherever the sign-out was started: a screen
    // that handles the event itself leads on, but the wait is the screen's.
    if (meaning == ImEvent::SignedOut) RemovePopup(3);
    // Null and empty count alike as no text.
    bool hasText = text != nullptr && !text->IsEmpty();
    // Both outcomes end the wait for the own presence change, and this happens before any box
    // about a failure opens.
    if (meaning == ImEvent::OwnPresenceChanged || meaning == ImEvent::OwnPresenceFailed) ownPresenceEnded();
    // A change the service may have made, or that never reached it, is told
    // in the words the event carries, whichever screen is up; a refusal in
    // the screen's own.
    if (hasText && IsChangeFailure(meaning)) {
        InitializeAndShowPopup(0, *text);
        return;
    }
    // Held only around the derived screen's handler and released before the defaults, which open
    // popups and can raise a further event.
    IMManager::acquireNotificationLock();
    // The handler gets the build's own number, not the meaning, so it has to translate it itself
    // where it compares with ImEvent.
    bool handled = handleEvent(event);
    IMManager::releaseNotificationLock();
    if (handled) return;

    auto resource = [](const char* id) { return IMManager::GetStringFromResource(String(id)); };
    // Slot 2 takes the notices that the session has ended, which onForeground can bring up again.
    // Slot 1 takes the buddy question and slot 0 the plain failures, so these kinds do not share a
    // slot.
    switch (meaning) {
    case ImEvent::ConnectionLost: InitializeAndShowPopup(2, resource("IDS_CONNECTION_LOST")); break;
    case ImEvent::ServerSignedOut: InitializeAndShowPopup(2, resource("IDS_SERVER_INITIATED_SIGNOUT")); break;
    case ImEvent::SignInFailed: InitializeAndShowPopup(0, hasText ? *text : resource("IDS_SIGN_IN_ERROR")); break;
    case ImEvent::BuddyRequest:
        // The text is the id of the person asking. It is kept in pendingBuddyId_ and also put into
        // the question; without it there is nobody to ask about, so no box opens.
        if (text == nullptr) break;
        pendingBuddyId_ = *text;
        InitializeAndShowPopup(1, IMManager::GetFormatString(resource("IDS_IM_POP_ALLOW_PS_TO_ADD_YOU_AS_BUDDY_Q"), *text));
        break;
    case ImEvent::AddToIgnoreFailed:
        // Some builds put the invalid address text in front. The two resources are joined by ". ",
        // so the first should not end with a full stop of its own.
        InitializeAndShowPopup(0, ImBuild().blockFailedNamesAddress
                                      ? resource("IDS_INVALID_EMAIL_ID") + String(". ") + resource("IDS_BLOCK_FAILED")
                                      : resource("IDS_BLOCK_FAILED"));
        break;
    case ImEvent::OwnPresenceFailed: InitializeAndShowPopup(0, resource("IDS_SELF_PRESENCE_UPDATE_FAILED")); break;
    case ImEvent::DeleteContactFailed: InitializeAndShowPopup(0, resource("IDS_DELETE_FAILED")); break;
    case ImEvent::RemoveFromIgnoreFailed: InitializeAndShowPopup(0, resource("IDS_UNBLOCK_FAILED")); break;
    case ImEvent::DenyFailed:
        // There is no resource text to fall back on, so without a text the failure is not shown.
        if (text != nullptr) InitializeAndShowPopup(0, *text);
        break;
    case ImEvent::ServiceError: InitializeAndShowPopup(0, resource("IDS_IM_POP_SERVER_ERR")); break;
    case ImEvent::AddToGroupFailed: InitializeAndShowPopup(0, resource("IDS_ADD_FAILED")); break;
    case ImEvent::SignedInFirst:
        IMManager::RefreshLists(false);
        break;
    case ImEvent::SignedOut:
        // Sent as a new event in the build's own numbering, the reverse of the fromBuild call
        // above.
        IMManager::notifyEvent(BuildEvent(ImEvent::BackToLogin));
        break;
    default: break;
    }
}

void IMScreen::onForeground()
{
    Qel::Ui::Controls::Popup* notice = Slot(2);
    // Setting the flag afterwards makes this happen once: a second return to the foreground finds
    // it true and leaves the notice alone.
    if (notice != nullptr && !isPopUpInitialised) {
        notice->SetShowState(true);
        notice->Show();
        isPopUpInitialised = true;
    }
}

// ---- Forwarders ----

void IMScreen::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (controller_ == nullptr) return;
    // Actions common to the screens are tried first; only what processActionGeneric does not take
    // reaches the controller's own processAction.
    if (!controller_->processActionGeneric(source, actionId, this)) controller_->processAction(source, actionId, this);
}

void IMScreen::OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status)
{
    if (controller_) controller_->processOrientation(source, status, this);
    // Done after the controller has dealt with the new orientation, and also when there is no
    // controller.
    RebuildShownPopups();
}

// Like the forwarders after it, this passes the screen itself as the last argument, so the
// controller knows which screen the event belongs to.
void IMScreen::OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                              const Qel::Ui::TouchEventInfo& info)
{
    if (controller_) controller_->processTouchPressed(source, point, info, this);
}

void IMScreen::OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                               const Qel::Ui::TouchEventInfo& info)
{
    if (controller_) controller_->processTouchReleased(source, point, info, this);
}

void IMScreen::OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status)
{
    if (controller_) controller_->processItemStateChanged(source, index, itemId, status, this);
}

// The overloads differ only in their number of indexes: this one adds the element inside the item,
// the next one also the group. Several int arguments stand side by side, so a swapped order would
// compile unnoticed.
void IMScreen::OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int elementId,
                                  Qel::Ui::ItemStatus status)
{
    if (controller_) controller_->processItemStateChanged(source, index, itemId, elementId, status, this);
}

void IMScreen::OnItemStateChanged(const Qel::Ui::Control& source, int groupIndex, int itemIndex, int itemId,
                                  int elementId, Qel::Ui::ItemStatus status)
{
    if (controller_) controller_->processItemStateChanged(source, groupIndex, itemIndex, itemId, elementId, status, this);
}

void IMScreen::OnListPropertyRequested(const Qel::Ui::Control& source)
{
    if (controller_) controller_->processListPropertyRequested(source, this);
}

void IMScreen::OnLoadToTopRequested(const Qel::Ui::Control& source, int groupIndex, int itemIndex, int count)
{
    if (controller_) controller_->processLoadToTopRequested(source, groupIndex, itemIndex, count, this);
}

void IMScreen::OnLoadToBottomRequested(const Qel::Ui::Control& source, int groupIndex, int itemIndex, int count)
{
    if (controller_) controller_->processLoadToBottomRequested(source, groupIndex, itemIndex, count, this);
}

void IMScreen::OnUnloadItemRequested(const Qel::Ui::Control& source, int groupIndex, int itemIndex)
{
    if (controller_) controller_->processUnloadItemRequested(source, groupIndex, itemIndex, this);
}

// The flat list's load requests have handlers with names of their own, processLoadItemTop and
// processLoadItemBottom, while the grouped list's go to processLoadToTopRequested and
// processLoadToBottomRequested.
void IMScreen::OnLoadToTopRequested(const Qel::Ui::Control& source, int index, int count)
{
    if (controller_) controller_->processLoadItemTop(source, index, count, this);
}

void IMScreen::OnLoadToBottomRequested(const Qel::Ui::Control& source, int index, int count)
{
    if (controller_) controller_->processLoadItemBottom(source, index, count, this);
}

// Unloading shares one handler name with the grouped list; the missing group index selects the
// overload.
void IMScreen::OnUnloadItemRequested(const Qel::Ui::Control& source, int itemIndex)
{
    if (controller_) controller_->processUnloadItemRequested(source, itemIndex, this);
}

void IMScreen::OnTimerExpired(Qel::Base::Runtime::Timer& timer)
{
    if (controller_) controller_->processTimerExpired(timer, this);
}

void IMScreen::OnOverlayControlCreated(const Qel::Ui::Control& source)
{
    if (controller_) controller_->processOverlayControlCreated(source, this);
}

void IMScreen::OnOverlayControlOpened(const Qel::Ui::Control& source)
{
    if (controller_) controller_->processOverlayControlOpened(source, this);
}

void IMScreen::OnOverlayControlClosed(const Qel::Ui::Control& source)
{
    if (controller_) controller_->processOverlayControlClosed(source, this);
}

void IMScreen::OnOtherControlSelected(const Qel::Ui::Control& source)
{
    if (controller_) controller_->processOtherControlSelected(source, this);
}

void IMScreen::OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                                 Qel::Ui::Controls::ListContextItemStatus status)
{
    if (controller_) controller_->processListViewContextItemStateChanged(list, index, elementId, status, this);
}

void IMScreen::OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                          Qel::Ui::Controls::ListItemStatus status)
{
    if (controller_) controller_->processListViewItemStateChanged(list, index, elementId, status, this);
}

void IMScreen::OnListViewItemSwept(Qel::Ui::Controls::ListView& list, int index,
                                   Qel::Ui::Controls::SweepDirection direction)
{
    if (controller_) controller_->processListViewItemSwept(list, index, direction, this);
}

void IMScreen::OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex,
                                                        int itemIndex, int elementId,
                                                        Qel::Ui::Controls::ListContextItemStatus status)
{
    if (controller_)
        controller_->processGroupedListViewContextItemStateChanged(list, groupIndex, itemIndex, elementId, status, this);
}

void IMScreen::OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex,
                                                 int itemIndex, int elementId, Qel::Ui::Controls::ListItemStatus status)
{
    if (controller_)
        controller_->processGroupedListViewItemStateChanged(list, groupIndex, itemIndex, elementId, status, this);
}

void IMScreen::OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                          Qel::Ui::Controls::SweepDirection direction)
{
    if (controller_) controller_->processGroupedListViewItemSwept(list, groupIndex, itemIndex, direction, this);
}

Qel::Ui::Controls::ListItemBase* IMScreen::CreateItem(int index, int itemWidth)
{
    // Null without a controller agrees with GetItemCount, which then gives 0, so a list that asks
    // for the count first has no item to create.
    return controller_ ? controller_->processCreateItem(index, itemWidth, this) : nullptr;
}

bool IMScreen::DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth)
{
    // False without a controller, as nothing has been done with the item here.
    return controller_ ? controller_->processDeleteItem(index, item, itemWidth, this) : false;
}

int IMScreen::GetItemCount() { return controller_ ? controller_->processGetItemCount(this) : 0; }

Qel::Ui::Controls::GroupItem* IMScreen::CreateGroupItem(int groupIndex, int itemWidth)
{
    return controller_ ? controller_->processCreateGroupItem(groupIndex, itemWidth, this) : nullptr;
}

Qel::Ui::Controls::ListItemBase* IMScreen::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    // Three numbers mean a grouped list and two a flat one, so an item index is counted within its
    // group here.
    return controller_ ? controller_->processCreateItem(groupIndex, itemIndex, itemWidth, this) : nullptr;
}

bool IMScreen::DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth)
{
    return controller_ ? controller_->processDeleteGroupItem(groupIndex, item, itemWidth, this) : false;
}

bool IMScreen::DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth)
{
    return controller_ ? controller_->processDeleteItem(groupIndex, itemIndex, item, itemWidth, this) : false;
}

int IMScreen::GetGroupCount() { return controller_ ? controller_->processGetGroupCount(this) : 0; }

int IMScreen::GetItemCount(int groupIndex)
{
    // Counts the items of one group; GetGroupCount gives the number of groups.
    return controller_ ? controller_->processGetItemCount(groupIndex, this) : 0;
}

void IMScreen::OnFastScrollIndexSelected(Qel::Ui::Control& source, String& index)
{
    if (controller_) controller_->processFastScrollIndexSelected(source, index, this);
}

void IMScreen::OnSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode)
{
    if (controller_) controller_->processSearchBarModeChanged(source, mode, this);
}

void IMScreen::OnKeypadWillOpen(Qel::Ui::Control& source)
{
    if (controller_) controller_->processKeypadWillOpen(source, this);
}

void IMScreen::OnKeypadOpened(Qel::Ui::Control& source)
{
    if (controller_) controller_->processKeypadOpened(source, this);
}

void IMScreen::OnKeypadClosed(Qel::Ui::Control& source)
{
    if (controller_) controller_->processKeypadClosed(source, this);
}

void IMScreen::OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action)
{
    if (controller_) controller_->processKeypadActionPerformed(source, action, this);
}

void IMScreen::OnAnimationStopped(const Qel::Ui::Control& source)
{
    if (controller_) controller_->processAnimationStopped(source, this);
}

void IMScreen::OnFormBackRequested(Qel::Ui::Controls::Form& source)
{
    if (controller_) controller_->processFormBackRequested(source, this);
}

void IMScreen::OnPlayerOpened(result r)
{
    // The result is passed on unchecked, so the controller has to test it for failure before it
    // uses the player. The same holds for OnPlayerSeekCompleted.
    if (controller_) controller_->ProcessPlayerOpened(r, this);
}

void IMScreen::OnPlayerEndOfClip()
{
    if (controller_) controller_->ProcessPlayerEndOfClip(this);
}

void IMScreen::OnPlayerBuffering(int percent)
{
    if (controller_) controller_->ProcessPlayerBuffering(percent, this);
}

void IMScreen::OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason reason)
{
    if (controller_) controller_->ProcessPlayerErrorOccurred(reason, this);
}

void IMScreen::OnPlayerInterrupted()
{
    if (controller_) controller_->ProcessPlayerInterrupted(this);
}

void IMScreen::OnPlayerReleased()
{
    if (controller_) controller_->ProcessPlayerReleased(this);
}

void IMScreen::OnPlayerSeekCompleted(result r)
{
    if (controller_) controller_->ProcessPlayerSeekCompleted(r, this);
}

void IMScreen::OnLinkClicked(const Qel::Ui::Control& source, const String& text, Qel::Ui::LinkType type,
                             const String& link)
{
    // The controller's handler takes a control it may change, while the listener interface gives a
    // const one, hence the cast.
    if (controller_) controller_->processOnLinkClicked(const_cast<Qel::Ui::Control&>(source), text, type, link, this);
}

void IMScreen::OnTextValueChanged(const Qel::Ui::Control& source)
{
    // Unlike the handlers above, the controller's text handlers keep the listener's own names and
    // just add the screen.
    if (controller_) controller_->OnTextValueChanged(source, this);
}

void IMScreen::OnTextValueChangeCanceled(const Qel::Ui::Control& source)
{
    if (controller_) controller_->OnTextValueChangeCanceled(source, this);
}
