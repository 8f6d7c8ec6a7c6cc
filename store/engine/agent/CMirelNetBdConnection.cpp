#include "agent/CMirelNetBdConnection.h"

#include <algorithm>
#include <atomic>

#include "config/CMirelConfiguration.h"
#include "net/CMirelNetHttpParamApp.h"
#include "protocol/CMirelReqAppBase.h"
#include "protocol/CMirelReqUpgradeBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/Registry.h"

using namespace MirelAgentWire;

const char* const CMirelNetBdConnection::SHARED_CONFIG_FOLDER = "/Home/Share/";
const char* const CMirelNetBdConnection::SHARED_CONFIG_PATH = "/Home/Share/MirelConfig.ini";
const char* const CMirelNetBdConnection::CONFIG_PATH = "/Home/MirelConfig.ini";

namespace {
std::atomic<long> downloadQuietMs{CMirelNetBdConnection::DOWNLOAD_QUIET_MS};
std::atomic<int> defaultLocalPort{MirelAgentWire::CLIENT_PORT};
std::atomic<int> defaultAgentPort{MirelAgentWire::AGENT_PORT};
}  // namespace

CMirelNetBdConnection::CMirelNetBdConnection(IMirelNetBdConnectionObserver* observer)
    : observer_(observer), localPort_(defaultLocalPort), agentPort_(defaultAgentPort) {}

void CMirelNetBdConnection::SetDefaultPorts(int localPort, int agentPort) {
    defaultLocalPort = localPort;
    defaultAgentPort = agentPort;
}

CMirelNetBdConnection::~CMirelNetBdConnection() {
    if (communicator_) {
        communicator_->BDCommSendStopUxb();
        communicator_.reset();
    }
    if (checkTimer_) {
        checkTimer_->Cancel();
        checkTimer_.reset();
    }
    quietTimer_.reset();
    if (cmdList_) cmdList_->RemoveAll(true);
}

MIResult CMirelNetBdConnection::Construct() {
    MIResult r = Initialize();
    if (r != E_SUCCESS) {
        MIREL_LOG("[NET]Fail to initialization of NetConnection reasion = %s", GetErrorMessage(r));
    }
    return r;
}

bool CMirelNetBdConnection::OpenLink() { return communicator_ && communicator_->Bind(); }

MIResult CMirelNetBdConnection::Initialize() {
    communicator_.reset(new BDCommunicator(this, localPort_, agentPort_));
    cmdList_.reset(new Qel::Base::Collection::LinkedList(Qel::Base::Collection::ElementOwnership::Owned));
    cmdList_->Construct();
    alive_ = true;
    requestedCmdCount_ = 0;
    MIResult r = InitTimer();
    startAcked_ = false;
    return r;
}

MIResult CMirelNetBdConnection::InitTimer() {
    checkTimer_.reset(new Qel::Base::Runtime::Timer());
    if (checkTimer_->Construct(*this) != E_SUCCESS) {
        MIREL_LOG("[MIREL BDCOMM] Fail to construct __pBDCommCheckTimer");
        checkTimer_.reset();
        return E_FAILURE;
    }
    quietTimer_.reset(new Qel::Base::Runtime::Timer());
    if (quietTimer_->Construct(*this) != E_SUCCESS) {
        MIREL_LOG("[MIREL BDCOMM] Fail to construct the download watch");
        quietTimer_.reset();
        return E_FAILURE;
    }
    return E_SUCCESS;
}

void CMirelNetBdConnection::SetDownloadQuietBound(long milliseconds) {
    downloadQuietMs = milliseconds > 0 ? milliseconds : DOWNLOAD_QUIET_MS;
}

void CMirelNetBdConnection::HeardOf(const MIString& productId) {
    auto it = lastHeard_.find(productId.ToStdString());
    if (it != lastHeard_.end()) it->second = std::chrono::steady_clock::now();
}

void CMirelNetBdConnection::ArmQuietTimer() {
    if (!quietTimer_) return;
    auto next = std::chrono::steady_clock::time_point::max();
    if (!checking_.empty()) next = checkAsked_ + std::chrono::milliseconds(DOWNLOAD_CHECK_MS);
    for (const auto& entry : lastHeard_) {
        bool checked = std::any_of(checking_.begin(), checking_.end(),
                                   [&](const MIString& p) { return p.ToStdString() == entry.first; });
        if (!checked) next = std::min(next, entry.second + std::chrono::milliseconds(downloadQuietMs.load()));
    }
    if (next == std::chrono::steady_clock::time_point::max()) {
        quietTimer_->Cancel();
        return;
    }
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    quietTimer_->Start(std::max<long>(1, static_cast<long>(wait.count()) + 1));
}

