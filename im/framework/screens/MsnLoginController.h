#pragma once
// The MSN login screen's controller: the login controller plus the
// account-type row (one item that opens the type popup) and the popup's
// cancel button.

#include "screens/LoginController.h"

class MsnLoginController : public LoginController {
public:
    static MsnLoginController* Get();

    static constexpr int kCancelTypeAction = 607;
    // Shows the privacy policy in the login screen's notice popup.
    static constexpr int kPrivacyPolicyAction = 128;
    static constexpr int kTypeRowElement = 601;

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus, IMView*) override {}
    void processItemStateChanged(const Qel::Ui::Control&, int, int, int, Qel::Ui::ItemStatus, IMView*) override {}
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int itemWidth, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth, IMView* view) override;
    int processGetItemCount(IMView*) override { return 1; }

    // The id without its domain: cut at the first '@' (the '@' goes too).
    static void appendEditfield(Qel::Base::String* id);
};
