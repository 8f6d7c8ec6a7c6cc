#pragma once
// The engine's side of the link to the download agent: turns downloads,
// cancellations, pending-job requests and recommendation-info registrations
// into queued commands sent through the communicator, maps each product id
// to the engine's transaction id so that the agent's answers (which name
// only the product) reach their transaction until the install answer, and
// watches the agent with a one-shot timer (1500 ms after a pending-jobs
// request, 3000 ms after other commands) that runs while a sent command
// waits for its ACK (ACK type 11 + request type; an answer or a progress
// notice for a product acknowledges its commands too). A run-out drops the queue and relaunches
// the agent; downloads the agent had not taken fail when it stays silent for
// one more period. A download the agent took is watched on: when nothing of
// it was heard for DOWNLOAD_QUIET_MS, the agent is asked for its pending
// jobs; one the agent does not list, or that it leaves unanswered, fails.
// A download is refused (E_INVALID_STATE) while the
// client's port is held by another program. It also copies the agent's part of the settings to the
// shared folder when the agent announces itself. Owned by the engine
// interface; main thread.

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "agent/BDCommunicator.h"
#include "agent/BDRequestCmdQueue.h"
#include "agent/IBDCommunicatorObserver.h"
#include "agent/IMirelNetBdConnectionObserver.h"

#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class CMirelNetHttpParamBase;
class CMirelReqUpgradeBase;

class CMirelNetBdConnection : public IBDCommunicatorObserver, public Qel::Base::Runtime::ITimerEventListener {
public:
    enum ETrIdTableQueryType { TRID_ADD = 0, TRID_REMOVE = 1, TRID_GET = 2 };
    static constexpr long PENDING_JOBS_TIMEOUT_MS = 1500;
    static constexpr long COMMAND_TIMEOUT_MS = 3000;
    static constexpr long DOWNLOAD_QUIET_MS = 40000;
    // How long the pending-jobs answer of such a check may take.
    static constexpr long DOWNLOAD_CHECK_MS = 10000;
    // The quiet time from now on (tests shorten it; 0: DOWNLOAD_QUIET_MS).
    static void SetDownloadQuietBound(long milliseconds);
    static const char* const SHARED_CONFIG_FOLDER;   // "/Home/Share/"
    static const char* const SHARED_CONFIG_PATH;     // "/Home/Share/MirelConfig.ini"
    static const char* const CONFIG_PATH;            // "/Home/MirelConfig.ini"

    explicit CMirelNetBdConnection(IMirelNetBdConnectionObserver* observer);
    ~CMirelNetBdConnection() override;
    CMirelNetBdConnection(const CMirelNetBdConnection&) = delete;
    CMirelNetBdConnection& operator=(const CMirelNetBdConnection&) = delete;

    // The ports a link made from now on takes unless SetPorts names others
    // (the handset's until set; tests: a free client port, 0, and an agent
    // port of their own, so that none takes the handset's).
    static void SetDefaultPorts(int localPort, int agentPort);
    // Ports of the link (before Construct): the client's and the agent's.
    void SetPorts(int localPort, int agentPort) {
        localPort_ = localPort;
        agentPort_ = agentPort;
    }

    MIResult Construct();
    // The client's port is bound (tried again when it was taken).
    bool OpenLink();
    bool IsLinkOpen() const { return communicator_ && communicator_->IsBound(); }
    MIResult SendDownloadRequest(CMirelNetHttpParamBase* param);
    MIResult CancelRequest(int tId);
    MIResult SendUpgradeRequest(CMirelReqUpgradeBase* request);
    void RequestPendingJobs();
    void RequestRegisterRecommendList(int gender, int ageGroup, const MIString& userId);
    MIResult ClearPendingJobs();
    MIResult RegisterPendingJobs(CMirelNetHttpParamBase* param);
    bool IsDravikAlive() const { return alive_; }
    int GetRequestCountInQueue(byte type, bool includeSent) const;
    int ControlTransactionID(ETrIdTableQueryType query, const MIString& productId, int tId);
    // Index of the sent command an agent ACK of this type acknowledges, or -1.
    int GetSpecificCmdIdFromCmdList(byte ackType) const;

    int GetRequestedCmdCount() const { return requestedCmdCount_; }
    int GetQueuedCount() const { return cmdList_ ? cmdList_->GetCount() : 0; }
    bool IsStartAcknowledged() const { return startAcked_; }
    bool IsWatchdogRunning() const { return checkTimer_ && checkTimer_->IsRunning(); }
    BDCommunicator* GetCommunicator() const { return communicator_.get(); }

    // IBDCommunicatorObserver
    void OnBDCommNotifyCallbackDownloadProgress(byte reportType, MIString productId, long value) override;
    void OnBDCommRespCallbackDownload(byte result, MIString productId, MIString filePath) override;
    void OnBDCommRespCallbackInstall(byte result, MIString productId, MIString installedAppId) override;
    void OnBDCommRespCallbackCancel(byte result, MIString productId, long downloadedSize) override;
    void OnBDCommRespCallbackStartUxb(Qel::Base::Collection::LinkedList* jobs) override;
    void OnBDCommRespCallbackGetTempFileList(Qel::Base::Collection::LinkedList* entries) override;
    void OnBDCommRespCallbackDeleteTempFile(byte result, MIString fileName) override;
    void OnBDCommAckCallback(byte ackType, byte result) override;
    void OnBDCommBdAwakeCallback() override;

    // ITimerEventListener: the watchdog ran out.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    MIResult Initialize();
    MIResult InitTimer();
    void Append(BDRequestCmdQueue* command, byte reqType);
    void ManagerCmdQueue(byte reqType);
    MIResult PrepareTransferMirelConfig();
    MIResult WriteAgentSettings();
    void CompleteProduct(const MIString& productId, EMirelHttpStatus status);
    static bool CountsAsSent(byte type);
    std::vector<MIString> UnacknowledgedDownloads() const;
    void HeardFromAgent();
    void Retire(int index);
    void RetireProductCommands(const MIString& productId);
    // A word of this product's download from the agent.
    void HeardOf(const MIString& productId);
    void WatchQuietDownloads();
    void ArmQuietTimer();
    void FailCheckedDownloads(const char* why);

    IMirelNetBdConnectionObserver* observer_;
    std::unique_ptr<BDCommunicator> communicator_;
    std::unique_ptr<Qel::Base::Collection::LinkedList> cmdList_;
    std::map<std::u16string, int> trIdTable_;
    std::unique_ptr<Qel::Base::Runtime::Timer> checkTimer_;
    std::unique_ptr<Qel::Base::Runtime::Timer> quietTimer_;
    // Open downloads (those of trIdTable_) and when the agent last spoke of each.
    std::map<std::u16string, std::chrono::steady_clock::time_point> lastHeard_;
    // Downloads whose pending-jobs check is under way, and when it was asked.
    std::vector<MIString> checking_;
    std::chrono::steady_clock::time_point checkAsked_;
    int requestedCmdCount_ = 0;
    bool alive_ = false;
    bool startAcked_ = false;
    // Products whose downloads the agent had not taken when it was relaunched.
    std::vector<MIString> relaunchWaiting_;
    int localPort_;
    int agentPort_;
};