void CMirelNetBdConnection::WatchQuietDownloads() {
    auto now = std::chrono::steady_clock::now();
    if (!checking_.empty() && now >= checkAsked_ + std::chrono::milliseconds(DOWNLOAD_CHECK_MS)) {
        FailCheckedDownloads("no pending-jobs answer");
    }
    bool ask = false;
    for (const auto& entry : lastHeard_) {
        MIString productId(entry.first.c_str());
        bool checked = std::any_of(checking_.begin(), checking_.end(),
                                   [&](const MIString& p) { return p == productId; });
        if (!checked && now >= entry.second + std::chrono::milliseconds(downloadQuietMs.load())) {
            MIREL_LOG("[MIRELENG][BDConnection]Nothing heard of download %s, asking the agent",
                      productId.ToUtf8().c_str());
            checking_.push_back(productId);
            ask = true;
        }
    }
    if (ask) {
        checkAsked_ = now;
        RequestPendingJobs();
    }
    ArmQuietTimer();
}

void CMirelNetBdConnection::FailCheckedDownloads(const char* why) {
    std::vector<MIString> failed;
    failed.swap(checking_);
    for (const MIString& productId : failed) {
        MIREL_LOG("[MIRELENG][BDConnection]Download %s failed: %s", productId.ToUtf8().c_str(), why);
        RetireProductCommands(productId);
        CompleteProduct(productId, EMirelHttpStatus_SendFailed);
    }
}

void CMirelNetBdConnection::Append(BDRequestCmdQueue* command, byte reqType) {
    if (!cmdList_) {
        MIREL_LOG("[MirelView] Failed: null");
        delete command;
        return;
    }
    cmdList_->Add(command);
    ManagerCmdQueue(reqType);
}

MIResult CMirelNetBdConnection::SendDownloadRequest(CMirelNetHttpParamBase* param) {
    if (param == nullptr) {
        MIREL_LOG("[MirelView] Failed: null");
        return E_FAILURE;
    }
    if (param->kind != EMIRELNET_HTTP_REQ_APP) {
        MIREL_LOG("[MIRELENG][BDConnection]Wrong request arrived! type = 0x%x, tId = 0x%x",
                  static_cast<unsigned>(param->kind), static_cast<unsigned>(param->transactionId));
        return E_SUCCESS;
    }
    auto* app = static_cast<CMirelNetHttpParamApp*>(param);
    if (!OpenLink()) {
        MIREL_LOG("[MIREL BDCOMM] Port %d is held by another program, download %s refused", localPort_,
                  app->GetProductId().ToUtf8().c_str());
        return E_INVALID_STATE;
    }
    auto* command = new BDRequestCmdQueue(BDCOMM_REQTYPE_DOWNLOAD);
    command->appId = app->GetAppId();
    command->orderId = app->GetOrderId();
    command->productId = app->GetProductId();
    command->uri = app->GetAppUri();
    command->fileName = app->GetAppName();
    command->iconUrl = app->GetIconUrl();
    command->iconPath = app->GetIconPath();
    command->contentSize = static_cast<long>(app->contentSize);
    command->installSize = app->installSize;
    command->loadType = app->loadType;
    command->pkgType = app->pkgType;
    command->appVersion = app->GetAppVersion();
    Append(command, BDCOMM_REQTYPE_DOWNLOAD);
    ControlTransactionID(TRID_ADD, app->GetProductId(), app->transactionId);
    return E_SUCCESS;
}

MIResult CMirelNetBdConnection::CancelRequest(int tId) {
    if (trIdTable_.empty()) {
        MIREL_LOG("[MIREL BDCOMM] Wrong cancel request!");
        return E_FAILURE;
    }
    for (const auto& entry : trIdTable_) {
        if (entry.second == tId) {
            MIREL_LOG("[MIREL BDCOMM] CancelRequest(tId=%d)\n", tId);
            auto* command = new BDRequestCmdQueue(BDCOMM_REQTYPE_CANCEL);
            command->fileName = MIString(entry.first.c_str());
            Append(command, BDCOMM_REQTYPE_CANCEL);
            return E_SUCCESS;
        }
    }
    return E_SUCCESS;
}

