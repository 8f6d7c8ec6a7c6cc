#pragma once
// The store client's one navigation authority and the engine's completion
// callback for the screens. The form stack is the application frame's list
// of forms (last = top); beside it the view manager keeps the form callback
// list, the forms that receive engine completions in the order they were
// attached. Switching and removing run in two halves: the request half
// detaches the old form and posts a user event; the second half, in a later
// turn of the main loop, removes (and so deletes) the form. It also keeps the
// one open popup, the download bookkeeping per transaction, and runs the
// store check-up, self-upgrade, agent installation and sign-in control.
//
// Sources: MirelViewManager.cpp (object, stack, tabs),
// MirelViewManagerRouting.cpp (engine, popups, downloads),
// MirelViewManagerCheckUp.cpp (check-up, upgrade, agent install, sign-in).
// Main thread only.

#include <map>
#include <memory>
#include <vector>

#include "IMirelEngInterfaceCb.h"
#include "IMirelEngInterfaceProgressObserver.h"
#include "config/CMirelConfigReplacement.h"
#include "protocol/CMirelReqAppBase.h"
#include "view/CMirelUserEventObserver.h"
#include "view/MirelViewParam.h"
#include "view/MirelViewTypes.h"

#include "Qel/App/IAppControlEventListener.h"
#include "Qel/App/IPackageEventListener.h"

namespace Qel { namespace Ui { namespace Controls { class Frame; class Form; } } }
namespace Qel { namespace App { class PackageManager; } }
class CMirelEngInterface;
class CMirelEmergencyUpgrade;
class CMirelRespXmlBase;
class CMirelRespXmlCheckAppUpgrade;
class MirelAutoLogin;
class MirelFormBase;
class MirelNotificationPopupManager;
class MirelPopupBase;
class MirelSignInFollowUp;

