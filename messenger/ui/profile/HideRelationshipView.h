/*
 * Declares a form that supplies its own list rows, listens to their check marks and shows its own
 * timed notice. The list calls back into it for counts and items, the check events feed the tick
 * count, and the popup's timer ends its life on screen. The controls exist only after
 * OnInitializing.
 */
#pragma once
// Hiding buddies from the relationship ranking, named "HIDE_RANKING": the
// buddies of the current ranking with check marks, a bar saying how many
// are ticked, and Hide and Cancel. Hiding sets each ticked buddy's flag in
// the store, recomputes the ranking, shows a notice and closes the form.
// No server call is made.

#include <memory>

#include "CommonPopup.h"
#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "SettingBase.h"

namespace Qel { namespace Ui { namespace Controls { class Label; class ListView; class Panel; } } }

class HideRelationshipView : public SettingBase,
                             public Qel::Ui::Controls::IListViewItemEventListener,
                             public Qel::Ui::Controls::IListViewItemProvider,
                             public CommonPopup {
public:
    static constexpr const char* FORM_NAME = "HIDE_RANKING";
    // The two footer commands, told apart in OnActionPerformed.
    static constexpr int ACTION_HIDE = ACTION_PLAIN_FIRST, ACTION_CANCEL_HIDE = ACTION_PLAIN_SECOND;
    static constexpr int ELEMENT_AREA = 806, ELEMENT_PHOTO = 801, ELEMENT_NAME = 802;
    // BAR_HEIGHT is both the height of the selection bar and the space taken off the list, so
    // changing it moves both.
    static constexpr int MESSAGE_MS = 1500, BAR_HEIGHT = 30;

    HideRelationshipView() = default;
    ~HideRelationshipView() override;
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    // Sweeps and context items have no function here; the empty bodies only satisfy the interface.
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void OnCallBack(bool, bool) override {}

    int GetTickedCount() const { return __nTicked; }
    Qel::Base::String GetSelectionText() const;
    Qel::Base::String GetMessageText() const;

private:
    void SetItemSeleted(bool checked);
    void AddHideBuddy();
    void PlaceCheckIcon();
    // Fills __rowName, __rowImage and __phoneNumber for one row; call it before reading them.
    void GetDataCallDB(int index);

    // Owned images. The default photo stays null until a row needs it.
    std::unique_ptr<Qel::Graphics::Bitmap> __pCheckImage, __pDefaultPhoto;
    // These control pointers are null until OnInitializing has run, which is why the other methods
    // check them.
    Qel::Ui::Controls::Label* __pSelectionText = nullptr;
    Qel::Ui::Controls::Label* __pCheckIcon = nullptr;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    Qel::Ui::Controls::Panel* __pSelectionBar = nullptr;
    Qel::Ui::Controls::Panel* __pListPanel = nullptr;
    Qel::Base::Collection::LinkedList __rows;   // owned RelationshipInfoBeans
    bool __bRotated = false;
    // Number of ticked rows, kept at zero or more by SetItemSeleted; Hide works from 1 upwards.
    int __nTicked = 0;
    int __nSelectionTextWidth = 0;
    // Scratch values, overwritten for each row. AddHideBuddy also writes __phoneNumber, so it
    // holds whichever row was handled last.
    Qel::Base::String __rowName, __rowImage, __lastHiddenName, __phoneNumber;
    // Set by the first OnTerminating, so that a repeated call releases nothing twice.
    bool __bTerminated = false;
};