MIResult CMirelNetBdConnection::SendUpgradeRequest(CMirelReqUpgradeBase* request) {
    if (!communicator_ || request == nullptr) {
        MIREL_LOG("[MirelView] Failed: null");
        return E_FAILURE;
    }
    return communicator_->BDCommUpgradeRequest(request);
}

void CMirelNetBdConnection::RequestPendingJobs() {
    MIREL_LOG("[MIRELENG][BDConnection]Request pending jobs");
    Append(new BDRequestCmdQueue(BDCOMM_REQTYPE_START_UXB), BDCOMM_REQTYPE_START_UXB);
}

void CMirelNetBdConnection::RequestRegisterRecommendList(int gender, int ageGroup, const MIString& userId) {
    MIREL_LOG("[MIRELENG][BDConnection]Request RegisterRecommendList");
    auto* command = new BDRequestCmdQueue(BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO);
    command->gender = gender;
    command->ageGroup = ageGroup;
    command->userId = userId;
    Append(command, BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO);
}

MIResult CMirelNetBdConnection::ClearPendingJobs() {
    if (cmdList_ && cmdList_->GetCount() > 0) {
        MIREL_LOG("[MIRELENG][BDConnection]clear all pending jobs in BD");
        cmdList_->RemoveAll(true);
    }
    if (!trIdTable_.empty()) {
        MIREL_LOG("[MIRELENG][BDConnection]clear all pending jobs TID Table in BD");
        trIdTable_.clear();
    }
    lastHeard_.clear();
    checking_.clear();
    return E_SUCCESS;
}

MIResult CMirelNetBdConnection::RegisterPendingJobs(CMirelNetHttpParamBase* param) {
    if (param == nullptr) {
        MIREL_LOG("[MirelView] Failed: null");
        return E_FAILURE;
    }
    if (param->kind != EMIRELNET_HTTP_REQ_APP) {
        MIREL_LOG("[MIRELENG][BDConnection]Wrong request arrived! type = 0x%x, tId = 0x%x",
                  static_cast<unsigned>(param->kind), static_cast<unsigned>(param->transactionId));
        return E_SUCCESS;
    }
    auto* app = static_cast<CMirelNetHttpParamApp*>(param);
    ControlTransactionID(TRID_ADD, app->GetProductId(), app->transactionId);
    return E_SUCCESS;
}

int CMirelNetBdConnection::GetRequestCountInQueue(byte type, bool includeSent) const {
    if (!cmdList_) return 0;
    int count = 0;
    for (int i = 0; i < cmdList_->GetCount(); ++i) {
        auto* command = dynamic_cast<const BDRequestCmdQueue*>(cmdList_->GetAt(i));
        if (command && command->type == type && (includeSent || !command->sent)) ++count;
    }
    return count;
}

int CMirelNetBdConnection::ControlTransactionID(ETrIdTableQueryType query, const MIString& productId, int tId) {
    const std::u16string& key = productId.ToStdString();
    switch (query) {
        case TRID_ADD:
            // One entry per product: a new registration takes it over.
            trIdTable_[key] = tId;
            lastHeard_[key] = std::chrono::steady_clock::now();
            ArmQuietTimer();
            return -1;
        case TRID_REMOVE:
            trIdTable_.erase(key);
            lastHeard_.erase(key);
            checking_.erase(std::remove(checking_.begin(), checking_.end(), productId), checking_.end());
            return -1;
        default: {
            if (trIdTable_.empty()) {
                MIREL_LOG("[Mirel] Fail to get Trid\n");
                return -1;
            }
            auto it = trIdTable_.find(key);
            return key.empty() || it == trIdTable_.end() ? -1 : it->second;
        }
    }
}