class MirelViewManager : public IMirelEngInterfaceCb,
                         public IMirelEngInterfaceProgressObserver,
                         public CMirelUserEventObserver,
                         public Qel::App::IPackageEventListener,
                         public Qel::App::IAppControlEventListener,
                         public IMirelConfigReplacementObserver {
public:
    static const char* const MIREL_APP_ID;    // "q4mz7rk2wd"
    static const char* const DRAVIK_APP_ID;   // "t9vx3hn6pa"
    // Error boxes of downloads: one that ended failed (the agent never took
    // it, or its download or install failed), and one refused because
    // another program holds the client's end of the agent link.
    static constexpr int ERROR_DOWNLOAD_FAILED = 0xFF29;
    static constexpr int ERROR_AGENT_LINK_BUSY = 0xFF2A;

    static MirelViewManager* Instance();
    static void RemoveInstance();
    // The singleton when it exists; never creates it.
    static MirelViewManager* Existing();

    // ---- object, form stack and tabs ----
    MIResult StackForm(int formId, const MirelViewParam* params = nullptr);
    MIResult SwitchForm(int formId, const MirelViewParam* params = nullptr);
    MIResult RemoveForm(bool reload);
    MIResult RemoveAllForms(int keep);
    MIResult RemoveFormForAllRemove(bool reload);
    void HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override;
    MIResult HandleSwitchForm(MirelFormBase* oldForm, MirelFormBase* newForm);
    MIResult HandleRemoveForm(int formId, bool reload, int returnValue, MirelFormBase* form);
    MIResult AttachToFormCbList(MirelFormBase* form);
    MIResult DetachFromCbList(MirelFormBase* form);
    MirelFormBase* CurrentForm() const;
    int FormCount() const;
    int GetUpperFormId() const;
    bool ContainsFormInStack(int formId) const;
    MirelFormBase* LowerForm(const MirelFormBase* form) const;
    // The forms on the frame, bottom first.
    std::vector<MirelFormBase*> FormsOnFrame() const;
    void PrintFormStack() const;
    void RefreshCurrentView();
    void RefreshAllViews();
    MIResult AddTabItem(const MIString& caption, int formId);
    MIResult GetTabItemAt(int index, MIString& caption, int& formId) const;
    int TabCount() const;
    void Suicide();
    MIResult Launch(const MIString& appId);
    bool IsNavigationBlocked() const { return navigationBlocked_; }
    // The change `form` left unconfirmed turned out done (a purchase found
    // by its order): the form below need not read its list again.
    void SettleUnconfirmedChange(const MirelFormBase* form)
    {
        if (unconfirmedChangeForm_ == form) unconfirmedChangeForm_ = nullptr;
    }
    Qel::Ui::Controls::Frame* GetFrame() const { return frame_; }

    // ---- engine, popups, downloads ----
    // Ports of the download agent link of engines made from now on: where
    // the store client listens and where the agent does (8082 and 8081).
    static void SetAgentLinkPorts(int clientPort, int agentPort);
    MIResult CreateEngInterface();
    CMirelEngInterface* EngInterface() const { return engine_.get(); }
    // The link to the download agent can be used (its port is bound, tried
    // again when it was taken); otherwise the user is told who holds it.
    // Checked before anything is bought, so that nothing is paid for that
    // cannot be downloaded.
    bool AgentLinkAvailable();
    MIResult SendRequest(EMirelInterfaceType type, CMirelReqBase* request);
    MIResult CancelRequest(int transactionId);
    // The user stopped waiting for the store request (CMirelEngInterface::AbandonRequest).
    MIResult AbandonRequest(int transactionId);
    void RequestBdPendingJobs();
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList* jobs) override;
    void ReportAppDownloadProgress(EMirelProgressType type, MIString& productId, int value) override;
    bool IsInitialRequestSucceeded() const { return initialRequestSucceeded_; }
    bool ReadyToUse() const { return readyToUse_; }

    MIResult OpenPopup(int popupId, const MirelViewParam* params = nullptr);
    MIResult ClosePopup(int popupId);
    MirelPopupBase* CurrentPopup() const { return popup_; }
    // The id and return value of the popup closed last (-1, 0 before any).
    int LastClosedPopupId() const { return lastClosedId_; }
    int LastClosedPopupValue() const { return lastClosedValue_; }
    MIResult OpenErrorMessageBox(int code, const MIString& text);
    // Back on the wait popup: the form that shows it, the uppermost that
    // waits, stops waiting (MirelViewBase::StopWaiting).
    void StopWaiting();

    void AddProductIdByTransactionId(int id, const MIString& productId);
    void RemoveProductIdByTransactionId(int id);
    void RemoveAllProductIdByTransactionId();
    MIString ProductIdByTransactionId(int id) const;
    int TransactionIdByProductId(const MIString& productId) const;
    bool ContainsProductIdByTransactionId(const MIString& productId) const;
    int ScaledProgress(const MIString& productId) const;
    int RequestStatus(const MIString& productId) const;
    void RemoveShareIconFile(int id);
    MIResult GetTotalAndMaxContentSize(long long& total, long long& max) const;

    // ---- check-up, upgrade, agent installation, sign-in ----
    void SetReadyToUse(bool ready);
    MIResult SendCheckAppUpgradeRequest();
    MIResult FillCheckAppUpgradeForm(CMirelRespXmlBase* response);
    MIResult SelfUpdate(bool restart);
    MIResult SendUpgradeRequest(const MIString& mirelUrl, double mirelSize, const MIString& bdUrl, double bdSize);
    MIResult DisclaimerUpdate();
    MIResult FillUpgrade(CMirelRespBase*) { return E_SUCCESS; }
    MIResult CheckNextNotification();
    MIResult GoPromotionPage();
    MIResult SetPromotionBannerList(CMirelRespXmlBase* response);
    CMirelRespXmlBase* PromotionBannerList() const { return promotionBannerList_.get(); }
    bool IsPromotionBannerPending() const { return promotionBannerPending_; }
    void SetPromotionBannerPending(bool pending) { promotionBannerPending_ = pending; }
    MIResult InstallDravik();
    MIResult EmergencyInstallDravik();
    void OnPackageInstallCompleted(const Qel::Base::String& appId, Qel::App::PackageType type,
                                   Qel::App::PackageErrorType error) override;
    void OnPackageInstalling(const Qel::Base::String&, Qel::App::PackageType, int, int) override {}
    void NotifyReplacementResult(bool success) override;
    MIResult StartQelLoginControl(const MIString& operation);
    void OnAppControlCompleted(const Qel::Base::String& appControlId, const Qel::Base::String& operationId,
                               const Qel::Base::Collection::IList* results) override;
    double GetSupportNorwendAccountVersion() const;
    int NotificationFlags() const { return notificationFlags_; }
    MirelNotificationPopupManager* NotificationPopupManager() const { return notificationManager_.get(); }
    MirelAutoLogin* AutoLogin() const { return autoLogin_.get(); }
    MirelSignInFollowUp* SignInFollowUp() const { return signInFollowUp_.get(); }
    CMirelRespXmlCheckAppUpgrade* CheckUpResponse() const { return checkUp_.get(); }

    ~MirelViewManager() override;

