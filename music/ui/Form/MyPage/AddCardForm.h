#pragma once
// Registers a payment card with the store (form 64): a scrolling column of
// labelled fields under a default-card box. Add checks the mandatory fields
// in order, sends the percent-encoded card body (request 32) and, when the
// box was unchecked, makes the previous default card the default again
// (request 34). The card type is chosen on form 65; every typed value
// survives that trip through the history entry. Card data lives only in
// memory: the fields, this screen's texts (wiped when it goes), its history
// entry and the request body; the security code is masked. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

class AddCardForm : public BaseForm, public Qel::Ui::IActionEventListener, public Qel::Ui::IScrollPanelEventListener {
public:
    enum : int {
        kAddAction = 200, kCancelAction = 210, kCheckedAction = 300, kUncheckedAction = 310, kSelectedAction = 320,
        kCardTypeAction = 400,
    };
    enum : int { kTypesPopup = 0, kAddPopup = 500 };

    ~AddCardForm() override;
    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // The back key (once the keypad and any popup over the screen are
    // closed) does what Cancel does.
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    void OnOverlayControlCreated(const Qel::Ui::Control&) override {}
    void OnOverlayControlOpened(const Qel::Ui::Control&) override {}
    void OnOverlayControlClosed(const Qel::Ui::Control&) override {}
    void OnOtherControlSelected(const Qel::Ui::Control&) override {}

    // The card body of the typed values, each percent-encoded.
    Qel::Base::String MakeBody() const;

    // For tests.
    Qel::Ui::Controls::ScrollPanel* GetScrollPanel() const { return m_pScrollPanel; }
    Qel::Ui::Controls::Button* GetCardTypeButton() const { return m_pCardTypeButton; }
    int GetCardTypePosY() const { return m_nCardTypePosY; }
    const Qel::Base::String& GetRestoreCardId() const { return m_strRestoreCardId; }

private:
    bool Build();
    Qel::Ui::Controls::EditField* AddField(const char16_t* name, const Qel::Graphics::Rectangle& rect, bool number,
                                           int limit, const Qel::Base::String& text, bool masked = false);
    int AddLabel(const char16_t* key, int y, bool note, int width = 432);
    void ReadFields();
    void Add();
    // Shows the message and, once it is closed (OK or the back key), brings the
    // field (or the card type row) into view.
    void Refuse(const char16_t* key, Qel::Ui::Controls::EditField* field);
    void ShowAddedAndLeave();
    void Leave();
    void Wipe();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Qel::Ui::Controls::CheckButton* m_pDefaultCardCheck = nullptr;
    Qel::Ui::Controls::EditField* m_pCardNameField = nullptr;
    Qel::Ui::Controls::Button* m_pCardTypeButton = nullptr;
    Qel::Ui::Controls::EditField *m_pCardNumberField = nullptr, *m_pPostCodeField = nullptr,
                                 *m_pStartMonthField = nullptr, *m_pExpiryMonthField = nullptr,
                                 *m_pStartYearField = nullptr, *m_pExpiryYearField = nullptr,
                                 *m_pValidationNumberField = nullptr, *m_pIssueNumberField = nullptr;
    Qel::Base::String m_strRestoreCardId;
    int m_nCardTypePosY = 0;
    bool m_bDefaultCard = true;
    Qel::Base::String m_strCardName, m_strCardNumber, m_strPostCode, m_strStartMonth, m_strStartYear,
        m_strExpiryMonth, m_strExpiryYear, m_strValidationNumber, m_strIssueNumber;
};