void CMirelNetBdConnection::ManagerCmdQueue(byte reqType) {
    if (!cmdList_ || !communicator_ || !checkTimer_) {
        MIREL_LOG("[MirelView] Failed: null");
        return;
    }
    MIREL_LOG("[MIREL BDCOMM] ManagerCmdQueue() ReqType = [%d], QueuedCount = [%d]\n", reqType, cmdList_->GetCount());
    if (!alive_) MIREL_LOG("[MIREL BDCOMM] Dravik is NOT alived.\n");
    for (int i = 0; i < cmdList_->GetCount();) {
        auto* c = dynamic_cast<BDRequestCmdQueue*>(cmdList_->GetAt(i));
        if (c == nullptr || c->sent) {
            ++i;
            continue;
        }
        MIREL_LOG("[MIREL BDCOMM] request!!! reqType=[%d]", c->type);
        c->sent = true;
        bool counts = CountsAsSent(c->type);
        bool remove = false;
        switch (c->type) {
            case BDCOMM_REQTYPE_DOWNLOAD:
                communicator_->BDCommRequestDownload(c->appId, c->orderId, c->productId, c->uri, c->fileName,
                                                     c->iconUrl, c->iconPath, c->contentSize, c->installSize,
                                                     c->loadType, c->pkgType, c->appVersion);
                break;
            case BDCOMM_REQTYPE_CANCEL: communicator_->BDCommCancelDownload(c->fileName); break;
            case BDCOMM_REQTYPE_PAUSE: communicator_->BDCommPauseDownload(c->fileName); break;
            case BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG:
                communicator_->BDCommTransferMirelConfig();
                remove = true;
                break;
            case BDCOMM_REQTYPE_START_UXB: communicator_->BDCommSendStartUxb(); break;
            case BDCOMM_REQTYPE_STOP_UXB:
                communicator_->BDCommSendStopUxb();
                break;
            case BDCOMM_REQTYPE_GET_TEMPFILE_LIST: communicator_->BDCommGetTempFileList(); break;
            case BDCOMM_REQTYPE_DELETE_TEMPFILE: communicator_->BDCommDelTempFile(c->fileName); break;
            case BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO:
                communicator_->BDCommRegisterRecommendInfo(c->gender, c->ageGroup, c->userId);
                remove = true;
                break;
            default: break;
        }
        if (counts) ++requestedCmdCount_;
        if (remove) {
            cmdList_->RemoveAt(i, true);
        } else {
            ++i;
        }
    }
    MIREL_LOG("[MIREL BDCOMM] Current total rqueued count = [%d]\n", requestedCmdCount_);
    // The watchdog runs only while a sent command waits for its ACK.
    if (requestedCmdCount_ == 0) return;
    if (reqType == BDCOMM_REQTYPE_START_UXB) {
        MIREL_LOG("[MIREL BDCOMM] Timer Start!!! 1500ms\n");
        checkTimer_->Start(PENDING_JOBS_TIMEOUT_MS);
    } else if (reqType != BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG && reqType != BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO) {
        MIREL_LOG("[MIREL BDCOMM] Timer Start!!! 3000ms\n");
        checkTimer_->Start(COMMAND_TIMEOUT_MS);
    }
}

void CMirelNetBdConnection::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (&timer == quietTimer_.get()) {
        WatchQuietDownloads();
        return;
    }
    // A check asked of an agent that does not answer ends its downloads.
    FailCheckedDownloads("the agent does not answer");
    if (!cmdList_) {
        MIREL_LOG("[MirelView] Failed: null");
        return;
    }
    MIREL_LOG("[MIREL BDCOMM] Timer Expired!!!!!!!");
    MIREL_LOG("[MIREL BDCOMM] __requestCmdList Count=[%d], __requestedCmdCount=[%d]", cmdList_->GetCount(),
              requestedCmdCount_);
    // Silent since its relaunch too: the downloads it never took are failed
    // rather than left open for ever.
    std::vector<MIString> abandoned;
    abandoned.swap(relaunchWaiting_);
    for (const MIString& productId : abandoned) {
        MIREL_LOG("[MIRELENG][NET]Agent silent after relaunch, download %s failed", productId.ToUtf8().c_str());
        CompleteProduct(productId, EMirelHttpStatus_SendFailed);
    }
    std::vector<MIString> waiting = UnacknowledgedDownloads();
    alive_ = false;
    cmdList_->RemoveAll(true);
    requestedCmdCount_ = 0;
    CMirelUtil* util = CMirelUtil::GetInstance();
    MIResult r = util ? util->StartDravik() : E_FAILURE;
    if (r != E_SUCCESS) MIREL_LOG("[MIRELENG][NET]Last error = %s", GetErrorMessage(r));
    if (startAcked_) {
        alive_ = true;
    } else {
        startAcked_ = true;
    }
    // Downloads the agent did not take wait one more period for the
    // relaunched agent to speak.
    if (!waiting.empty()) {
        relaunchWaiting_ = std::move(waiting);
        checkTimer_->Start(COMMAND_TIMEOUT_MS);
    }
}

