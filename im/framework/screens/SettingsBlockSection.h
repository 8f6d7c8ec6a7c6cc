#pragma once
// The settings screen's block section (builds with a blocked list): one
// group ("IDS_BLOCK") with one row ("IDS_BLOCKED_LIST") that opens the
// blocked list (event 0xA00B).

#include "screens/SettingsSection.h"

class SettingsBlockListListener : public SettingsSection {
public:
    static constexpr int kRowElement = 952;
    static constexpr int kHeight = 156;   // the group row and the row

    SettingsBlockListListener();
    Qel::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
};
