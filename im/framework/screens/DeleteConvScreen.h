#pragma once
// The delete-conversations screen: the conversation partners with check
// marks under a select-all row, a bar counting the checked ones, and
// Delete (enabled while something is checked) and Cancel in the footer.
// DeleteConvController decides every action.

#include "screens/MultiSelect.h"

class DeleteConvScreen : public MultiSelectScreen {
public:
    DeleteConvScreen();
    void onModelUpdate(IMModel* model, void* data) override;
    IMController* getController() override;
    void setModelDependency() override;
    void onModelUpdate(void* data) override;
    void willLossFocus() override;
};