std::vector<MIString> CMirelNetBdConnection::UnacknowledgedDownloads() const {
    std::vector<MIString> products;
    for (int i = 0; i < cmdList_->GetCount(); ++i) {
        auto* c = dynamic_cast<const BDRequestCmdQueue*>(cmdList_->GetAt(i));
        if (c && c->type == BDCOMM_REQTYPE_DOWNLOAD && c->sent && trIdTable_.count(c->productId.ToStdString()) != 0) {
            products.push_back(c->productId);
        }
    }
    return products;
}

void CMirelNetBdConnection::HeardFromAgent() {
    alive_ = true;
    if (relaunchWaiting_.empty()) return;
    relaunchWaiting_.clear();
    if (requestedCmdCount_ == 0 && checkTimer_) checkTimer_->Cancel();
}

void CMirelNetBdConnection::Retire(int index) {
    cmdList_->RemoveAt(index, true);
    if (requestedCmdCount_ > 0) --requestedCmdCount_;
    if (requestedCmdCount_ == 0 && checkTimer_ && relaunchWaiting_.empty()) {
        MIREL_LOG("[MIREL BDCOMM] Nothing waits for an ACK, timer stopped");
        checkTimer_->Cancel();
    }
}

void CMirelNetBdConnection::RetireProductCommands(const MIString& productId) {
    if (!cmdList_) return;
    for (int i = cmdList_->GetCount() - 1; i >= 0; --i) {
        auto* c = dynamic_cast<const BDRequestCmdQueue*>(cmdList_->GetAt(i));
        bool forProduct = c && c->sent &&
                          ((c->type == BDCOMM_REQTYPE_DOWNLOAD && c->productId == productId) ||
                           ((c->type == BDCOMM_REQTYPE_CANCEL || c->type == BDCOMM_REQTYPE_PAUSE) &&
                            c->fileName == productId));
        if (forProduct) Retire(i);
    }
}

int CMirelNetBdConnection::GetSpecificCmdIdFromCmdList(byte ackType) const {
    if (!cmdList_ || ackType < ACK_RESP_BASE) return -1;
    // The agent acknowledges request type t with ACK type 11 + t (16 for a
    // start-Uxb request); the oldest sent command of that type is meant.
    int type = ackType - ACK_RESP_BASE;
    for (int i = 0; i < cmdList_->GetCount(); ++i) {
        auto* c = dynamic_cast<const BDRequestCmdQueue*>(cmdList_->GetAt(i));
        if (c && c->sent && c->type == type && CountsAsSent(c->type)) return i;
    }
    return -1;
}

bool CMirelNetBdConnection::CountsAsSent(byte type) {
    switch (type) {
        case BDCOMM_REQTYPE_DOWNLOAD:
        case BDCOMM_REQTYPE_CANCEL:
        case BDCOMM_REQTYPE_PAUSE:
        case BDCOMM_REQTYPE_START_UXB:
        case BDCOMM_REQTYPE_GET_TEMPFILE_LIST:
        case BDCOMM_REQTYPE_DELETE_TEMPFILE: return true;
        default: return false;
    }
}

void CMirelNetBdConnection::CompleteProduct(const MIString& productId, EMirelHttpStatus status) {
    int tId = ControlTransactionID(TRID_GET, productId, 0);
    if (tId != -1 && observer_) observer_->MirelBdTransactionCompleted(status, tId);
    ControlTransactionID(TRID_REMOVE, productId, 0);
}

void CMirelNetBdConnection::OnBDCommNotifyCallbackDownloadProgress(byte reportType, MIString productId, long value) {
    HeardFromAgent();
    HeardOf(productId);
    // Progress of a job shows the agent took its commands.
    if (reportType != EMirelProgress_AgentNotice) RetireProductCommands(productId);
    int tId = ControlTransactionID(TRID_GET, productId, 0);
    if ((reportType == EMirelProgress_AgentNotice || tId != -1) && observer_) {
        observer_->MirelBdTransactionProgress(static_cast<EMirelProgressType>(reportType), static_cast<int>(value),
                                              productId);
    }
}

