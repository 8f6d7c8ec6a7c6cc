/*
 * Gives control, list, keypad and player events virtual handlers, so that a controller overrides
 * those its screen needs and inherits a default that does nothing for the rest. The view comes in
 * as the last argument of every handler and the class has no data members, so state has to live in
 * the view, the models or the derived controller. The shared popup handling and the leaving step
 * are not virtual and run only when called.
 */
#pragma once
// Base of the screens' controllers: each screen forwards its controls'
// events here with itself as the view. Everything but the action and
// orientation handlers does nothing unless a controller overrides it.

#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Media/PlayerTypes.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Control.h"
#include "Qel/Ui/TouchEventInfo.h"
#include "Qel/Ui/UiTypes.h"

// A forward declaration is enough because the handlers only pass the pointer on; a source file
// that calls into the view includes its header itself.
class IMView;

// Several handlers are overloads told apart by their argument count. A derived class that
// overrides one overload hides the others of that name for calls made through the derived type,
// while calls through an IMController pointer or reference still find them all.
class IMController {
public:
    // Virtual, so that deleting a controller through a base pointer also runs the derived
    // destructor.
    virtual ~IMController() = default;

    // Pure, so a controller that leaves this or processOrientation out cannot be instantiated.
    // Nothing in this class routes ids to processActionGeneric; an override that wants the shared
    // popups handled calls it and can stop when it returns true.
    virtual void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) = 0;
    virtual void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status,
                                    IMView* view) = 0;

    virtual void processTouchPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                     const Qel::Ui::TouchEventInfo&, IMView*) {}
    virtual void processTouchReleased(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                                      const Qel::Ui::TouchEventInfo&, IMView*) {}
    // The three overloads carry two, three and four integers before the status. Overriding one
    // leaves the other two empty, so a controller must pick the form its control's event arrives
    // in.
    virtual void processItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus, IMView*) {}
    virtual void processItemStateChanged(const Qel::Ui::Control&, int, int, int, Qel::Ui::ItemStatus, IMView*) {}
    virtual void processItemStateChanged(const Qel::Ui::Control&, int, int, int, int, Qel::Ui::ItemStatus,
                                         IMView*) {}
    virtual void processListPropertyRequested(const Qel::Ui::Control&, IMView*) {}
    virtual void processLoadToTopRequested(const Qel::Ui::Control&, int, int, int, IMView*) {}
    virtual void processLoadToBottomRequested(const Qel::Ui::Control&, int, int, int, IMView*) {}
    virtual void processUnloadItemRequested(const Qel::Ui::Control&, int, int, IMView*) {}
    virtual void processLoadItemTop(const Qel::Ui::Control&, int, int, IMView*) {}
    virtual void processLoadItemBottom(const Qel::Ui::Control&, int, int, IMView*) {}
    // Takes one index where the overload above takes two; the two are separate handlers and
    // neither calls the other.
    virtual void processUnloadItemRequested(const Qel::Ui::Control&, int, IMView*) {}
    virtual void processTimerExpired(Qel::Base::Runtime::Timer&, IMView*) {}
    // A controller that reports groups or items through the count handlers has to override the
    // matching create handlers as well, since these defaults hand back null.
    virtual Qel::Ui::Controls::GroupItem* processCreateGroupItem(int, int, IMView*) { return nullptr; }
    virtual Qel::Ui::Controls::ListItemBase* processCreateItem(int, int, int, IMView*) { return nullptr; }
    // The default neither uses nor frees the item it is given, and its false return tells the
    // caller that nothing was done here.
    virtual bool processDeleteGroupItem(int, Qel::Ui::Controls::GroupItem*, int, IMView*) { return false; }
    virtual bool processDeleteItem(int, int, Qel::Ui::Controls::ListItemBase*, int, IMView*) { return false; }
    // With this default and the item counts below, a controller that overrides nothing describes
    // an empty list.
    virtual int processGetGroupCount(IMView*) { return 0; }
    virtual int processGetItemCount(int, IMView*) { return 0; }
    virtual void processGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                               Qel::Ui::Controls::ListContextItemStatus, IMView*) {}
    virtual void processGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView&, int, int, int,
                                                        Qel::Ui::Controls::ListItemStatus, IMView*) {}
    virtual void processGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView&, int, int,
                                                 Qel::Ui::Controls::SweepDirection, IMView*) {}
    // The control is a non-const reference here, unlike in most handlers above. An override
    // declared with a const reference would be a new function, and this empty one would still run;
    // marking it override makes the compiler report the mismatch.
    virtual void processFastScrollIndexSelected(Qel::Ui::Control&, Qel::Base::String&, IMView*) {}
    virtual void OnTextValueChangeCanceled(const Qel::Ui::Control&, IMView*) {}
    virtual void OnTextValueChanged(const Qel::Ui::Control&, IMView*) {}
    virtual void processOtherControlSelected(const Qel::Ui::Control&, IMView*) {}
    virtual void processOverlayControlCreated(const Qel::Ui::Control&, IMView*) {}
    virtual void processOverlayControlClosed(const Qel::Ui::Control&, IMView*) {}
    virtual void processOverlayControlOpened(const Qel::Ui::Control&, IMView*) {}
    virtual void processListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                                        Qel::Ui::Controls::ListContextItemStatus, IMView*) {}
    virtual void processListViewItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                                 Qel::Ui::Controls::ListItemStatus, IMView*) {}
    virtual void processListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection,
                                          IMView*) {}
    // From here to the item count are the forms without a group index, beside the grouped ones
    // above; they differ from those by one integer fewer.
    virtual Qel::Ui::Controls::ListItemBase* processCreateItem(int, int, IMView*) { return nullptr; }
    virtual bool processDeleteItem(int, Qel::Ui::Controls::ListItemBase*, int, IMView*) { return false; }
    virtual int processGetItemCount(IMView*) { return 0; }
    virtual void processSearchBarModeChanged(Qel::Ui::Controls::SearchBar&, Qel::Ui::Controls::SearchBarMode,
                                             IMView*) {}
    virtual void processKeypadWillOpen(Qel::Ui::Control&, IMView*) {}
    virtual void processKeypadOpened(Qel::Ui::Control&, IMView*) {}
    virtual void processKeypadClosed(Qel::Ui::Control&, IMView*) {}
    virtual void processKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction, IMView*) {}
    virtual void processAnimationStopped(const Qel::Ui::Control&, IMView*) {}
    virtual void processFormBackRequested(const Qel::Ui::Control&, IMView*) {}
    virtual void processOnLinkClicked(Qel::Ui::Control&, const Qel::Base::String&, Qel::Ui::LinkType,
                                      const Qel::Base::String&, IMView*) {}
    // The player handlers begin with a capital P, and an override must match that spelling to be
    // called.
    virtual void ProcessPlayerOpened(result, IMView*) {}
    virtual void ProcessPlayerEndOfClip(IMView*) {}
    virtual void ProcessPlayerBuffering(int, IMView*) {}
    virtual void ProcessPlayerErrorOccurred(Qel::Media::PlayerErrorReason, IMView*) {}
    virtual void ProcessPlayerInterrupted(IMView*) {}
    virtual void ProcessPlayerReleased(IMView*) {}
    virtual void ProcessPlayerSeekCompleted(result, IMView*) {}

    // The common popups' buttons (ids 3010-3020); true when consumed.
    bool processActionGeneric(const Qel::Ui::Control& source, int actionId, IMView* view);

    // Leaving from a list screen: with push enabled the binding is asked to
    // disconnect (in the builds that do) and otherwise kept signed in;
    // without push it signs out. Then the application ends.
    static void LeaveApplication();
};
