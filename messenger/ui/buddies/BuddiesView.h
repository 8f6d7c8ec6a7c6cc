#pragma once
// The buddies tab, named "BUDDY": header, tab bar and the buddy list. The
// list itself comes with the buddies screens; here the form the shell
// starts on and the mode a chooser opens it in.

#include "BuddiesBase.h"

class BuddiesView : public BuddiesBase {
public:
    // The header's more button opens the settings until the buddies
    // screens bring its menu.
    static constexpr int ACTION_SETTINGS = ACTION_MORE, ACTION_LIST_BY = 602;
    // Choosers of the blocked and hidden lists.
    static constexpr int MODE_CHOOSE_BLOCK = 693, MODE_CHOOSE_HIDE = 695;
    // Set to 1 when the buddy list changed and must be reloaded on showing.
    static int checkMoveTab;

    bool Initialize() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void PressedTab() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // The mode the form opens in; called before it is pushed.
    void Start(int mode) { __nMode = mode; }
    int GetMode() const { return __nMode; }
    void RedrawListView();

private:
    int __nMode = 0;
};