void CMirelNetBdConnection::OnBDCommRespCallbackDownload(byte result, MIString productId, MIString filePath) {
    HeardFromAgent();
    HeardOf(productId);
    MIREL_LOG("                Download Completed\n");
    MIREL_LOG("result = %s, product = %s, path = %s", result == 0 ? "SUCCESS" : "FAIL", productId.ToUtf8().c_str(),
              filePath.ToUtf8().c_str());
    RetireProductCommands(productId);
    // A downloaded package still has to be installed: the entry stays so the
    // install progress and the install answer reach the transaction.
    if (result != 0) CompleteProduct(productId, EMirelHttpStatus_SendFailed);
}

void CMirelNetBdConnection::OnBDCommRespCallbackInstall(byte result, MIString productId, MIString installedAppId) {
    HeardFromAgent();
    MIREL_LOG("                Install Completed\n");
    MIREL_LOG("result = %d, product = %s, app = %s", result, productId.ToUtf8().c_str(),
              installedAppId.ToUtf8().c_str());
    RetireProductCommands(productId);
    CompleteProduct(productId, result == 0 ? EMirelHttpStatus_Success : EMirelHttpStatus_SendFailed);
}

void CMirelNetBdConnection::OnBDCommRespCallbackCancel(byte result, MIString productId, long downloadedSize) {
    HeardFromAgent();
    MIREL_LOG("              Cancel Completed\n");
    MIREL_LOG("result = %s, product = %s, size = %ld", result == 0 ? "SUCCESS" : "FAIL", productId.ToUtf8().c_str(),
              downloadedSize);
    RetireProductCommands(productId);
    // A cancelled or paused job ends its transaction, never as a success.
    CompleteProduct(productId, EMirelHttpStatus_Aborted);
}

void CMirelNetBdConnection::OnBDCommRespCallbackStartUxb(Qel::Base::Collection::LinkedList* jobs) {
    HeardFromAgent();
    if (jobs == nullptr) {
        MIREL_LOG("[MIRELENG][BDConnection]Abnormal pending list arrived.");
        return;
    }
    // The checked downloads the agent still has go on; the others failed.
    std::vector<MIString> checked;
    checked.swap(checking_);
    for (const MIString& productId : checked) {
        bool listed = false;
        for (int i = 0; i < jobs->GetCount() && !listed; ++i) {
            auto* job = dynamic_cast<const CMirelReqAppBase*>(jobs->GetAt(i));
            listed = job != nullptr && job->GetProductId() == productId;
        }
        if (listed) {
            HeardOf(productId);
        } else {
            checking_.push_back(productId);
        }
    }
    FailCheckedDownloads("the agent does not have it");
    ArmQuietTimer();
    if (observer_) observer_->MirelBdReportPendingJobs(jobs);
}

void CMirelNetBdConnection::OnBDCommRespCallbackGetTempFileList(Qel::Base::Collection::LinkedList* entries) {
    HeardFromAgent();
    if (entries == nullptr) return;
    MIREL_LOG("\t\tReceive Temp File List...count = (%d)\n", entries->GetCount());
    for (int i = 0; i < entries->GetCount(); ++i) {
        auto* entry = dynamic_cast<const BDRespGetTempFileList*>(entries->GetAt(i));
        if (entry) MIREL_LOG("%s (%ld)", entry->GetFileName().ToUtf8().c_str(), entry->GetFileSize());
    }
    entries->RemoveAll(true);
}

void CMirelNetBdConnection::OnBDCommRespCallbackDeleteTempFile(byte result, MIString fileName) {
    HeardFromAgent();
    MIREL_LOG("result = %s, file = %s", result == 0 ? "SUCCESS" : "FAIL", fileName.ToUtf8().c_str());
}

void CMirelNetBdConnection::OnBDCommAckCallback(byte ackType, byte) {
    HeardFromAgent();
    if (ackType == ACK_START_UXB) startAcked_ = true;
    int index = GetSpecificCmdIdFromCmdList(ackType);
    if (index == -1) {
        MIREL_LOG("[MIREL BDCOMM] Invalid ACK\n");
        return;
    }
    Retire(index);
}

