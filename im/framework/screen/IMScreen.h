#pragma once
// Base of every IM screen: forwards its controls' events to the controller,
// takes part in the navigation (first initialisation, later refreshes),
// keeps the models it depends on and owns the common popups.

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "navigation/StateTransitionHandler.h"
#include "screen/IMView.h"

namespace Qel { namespace Ui { namespace Controls {
class Button;
class Footer;
class Label;
class Popup;
class ScrollPanel;
}}}

class Contact;

class IMScreen : public IMView, public StateTransitionHandler {
public:
    IMScreen();
    ~IMScreen() override;

    // Navigation.
    bool onStateTransition(EVENT_T event, void* data) override;
    void SetCurrentAndShow() override;
    EVENT_T GetLastEvent() const { return lastEvent_; }
    void* GetTransitionData() const { return transitionData_; }
    // Hands the data of the last transition over and forgets it.
    void* TakeTransitionData()
    {
        void* data = transitionData_;
        transitionData_ = nullptr;
        return data;
    }
    // The contact the chat events brought (owned by the screen), or null.
    Contact* GetTransitionContact() const;
    bool IsInitialised() const { return initialised_; }

    // Models.
    bool thisViewDependsOnModel(IMModel* model);
    bool subscribeToModels();
    bool unsubscribeToModels();
    void cleanModelList();

    // Listener registration for screens building their controls.
    void AddOrientationListener();
    void AddOptionKeyListener();
    void AddSoftKeyListener(Qel::Ui::Controls::Softkey softkey);

    // Popups and view events.
    bool InitializeAndShowPopup(int id, const Qel::Base::String& text) override;
    void RemovePopup(int id) override;
    void CleanActivePopups();
    bool HasPopup(int id) const;
    Qel::Ui::Controls::Popup* GetPopup(int id) const;
    void handleViewEvent(EVENT_T event, int code, const Qel::Base::String* text,
                         const Qel::Base::String* subject = nullptr) override;
    void onForeground() override;
    // The own presence changed, or a change of it ended otherwise: a screen
    // showing it shows the one held again (before any popup).
    virtual void ownPresenceEnded() {}
    // Sets up the form's header as the application's title bar.
    // Adds the footer's tabs (action, text id); the one of this screen is
    // drawn highlighted (the footer's button style marks no selection).
    static void AddFooterTabs(Qel::Ui::Controls::Footer& footer,
                              std::initializer_list<std::pair<int, const char*>> tabs, int selectedAction);
    void InitialiseTitleBar();
    static constexpr int kTitleLogoutAction = 150;
    static constexpr int kTitleMessagesAction = 151;
    const Qel::Base::String& GetPendingBuddyId() const override { return pendingBuddyId_; }
    static bool isPopUpInitialised;

    // Forwarders to the controller.
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnKeyPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnKeyReleased(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnKeyLongPressed(const Qel::Ui::Control&, Qel::Ui::KeyCode) override {}
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                         const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int elementId,
                            Qel::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int groupIndex, int itemIndex, int itemId, int elementId,
                            Qel::Ui::ItemStatus status) override;
    void OnListPropertyRequested(const Qel::Ui::Control& source) override;
    void OnLoadToTopRequested(const Qel::Ui::Control& source, int groupIndex, int itemIndex, int count) override;
    void OnLoadToBottomRequested(const Qel::Ui::Control& source, int groupIndex, int itemIndex, int count) override;
    void OnUnloadItemRequested(const Qel::Ui::Control& source, int groupIndex, int itemIndex) override;
    void OnLoadToTopRequested(const Qel::Ui::Control& source, int index, int count) override;
    void OnLoadToBottomRequested(const Qel::Ui::Control& source, int index, int count) override;
    void OnUnloadItemRequested(const Qel::Ui::Control& source, int itemIndex) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnOverlayControlCreated(const Qel::Ui::Control& source) override;
    void OnOverlayControlOpened(const Qel::Ui::Control& source) override;
    void OnOverlayControlClosed(const Qel::Ui::Control& source) override;
    void OnOtherControlSelected(const Qel::Ui::Control& source) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                           Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView& list, int index,
                             Qel::Ui::Controls::SweepDirection direction) override;
    void OnGroupedListViewContextItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex,
                                                  int itemIndex, int elementId,
                                                  Qel::Ui::Controls::ListContextItemStatus status) override;
    void OnGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Qel::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Qel::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                    Qel::Ui::Controls::SweepDirection direction) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override;
    Qel::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Qel::Ui::Controls::GroupItem* item, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    void OnFastScrollIndexSelected(Qel::Ui::Control& source, Qel::Base::String& index) override;
    void OnSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode) override;
    void OnKeypadWillOpen(Qel::Ui::Control& source) override;
    void OnKeypadOpened(Qel::Ui::Control& source) override;
    void OnKeypadClosed(Qel::Ui::Control& source) override;
    void OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action) override;
    void OnAnimationStopped(const Qel::Ui::Control& source) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;
    void OnPlayerOpened(result r) override;
    void OnPlayerEndOfClip() override;
    void OnPlayerBuffering(int percent) override;
    void OnPlayerErrorOccurred(Qel::Media::PlayerErrorReason reason) override;
    void OnPlayerInterrupted() override;
    void OnPlayerReleased() override;
    void OnPlayerSeekCompleted(result r) override;
    void OnLinkClicked(const Qel::Ui::Control& source, const Qel::Base::String& text, Qel::Ui::LinkType type,
                       const Qel::Base::String& link) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control& source) override;

private:
    struct PopupSlot {
        int id;
        Qel::Ui::Controls::Popup* popup;
    };

    Qel::Ui::Controls::Popup* BuildPopup(int id, const Qel::Base::String& text);
    void AddButton(Qel::Ui::Controls::Popup& popup, int x, int y, int width, const char* textId, int actionId);
    Qel::Ui::Controls::Label* AddLabel(Qel::Ui::Controls::Popup& popup, int x, int y, int width, int height,
                                       const Qel::Base::String& text);
    void AddMessage(Qel::Ui::Controls::Popup& popup, int y, int area, int height, const Qel::Base::String& text);
    void AddScrollingMessage(Qel::Ui::Controls::Popup& popup, const Qel::Graphics::Rectangle& box, int height,
                             const Qel::Base::String& text);
    Qel::Ui::Controls::Popup*& Slot(int id);
    void DestroyPopup(int id, bool hideFirst);

    std::vector<IMModel*> models_;
    bool initialised_ = false;
    IMController* controller_ = nullptr;
    EVENT_T lastEvent_ = 0;
    void* transitionData_ = nullptr;
    std::unique_ptr<Contact> ownedContact_;
    Qel::Base::String pendingBuddyId_;
    Qel::Ui::Controls::Popup* popups_[8] = {};   // ids 0, 1, 2, 3, 9, 14, 15, 16
    Qel::Base::String popupTexts_[8];            // what each was shown with
    // The box (popup 0) about to show text: what it says of the changes it
    // tells. While a change's failure is handled, its words join those of
    // the changes the open box tells, each named by its id, so that a box
    // tells what is known of each (an unblock of two: which went, which
    // never left); otherwise the text alone.
    Qel::Base::String ChangeBoxText(const Qel::Base::String& text);
    std::vector<std::pair<Qel::Base::String, Qel::Base::String>> changeOutcomes_;   // id, words
    bool handlingChange_ = false;
    Qel::Base::String changeSubject_;
    // After a turn: each common popup shown is made again for the turned
    // screen (the toolkit only sizes the window again).
    void RebuildShownPopups();
};