private:
    MirelViewManager();
    MIResult Construct();
    MIResult ShowNewForm(MirelFormBase* form);
    MIResult CreateForm(int formId, const MirelViewParam* params, MirelFormBase*& form);
    void MakeCurrentAfterRemoval(int formId, bool reload, int returnValue);
    void OpenPendingDeepLink();
    void PostRelease();
    void ReleaseClosedPopups();
    // An error completion that ends a download of the bookkeeping.
    void EndFailedDownload(CMirelRespBase& response);
    void NoteUnconfirmedChange(CMirelRespBase& response);
    MIResult SendGetNotificationRequest();
    MIResult AskCheckUpQuestion(int kind, const char* textId);
    void ShowShutdownBox(const char* text);
    bool IsSpecialModel() const;

    Qel::Ui::Controls::Frame* frame_ = nullptr;
    std::unique_ptr<CMirelEngInterface> engine_;
    std::map<int, MIString> productIds_;
    std::map<int, signed char> requestStatus_;
    std::map<int, int> scaledProgress_;
    std::map<int, double> contentSizes_;
    std::map<int, double> installSizes_;
    std::map<int, MIString> iconPaths_;
    MirelPopupBase* popup_ = nullptr;
    int lastClosedId_ = -1;
    int lastClosedValue_ = 0;
    std::vector<MirelPopupBase*> closedPopups_;
    bool releasePosted_ = false;
    bool readyToUse_ = false;
    std::vector<MIString> tabNames_;
    std::vector<int> tabFormIds_;
    bool upgradeCheckSent_ = false;
    bool initialRequestSucceeded_ = false;
    std::unique_ptr<CMirelRespXmlCheckAppUpgrade> checkUp_;
    bool navigationBlocked_ = false;
    // The form on top when a change went unanswered: the form under it
    // reads its list again when this one goes (compared, never used).
    const MirelFormBase* unconfirmedChangeForm_ = nullptr;
    std::vector<MirelFormBase*> formCbList_;
    // Second halves still to run, by the number their user event carries.
    int lastToken_ = 0;
    std::map<int, std::pair<MirelFormBase*, MirelFormBase*>> pendingSwitches_;
    std::map<int, MirelFormBase*> pendingRemovals_;
    std::unique_ptr<CMirelEmergencyUpgrade> emergencyUpgrade_;
    std::unique_ptr<MirelAutoLogin> autoLogin_;
    std::unique_ptr<MirelSignInFollowUp> signInFollowUp_;
    std::unique_ptr<Qel::App::PackageManager> packageManager_;
    std::unique_ptr<Qel::App::PackageManager> retiredPackageManager_;
    std::unique_ptr<MirelNotificationPopupManager> notificationManager_;
    int notificationFlags_ = 0;
    std::unique_ptr<CMirelConfigReplacement> configReplacement_;
    std::unique_ptr<CMirelConfigReplacement> retiredReplacement_;
    bool promotionBannerPending_ = false;
    std::unique_ptr<CMirelRespXmlBase> promotionBannerList_;
    bool subscribed_ = false;
};
