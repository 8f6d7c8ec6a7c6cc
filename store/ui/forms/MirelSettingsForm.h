#pragma once
// Form 1033, the settings: how the phone announces application updates
// (off, over Wi-Fi only, over packet data), read from and written to the
// platform's update-notification setting. Save writes the chosen value and
// closes; Cancel closes and writes nothing. The form has no soft keys, so
// its footer carries Save and Cancel with the soft keys' action ids.

#include "form/MirelFormBases.h"

#include "Qel/Base/Collection/ArrayListT.h"

class MirelItemPicker;

class MirelSettingsForm : public MirelScrollableDetailFormBase {
public:
    static constexpr int ACTION_SAVE = 2000;
    static constexpr int ACTION_CANCEL = 2001;

    MirelSettingsForm();
    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateSoftkey() override;
    MIResult CreateFooterItem() override;
    void HandleSoftkeyAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult CreateScrollPanelDetail() override;

    MirelItemPicker* Picker() const { return picker_; }

private:
    void Save();

    Qel::Base::Collection::ArrayListT<MIString> texts_;
    Qel::Base::Collection::ArrayListT<MIString> values_;
    MirelItemPicker* picker_ = nullptr;
};
