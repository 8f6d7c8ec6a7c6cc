#pragma once
// Base of every full-screen form of the store client: the platform form
// joined with the view base. It builds the frame (style, title, header,
// footer with back button, the centred wait animation), keeps the two
// nested busy indications (the wait animation on the form, the modal wait
// popup 2000), dispatches action ids to tab, softkey and button handlers,
// and gives the default reactions to a closed upper form or popup.
// Main thread.

#include "view/MirelViewBase.h"
#include "view/MirelViewTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/IActionEventListener.h"

namespace Qel { namespace Ui { namespace Controls { class Animation; } } }

class MirelFormBase : public Qel::Ui::Controls::Form,
                      public MirelViewBase,
                      public Qel::Ui::IActionEventListener,
                      public Qel::Ui::Controls::IFormBackEventListener {
public:
    MirelFormBase();
    ~MirelFormBase() override;

    virtual void SetFormId(int id) { formId_ = static_cast<MirelFormId>(id); }
    virtual int FormId() const { return formId_; }
    MIResult Create() override;
    MIResult Load() override { return MirelViewBase::Load(); }
    MIResult Redraw() override;
    virtual void OnPopupClosed(int popupId, int returnValue);
    virtual void OnUpperFormClosed(int formId, int returnValue);
    MIResult Clean() override;
    virtual MIResult Logout();
    virtual void OnQelLoginSucceeded();
    virtual void OnQelLoginFailed();
    // The phone account's answer to the sign-out after the store's own;
    // failed when it could not sign the account out.
    virtual void OnQelLogoutAnswered(bool failed);
    virtual void RefreshSignInOutState() {}
    virtual void RefreshFlexibleButtonText(MIString) {}
    virtual void GoToFeaturedInitialPage() {}
    virtual MIResult CreateHeader();
    virtual MIResult CreateFooter();
    virtual MIResult CreateHeaderItem() { return E_SUCCESS; }
    virtual MIResult CreateFooterItem() { return E_SUCCESS; }
    virtual MIResult CreateCustomBar() { return E_SUCCESS; }
    virtual MIResult CreateSoftkey() { return E_SUCCESS; }
    virtual MIResult CreateRetrievingLabel();
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    virtual void HandleTabAction(int actionId);
    virtual void HandleSoftkeyAction(int) {}
    virtual void HandleButtonAction(int actionId);
    MIResult SetShowRetrieving(bool show) override;
    MIResult SetShowProcessing(bool show) override;
    bool ShowsProcessing() const override { return processingCount_ > 0; }
    void EndProcessing() override;
    MIResult CleanControls() override;
    virtual Qel::Graphics::Rectangle ClientRect() const;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult SetHeaderTitle(const MIString& text);

    // Download requests: an application download handed to the engine (the
    // icon copied to the shared icon folder first), and the two requests for
    // a download address ("download" by order, "downloadEx" by product).
    virtual MIResult SendDownloadUriRequest(MIString productId, MIString orderId, bool showProcessing);
    virtual MIResult SendDownloadUriExRequest(MIString productId, bool update, bool showProcessing);
    virtual MIResult SendDownloadRequest(MIString appUri, double contentSize, double installSize, MIString productId,
                                         MIString unused, MIString appId, MIString orderId, MIString iconUrl,
                                         MIString iconPath, int loadType, EMirelXmlContentTypeAttr contentType,
                                         MIString appVersion);
    static const char* const SHARED_ICON_FOLDER;  // "/Home/Share/Icons"

    // Store sign-in and sign-out, and the default handling of the account
    // responses, server errors and engine errors.
    virtual MIResult SendSmartEnableReqeust(bool enable);
    virtual MIResult Login();
    virtual MIResult SendLoginRequest();
    virtual MIResult SendLogoutRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;
    virtual MIResult FillLoginForm(CMirelRespXmlBase* response);
    virtual MIResult FillLogoutForm(CMirelRespXmlBase* response);
    virtual MIResult FillPaymentSaveForm(CMirelRespXmlBase* response);
    virtual MIResult QelLogin();
    virtual MIResult QelLogout();
    // The two handset models whose account handling differs.
    static bool IsSpecialModel();

    // Checks before an application download (location 0 the phone, 1 the
    // memory card). The fits and can-install flags are only ever set true.
    virtual MIResult CheckSizeLimitation(long long contentSize, bool& overLimit);
    virtual MIResult CheckSizeAvailable(int location, long long contentSize, long long installSize, bool& fits);
    virtual MIResult CheckSpaceAvailable(EMirelXmlContentTypeAttr contentType, bool& canInstall);
    virtual MIResult CheckSizeAndSpace(long long contentSize, long long installSize,
                                       EMirelXmlContentTypeAttr contentType, bool skipCount);
    virtual MIResult PostProcessCheckSizeAndSpace();
    // Space a download without a known install size needs to install:
    // 2.5 times its size plus 1 MiB, at most 6.6 times its size.
    static long long InstallSpaceWithoutInstallSize(double contentSize);

    // The engine error this form showed last, or 0: a box saying the phone
    // has no room is not answered by asking again at once.
    int LastEngineError() const { return lastEngineError_; }
    bool LastErrorWasStorage() const { return lastEngineError_ == EMirelLocalError_StorageFull; }
    // The store's answer found no room: what it changed is not known here.
    bool LastAnswerHadNoRoom() const { return lastEngineError_ == EMirelLocalError_AnswerNotStored; }

    int RetrievingCount() const { return retrievingCount_; }
    int ProcessingCount() const { return processingCount_; }
    Qel::Ui::Controls::Animation* RetrievingAnimation() const { return retrieving_; }

protected:
    // The login without the wait popup: its answer carries the account's
    // settings as the store holds them.
    MIResult SendLoginWithoutWait();

    unsigned long formStyle_ = 0;
    int headerStyle_ = 0;
    int footerStyle_ = 0;
    bool backButtonWanted_ = true;

private:
    MIResult RegisterPlatformAccount(CMirelRespXmlBase* response);
    MIResult SendLogin(bool showProcessing);
    // False when a provider's stored sign-in could not be removed.
    static bool SignOutOfSocialAccounts();
    MIResult TellSignOutIncomplete(bool phoneAccount, bool socialAccounts);
    MIResult AskAboutSizeLimit(long long contentSize);

    MirelFormId formId_ = -1;
    int retrievingCount_ = 0;
    int processingCount_ = 0;
    int lastEngineError_ = 0;
    bool socialSignOutFailed_ = false;   // told with the phone account's answer
    Qel::Ui::Controls::Animation* retrieving_ = nullptr;
    long long pendingContentSize_ = 0;
};
