#pragma once
// The screens whose own classes are not built yet. Each keeps its form
// type, its base (a tab screen or a plain one), the fields of its history
// entry and the duties other screens rely on: the featured tab's basket
// step and search entry, the genres tab's search entry, the disclaimer's
// agreement, the card-type choice and the payment screen's add action. What
// it cannot do yet it says on screen; it never claims a result.

#include "Form/Base/BaseTabForm.h"
#include "Form/FormTypes.h"

class StandInForm : public BaseForm, public Qel::Ui::IActionEventListener {
public:
    explicit StandInForm(FormType type) : m_type(type) {}
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    FormType GetFormType() const { return m_type; }

private:
    FormType m_type;
};

class StandInTabForm : public BaseTabForm {
public:
    explicit StandInTabForm(FormType type) : m_type(type) {}
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    FormType GetFormType() const { return m_type; }

private:
    FormType m_type;
};

namespace StandIn {

constexpr int kSearchAction = 300;
constexpr int kAgreeAction = 200;
constexpr int kAddCardAction = 301;
constexpr int kCardTypeActionFirst = 400;

// The history entry a screen of the type keeps (what the data manager holds for it).
HistoryFormData* MakeFormData(FormType type);
// The string-table key of a screen's title.
const char16_t* TitleKey(FormType type);
// Builds the body of the screen and its duties' buttons.
void Build(BaseForm& form, Qel::Ui::IActionEventListener& listener, FormType type);
// The duties' actions; true when the action was one of them.
bool Act(FormType type, int actionId);

}  // namespace StandIn
