#pragma once
// The delete-conversations screen: the conversation partners with check
// marks under a select-all row, a bar counting the checked ones, and
// Delete (enabled while something is checked) and Cancel in the footer.
// DeleteConvController decides every action.

#include <memory>

#include "screen/IMScreen.h"
#include "screens/DeleteItemSelected.h"

namespace Qel { namespace Ui { namespace Controls {
class Panel;
}}}

class DeleteConvScreen : public IMScreen {
public:
    ~DeleteConvScreen() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    bool Initialize() override;
    void onModelUpdate(IMModel* model, void* data) override;
    bool updateScreen() override;
    IMController* getController() override;
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override;
    void onModelUpdate(void* data) override;
    void willLossFocus() override;

    void SetFooterItemEnabled(bool enable);
    void OrientationChange(Qel::Ui::OrientationStatus status);
    void LayoutControlsPortrait();
    void LayoutControlsLandscape();

    Qel::Ui::Controls::ListView* GetList() const { return list_; }
    Qel::Ui::Controls::ListView* GetCountList() const { return countList_; }
    DeleteItemSelectedListener* GetCountListener() const { return countListener_.get(); }

private:
    void ApplyBounds();

    Qel::Ui::Controls::ListView* list_ = nullptr;
    Qel::Ui::Controls::ListView* countList_ = nullptr;
    Qel::Ui::Controls::Panel* countPanel_ = nullptr;
    std::unique_ptr<DeleteItemSelectedListener> countListener_;
};
