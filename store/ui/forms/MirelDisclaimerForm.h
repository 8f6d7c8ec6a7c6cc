#pragma once
// Form 1032, the disclaimer: the store's terms text fetched with
// termInformation, links to the legal documents (account disclaimer or
// device terms, the store's terms of use, its privacy policy in a paid
// store) and Accept, enabled once the text has arrived, which records the
// accepted version and the country it was accepted in and closes with 7042. Back ends the application. On the
// special device families it offers the platform's two-phase sign-in once.
// Form 1034, about, derives it: the client's name, version and build stamp
// above the same text and links, no Accept, and back returns to the caller.

#include "form/MirelFormBases.h"

namespace Qel { namespace Ui { namespace Controls { class TextBox; } } }

class MirelDisclaimerForm : public MirelDetailFormBase {
public:
    static constexpr int ACTION_TERMS = 4021;
    static constexpr int ACTION_PRIVACY = 4022;
    static constexpr int ACTION_ACCOUNT = 4023;
    static constexpr int ACTION_ACCEPT = 4085;
    static constexpr int RETURN_ACCEPTED = 7042;

    MirelDisclaimerForm();
    MIResult Load() override;
    MIResult SendInitialRequest() override;
    virtual MIResult CreateDescription();
    virtual MIResult SendTermInformationRequest();
    virtual int ExtendedControlHeight() const;
    virtual MIResult GetNorwendAccountDisclaimerUrl(MIString& url);
    void OnQelLoginSucceeded() override;
    MIResult CreateFooterItem() override;
    MIResult CreateRetrievingLabel() override { return E_SUCCESS; }
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult CreateDetail() override;

    Qel::Ui::Controls::TextBox* Description() const { return description_; }
    int LinkButtonCount() const { return linkButtonCount_; }
    // The static-content server's and the store web site's roots.
    static MIString StaticContentRoot();
    static MIString StoreWebRoot();

protected:
    // Adds the link buttons from the running position `y_` on, `margin`
    // from the sides, `height` high.
    MIResult CreateLinkButtons(int margin, int height);
    MIResult AcceptTerms();
    // Accept, the footer's item, taps only once the terms text is shown.
    void EnableAccept(bool enable);

    Qel::Ui::Controls::TextBox* description_ = nullptr;
    int linkButtonCount_ = 2;
    int y_ = 12;
    int acceptIndex_ = -1;
};

class MirelAboutForm : public MirelDisclaimerForm {
public:
    MirelAboutForm();
    virtual MIResult CreateTermsAndConditions();
    MIResult CreateFooterItem() override { return E_SUCCESS; }
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult CreateDetail() override;
    MIResult SendTermInformationRequest() override;
    int ExtendedControlHeight() const override;
    // The client's build date and time ("Nov 16 2011 11:37:27").
    static MIString BuildStamp();

private:
    struct Metrics {
        int margin;
        int textSize;
        int buttonHeight;
    };
    Metrics AboutMetrics() const;
    MIResult AddLabel(const MIString& text, int height, int textSize);
};