void CMirelNetBdConnection::OnBDCommBdAwakeCallback() {
    MIREL_LOG("[MIRELENG][NET]BD Awake!!");
    bool wasAlive = alive_;
    HeardFromAgent();
    if (wasAlive) {
        MIREL_LOG("[MIRELENG][NET]Dravik is aleady alived");
        return;
    }
    Append(new BDRequestCmdQueue(BDCOMM_REQTYPE_START_UXB), BDCOMM_REQTYPE_START_UXB);
    if (PrepareTransferMirelConfig() == E_SUCCESS) {
        Append(new BDRequestCmdQueue(BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG), BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG);
    } else {
        MIREL_LOG("[MIRELENG][NET] Fail to prepare to Transfer MirelConfig.ini");
    }
}

MIResult CMirelNetBdConnection::PrepareTransferMirelConfig() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    if (config == nullptr || !config->GetIsTransferMirelConfig()) return E_FAILURE;
    MIString folder(SHARED_CONFIG_FOLDER);
    if (!Qel::Io::File::IsFileExist(folder)) Qel::Io::Directory::Create(folder, true);
    MIResult r = WriteAgentSettings();
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][NET] Failed to copy MirelConfig.ini reason = %s", GetErrorMessage(r));
        return r;
    }
    MIREL_LOG("[MIRELENG][NET] Success to copy MirelConfig.ini reason = %s", GetErrorMessage(r));
    if (!config->SetIsTransferMirelConfig(false, true)) {
        // Not saved: at least this run does not copy again.
        config->SetIsTransferMirelConfig(false, false);
    }
    return E_SUCCESS;
}

MIResult CMirelNetBdConnection::WriteAgentSettings() {
    // The shared folder is readable by the agent: only the hosts, folders
    // and device and configuration ids it works with go there, never what
    // the user signed in with.
    static const int kAgentKeys[] = {
        CMirelConfiguration::MIREL_CONFIG_HUB_URL,          CMirelConfiguration::MIREL_CONFIG_STAGING_ENABLE,
        CMirelConfiguration::MIREL_CONFIG_IMG_HOST_ADDR,    CMirelConfiguration::MIREL_CONFIG_APP_HOST_ADDR,
        CMirelConfiguration::MIREL_CONFIG_DOC_HOST_ADDR,    CMirelConfiguration::MIREL_CONFIG_IMG_FOLDER,
        CMirelConfiguration::MIREL_CONFIG_APP_FOLDER,       CMirelConfiguration::MIREL_CONFIG_DOC_FOLDER,
        CMirelConfiguration::MIREL_CONFIG_TEMP_FOLDER,      CMirelConfiguration::MIREL_CONFIG_FAKE_IMEI,
        CMirelConfiguration::MIREL_CONFIG_FAKE_MCC,         CMirelConfiguration::MIREL_CONFIG_FAKE_MNC,
        CMirelConfiguration::MIREL_CONFIG_FAKE_MODEL,       CMirelConfiguration::MIREL_CONFIG_FAKE_CSC,
        CMirelConfiguration::MIREL_CONFIG_FAKE_MIREL_VERSION, CMirelConfiguration::MIREL_CONFIG_FAKE_OPEN_API_VERSION,
        CMirelConfiguration::MIREL_CONFIG_CACHED_HOST_ADDR, CMirelConfiguration::MIREL_CONFIG_PROXY_ADDR,
        CMirelConfiguration::MIREL_CONFIG_MIREL_CONFIG_ID,
    };
    const MIString section(CMirelConfiguration::SECTION_NAME);
    Qel::Io::Registry source;
    MIResult r = source.Construct(MIString(CONFIG_PATH), false);
    if (r != E_SUCCESS) return r;
    MIString part = MIString(SHARED_CONFIG_PATH) + MIString(".part");
    Qel::Io::File::Remove(part);
    {
        Qel::Io::Registry copy;
        r = copy.Construct(part, true);
        if (r == E_SUCCESS) r = copy.AddSection(section);
        for (int key : kAgentKeys) {
            MIString name = CMirelConfiguration::KeyName(key);
            MIString value;
            if (r == E_SUCCESS && source.GetValue(section, name, value) == E_SUCCESS) {
                r = copy.AddValue(section, name, value);
            }
        }
        if (r == E_SUCCESS) r = copy.Flush();
    }
    // The copy replaces the shared file in one step.
    if (r == E_SUCCESS) r = Qel::Io::File::Replace(part, MIString(SHARED_CONFIG_PATH));
    if (r != E_SUCCESS) Qel::Io::File::Remove(part);
    return r;
}
