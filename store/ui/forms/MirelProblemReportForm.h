#pragma once
// Form 1020, the problem report: the user ticks one of four kinds of
// problem, describes it and sends it to the store ("reportAppDefect"); the
// form closes when the store has answered. Opened by the product page with
// the product id (100003); 100088 says whether the page below reloads.
// Main thread.

#include "form/MirelFormBases.h"
#include "view/MirelViewLog.h"

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls {
class CustomList;
class CustomListItemFormat;
class EditArea;
class Label;
} } }

class MirelProblemReportForm : public MirelScrollableDetailFormBase,
                               public Qel::Ui::ICustomItemEventListener,
                               public Qel::Ui::IKeypadEventListener {
public:
    // Row item ids 10013-10016, kinds 0-3, "type" 1-4.
    static constexpr int FIRST_ITEM_ID = 10013;
    static constexpr int KIND_COUNT = 4;

    MirelProblemReportForm();
    ~MirelProblemReportForm() override;

    MIResult Load() override { return E_SUCCESS; }
    MIResult CreateScrollPanelDetail() override;
    MIResult CreateFooterItem() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, Qel::Ui::ItemStatus status) override;
    void OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int elementId,
                            Qel::Ui::ItemStatus status) override;
    void OnKeypadWillOpen(Qel::Ui::Control&) override { MIREL_LOG("[MirelView]func:%s", "OnKeypadWillOpen"); }
    void OnKeypadOpened(Qel::Ui::Control& source) override;
    void OnKeypadClosed(Qel::Ui::Control& source) override;
    void OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction) override
    {
        MIREL_LOG("[MirelView]func:%s", "OnKeypadActionPerformed");
    }

    virtual MIResult SendDefectReportRequest();
    virtual void HandleCheckEvent();
    MIString SelectedKindText() const;

    int SelectedKind() const { return selectedKind_; }
    Qel::Ui::Controls::CustomList* KindList() const { return kindList_; }
    Qel::Ui::Controls::EditArea* TextField() const { return textField_; }

private:
    MIResult SetHeaderTitleText(const MIString& text);
    void Leave(bool cancelled);

    int selectedKind_ = -1;
    Qel::Ui::Controls::CustomListItemFormat* rowFormat_ = nullptr;
    Qel::Ui::Controls::CustomList* kindList_ = nullptr;
    Qel::Ui::Controls::Label* commentsLabel_ = nullptr;
    Qel::Ui::Controls::EditArea* textField_ = nullptr;
    bool keypadOpen_ = false;
};
