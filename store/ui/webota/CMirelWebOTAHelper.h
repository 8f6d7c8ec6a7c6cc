#pragma once
// Downloads of applications bought on the store's web site. A push message
// of request type "WebOTADL" (any letter case) that names the device's own
// account queues its product; the helper asks the store for the product's
// details and a download address and hands the download to the agent
// through the engine, one product at a time, with a one-second timer that
// retries what could not be sent and shows the processing popup while work
// remains. Started for such a push (start-up mode 1), it ends the
// application on its second idle tick. Process-wide singleton; main thread.

#include <deque>
#include <map>
#include <memory>

#include "IMirelEngInterfaceCb.h"
#include "net/IMirelPushObservers.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

namespace Qel { namespace Base { namespace Collection { class HashMap; } } }
class CMirelEngInterface;
class CMirelRespXmlProductDetails;

class CMirelWebOTAHelper : public IMirelPushEventObserver,
                           public IMirelEngInterfaceCb,
                           public Qel::Base::Runtime::ITimerEventListener {
public:
    static CMirelWebOTAHelper* GetInstance();
    // Only for the end of the process (and tests).
    static void RemoveInstance();
    virtual ~CMirelWebOTAHelper();

    MIResult Construct() { return E_SUCCESS; }
    MIResult SetMirelEngInterface(CMirelEngInterface* engine);
    void SetReady(bool ready) { ready_ = ready; }
    bool IsReady() const { return ready_; }

    void OnPushMessageReceived(const Qel::Messaging::PushMessage& message) override;
    // Takes the map (and its entries).
    void ProcessPushMessage(Qel::Base::Collection::HashMap* map);
    void EnqueueProductId(const MIString& productId) { queue_.push_back(productId); }
    bool DequeueProductId(MIString& productId);
    MIResult SendNextProductDetailsRequest();
    MIResult SendDownloadUriRequest(CMirelRespXmlProductDetails* details);
    MIResult SendAppDownloadRequest(int transactionId, const MIString& downloadUri);
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    void StartTimer();
    void StopTimer();
    bool IsNoPopupOrProcessingPopup() const;
    MIResult CheckUnreadPushAndTerminate();
    MIResult CancelRequest(int transactionId);

    bool IsBusy() const { return busy_; }
    bool IsAccountMismatch() const { return accountMismatch_; }
    int QueuedCount() const { return static_cast<int>(queue_.size()); }
    bool IsTimerRunning() const { return timer_ && timer_->IsRunning(); }
    // The app name of a download: the GUID made safe for a file name and the
    // extension of its content type.
    static MIString AppNameFor(const MIString& guid, int contentType);

private:
    CMirelWebOTAHelper() = default;
    void FinishProduct(int transactionId);

    CMirelEngInterface* engine_ = nullptr;
    std::map<int, MIString> transactions_;
    std::map<int, std::unique_ptr<CMirelRespXmlProductDetails>> details_;
    bool busy_ = false;
    bool accountMismatch_ = false;
    std::unique_ptr<Qel::Base::Runtime::Timer> timer_;
    std::deque<MIString> queue_;
    bool ready_ = false;
    bool terminatePending_ = false;
    bool registered_ = false;
};
