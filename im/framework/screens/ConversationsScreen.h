#pragma once
// The conversations tab: every user with stored messages, newest first,
// with presence, picture, name, time of the last message and unread count;
// the row's menu ends, saves, unblocks or adds the user. The controller
// (ConversationsController) decides every action.

#include "screen/IMScreen.h"

class ConversationsScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    IMController* getController() override;
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T event) override;
    void setModelDependency() override;
    void onModelUpdate(IMModel* model, void* data) override;
    void onModelUpdate(void* data) override;
    bool updateScreen() override;
    void willLossFocus() override;
    virtual void updateFooter();
    virtual void LayoutControlsPortrait();
    virtual void LayoutControlsLandscape();
    void CleanUp();

    Qel::Ui::Controls::ListView* GetList() const { return list_; }

private:
    void BuildBars();

    Qel::Ui::Controls::ListView* list_ = nullptr;
};
