#pragma once
// The form and every listener interface a screen's controls report to,
// with the screen hooks that each screen provides. IMScreen implements the
// listeners by forwarding them to the screen's controller.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Media/IPlayerEventListener.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/SearchBar.h"
#include "Qel/Ui/Listeners.h"
#include "build/BuildProfile.h"

class IMController;
class IMModel;

class IMView : public Qel::Ui::Controls::Form,
               public Qel::Ui::IActionEventListener,
               public Qel::Ui::IAnimationEventListener,
               public Qel::Ui::IOrientationEventListener,
               public Qel::Ui::IKeyEventListener,
               public Qel::Ui::ITouchEventListener,
               public Qel::Ui::ICustomItemEventListener,
               public Qel::Ui::ISlidableGroupedListEventListener,
               public Qel::Ui::IGroupedItemEventListener,
               public Qel::Ui::ISlidableListEventListener,
               public Qel::Ui::IItemEventListener,
               public Qel::Base::Runtime::ITimerEventListener,
               public Qel::Ui::IScrollPanelEventListener,
               public Qel::Ui::ITextEventListener,
               public Qel::Ui::Controls::IListViewItemEventListener,
               public Qel::Ui::Controls::IListViewItemProvider,
               public Qel::Ui::Controls::IGroupedListViewItemEventListener,
               public Qel::Ui::Controls::IGroupedListViewItemProvider,
               public Qel::Ui::Controls::IFastScrollListener,
               public Qel::Ui::Controls::ISearchBarEventListener,
               public Qel::Ui::IKeypadEventListener,
               public Qel::Ui::Controls::IFormBackEventListener,
               public Qel::Media::IPlayerEventListener,
               public Qel::Ui::IUiLinkEventListener {
public:
    ~IMView() override = default;

    // Attaches the form to the application frame.
    void show();

    virtual bool Initialize() = 0;
    // A model notification, on the notifying thread: no control work here.
    virtual void onModelUpdate(IMModel* model, void* data) = 0;
    virtual IMController* getController() = 0;
    virtual IMModel* getModel() = 0;
    virtual bool handleEvent(EVENT_T event) = 0;
    virtual void setModelDependency() = 0;
    virtual bool updateScreen() { return true; }
    virtual bool InitializeAndShowPopup(int id, const Qel::Base::String& text) = 0;
    virtual void RemovePopup(int id) = 0;
    // A model update on the UI thread.
    virtual void onModelUpdate(void* data) {}
    virtual void willLossFocus() {}
    virtual void onBackground() {}
    virtual void onForeground() {}
    virtual void SetCurrentAndShow() = 0;
    // A framework view event: the screen's handleEvent first, else a popup;
    // subject: the id a change's failure concerns, when it names one.
    virtual void handleViewEvent(EVENT_T event, int code, const Qel::Base::String* text,
                                 const Qel::Base::String* subject = nullptr) = 0;
    // Hands a model update to the UI thread (the model-update event).
    void PostModelUpdate(void* data);
    // The buddy id of the latest buddy request (read by the popup actions).
    virtual const Qel::Base::String& GetPendingBuddyId() const = 0;
};
