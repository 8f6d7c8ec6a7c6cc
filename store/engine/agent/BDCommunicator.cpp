#include "agent/BDCommunicator.h"

#include "agent/BDCommAckParamBase.h"
#include "protocol/CMirelReqUpgradeBase.h"
#include "util/MirelLog.h"

#include "Qel/Net/Ip4Address.h"
#include "Qel/Net/NetEndPoint.h"

using namespace MirelAgentWire;
using Qel::Base::ByteBuffer;
using Qel::Net::Sockets::Socket;

namespace {

constexpr unsigned long kLoopback = 0x7F000001;

Qel::Net::NetEndPoint Loopback(int port) {
    return Qel::Net::NetEndPoint(Qel::Net::Ip4Address(kLoopback), static_cast<unsigned short>(port));
}

}  // namespace

BDCommunicator::BDCommunicator(IBDCommunicatorObserver* observer, int localPort, int agentPort)
    : pendingJobs_(Qel::Base::Collection::ElementOwnership::Owned),
      tempFiles_(Qel::Base::Collection::ElementOwnership::Owned),
      observer_(observer),
      localPort_(localPort),
      agentPort_(agentPort) {
    MIREL_LOG("[CLIENT] BDCommunicator()!!! Initialize & Create Socket");
    CreateSocket();
    pendingJobs_.Construct();
    tempFiles_.Construct();
}

BDCommunicator::~BDCommunicator() {
    CloseSocket();
    pendingJobs_.RemoveAll(true);
    tempFiles_.RemoveAll(true);
}

void BDCommunicator::CreateSocket() {
    MIREL_LOG("[MIREL BDCOMM] CreateSocket()!!!");
    socket_.reset(new Socket());
    if (socket_->Construct(Qel::Net::Sockets::NET_SOCKET_AF_IPV4, Qel::Net::Sockets::NET_SOCKET_TYPE_DATAGRAM,
                           Qel::Net::Sockets::NET_SOCKET_PROTOCOL_UDP) != E_SUCCESS) {
        return;
    }
    MIREL_LOG("[MIREL BDCOMM] Constructed UDP Socket\n");
    socket_->AddSocketListener(*this);
    socket_->AsyncSelectByListener(0x17);
    bound_ = socket_->Bind(Loopback(localPort_)) == E_SUCCESS;
    if (!bound_) {
        MIREL_LOG("[MIREL BDCOMM] Bind to port %d failed", localPort_);
    }
}

int BDCommunicator::LocalPort() const {
    const Qel::Net::NetEndPoint* local = bound_ ? socket_->GetLocalEndPoint() : nullptr;
    return local != nullptr ? local->GetPort() : 0;
}

bool BDCommunicator::Bind() {
    if (bound_) return true;
    // A socket whose bind failed may have been given another port since
    // (a send binds one): a new one tries the client's port afresh.
    CloseSocket();
    CreateSocket();
    return bound_;
}

void BDCommunicator::CloseSocket() {
    MIREL_LOG("[MIREL BDCOMM] CloseSocket()!!!\n");
    if (socket_) {
        socket_->Close();
        socket_.reset();
    }
}

MIResult BDCommunicator::Request(const BDCommReqParamBase* message) {
    if (message == nullptr) return E_FAILURE;
    ByteBuffer data;
    MIResult r = message->Serialize(&data);
    if (r != E_SUCCESS) return r;
    return SendData(&data);
}

MIResult BDCommunicator::Response(const BDCommRespParamBase* message) {
    if (message == nullptr) return E_FAILURE;
    ByteBuffer data;
    if (message->Serialize(&data) != E_SUCCESS || data.GetPointer() == nullptr) return E_SUCCESS;
    return SendData(&data);
}

// The result tells whether the datagram left; the queued commands do not
// look at it (their watchdog covers a lost one), a direct hand-off does.
MIResult BDCommunicator::SendData(ByteBuffer* data) {
    if (data == nullptr || !socket_ || !bound_) return E_INVALID_STATE;
    ByteBuffer copy;
    MIResult r = copy.Construct(*data);
    if (r != E_SUCCESS) return r;
    copy.SetPosition(0);
    r = socket_->SendTo(copy, Loopback(agentPort_));
    if (r != E_SUCCESS) {
        MIREL_LOG("[MIREL BDCOMM] : Fail to Sending Packet");
    }
    return r;
}

MIResult BDCommunicator::BDCommSendACK(int ackType, int result) {
    MIREL_LOG("[MIREL BDCOMM] ACK [%d] \n", ackType);
    BDCommRespParamBase ack;
    ack.RespType = static_cast<byte>(ackType);
    ack.Result = static_cast<byte>(result);
    return Response(&ack);
}

MIResult BDCommunicator::BDCommRequestDownload(const MIString& appId, const MIString& orderId,
                                               const MIString& productId, const MIString& uri,
                                               const MIString& filePath, const MIString& iconUrl,
                                               const MIString& iconPath, long contentSize, long installSize,
                                               byte loadType, byte pkgType, const MIString& appVersion) {
    BDCommReqParamDownload m;
    m.AppId = appId;
    m.OrderId = orderId;
    m.ProductID = productId;
    m.Uri = uri;
    m.FilePath = filePath;
    m.IconUrl = iconUrl;
    m.IconPath = iconPath;
    m.ContentSize = contentSize;
    m.InstallSize = installSize;
    m.LoadType = loadType;
    m.PkgType = pkgType;
    m.AppVersion = appVersion;
    return Request(&m);
}

MIResult BDCommunicator::BDCommCancelDownload(const MIString& productId) {
    BDCommReqParamCancelDownload m(BDCOMM_REQTYPE_CANCEL);
    m.ProductID = productId;
    return Request(&m);
}

MIResult BDCommunicator::BDCommPauseDownload(const MIString& productId) {
    BDCommReqParamCancelDownload m(BDCOMM_REQTYPE_PAUSE);
    m.ProductID = productId;
    return Request(&m);
}

MIResult BDCommunicator::BDCommTransferMirelConfig() {
    BDCommReqParamTransferMirelConfig m;
    return Request(&m);
}

MIResult BDCommunicator::BDCommSendStartUxb() {
    MIREL_LOG("[CLIENT] Start UXB\n");
    BDCommReqParamUxbSession m;
    m.SetUXBState(1);
    return Request(&m);
}

MIResult BDCommunicator::BDCommSendStopUxb() {
    MIREL_LOG("[CLIENT] Stop UXB\n");
    BDCommReqParamUxbSession m;
    m.SetUXBState(0);
    return Request(&m);
}

MIResult BDCommunicator::BDCommGetTempFileList() {
    MIREL_LOG("[CLIENT] Get Temp File List\n");
    BDCommReqParamManageTempFile m(BDCOMM_REQTYPE_GET_TEMPFILE_LIST);
    return Request(&m);
}

MIResult BDCommunicator::BDCommDelTempFile(const MIString& fileName) {
    MIREL_LOG("[CLIENT] DEL Temp File\n");
    BDCommReqParamManageTempFile m(BDCOMM_REQTYPE_DELETE_TEMPFILE);
    m.DelFileName = fileName;
    return Request(&m);
}

MIResult BDCommunicator::BDCommRequestGetImage(const MIString& uri, const MIString& productId) {
    BDCommReqParamImage m(uri, productId);
    return Request(&m);
}

MIResult BDCommunicator::BDCommUpgradeRequest(CMirelReqUpgradeBase* request) {
    if (request == nullptr) return E_FAILURE;
    BDCommReqParamUpgrade m;
    m.SetDravikDownUri(request->GetBdUrl());
    m.SetUxbDownUri(request->GetMirelUrl());
    m.SetDravikContentSize(static_cast<long>(request->GetBdSize()));
    m.SetUxbContentSize(static_cast<long>(request->GetMirelSize()));
    return Request(&m);
}

MIResult BDCommunicator::BDCommRegisterRecommendInfo(int gender, int ageGroup, const MIString& userId) {
    MIREL_LOG("[CLIENT] BDCommRegisterRecommendInfo\n");
    BDCommReqParamRegisterRecommendInfo m;
    m.Gender = gender;
    m.AgeGroup = ageGroup;
    m.UserId = userId;
    return Request(&m);
}

void BDCommunicator::OnSocketReadyToReceive(Socket&) { ReceiveData(); }

MIResult BDCommunicator::ReceiveData() {
    if (!socket_) return E_SUCCESS;
    unsigned long waiting = 0;
    if (socket_->Ioctl(Qel::Net::Sockets::NET_SOCKET_FIONREAD, waiting) != E_SUCCESS || waiting == 0) {
        // An empty datagram still has to be taken off the socket.
        waiting = 1;
    }
    ByteBuffer datagram;
    if (datagram.Construct(static_cast<int>(waiting)) != E_SUCCESS) return E_SUCCESS;
    Qel::Net::NetEndPoint sender(Qel::Net::Ip4Address(0UL), 0);
    if (socket_->ReceiveFrom(datagram, sender) != E_SUCCESS) {
        MIREL_LOG("[MIREL BDCOMM] : Failed Receiving Packet");
        return E_SUCCESS;
    }
    unsigned long from = 0;
    auto* address = dynamic_cast<const Qel::Net::Ip4Address*>(sender.GetAddress());
    // The agent sends from whatever port it was given; only the address is
    // fixed, so any loopback port is the agent's.
    if (address == nullptr || address->GetAddress(from) != E_SUCCESS || from != kLoopback) {
        MIREL_LOG("[MIREL BDCOMM] Datagram from a foreign sender dropped");
        return E_SUCCESS;
    }
    datagram.Flip();
    return PostProcessSocketReceive(&datagram);
}

MIResult BDCommunicator::PostProcessSocketReceive(ByteBuffer* datagram) {
    if (datagram == nullptr || observer_ == nullptr) return E_SUCCESS;
    byte kind;
    if (datagram->GetByte(kind) != E_SUCCESS) {
        MIREL_LOG("[MIREL BDCOMM] Empty datagram dropped");
        return E_SUCCESS;
    }
    switch (kind) {
        case BDCOMM_MSGTYPE_RESP:
            HandleResponse(*datagram);
            break;
        case BDCOMM_MSGTYPE_NOTIFY: {
            BDCommNotifyParamBase notify;
            if (notify.Deserialize(datagram) != E_SUCCESS) {
                MIREL_LOG("[MIREL BDCOMM] Malformed notification dropped");
                break;
            }
            observer_->OnBDCommNotifyCallbackDownloadProgress(notify.ReportType, notify.ProductID, notify.DownSize);
            break;
        }
        case BDCOMM_MSGTYPE_ACK: {
            MIREL_LOG("[CLIENT] BDCOMM_MSGTYPE_ACK\n");
            BDCommAckParamBase ack;
            if (ack.Deserialize(datagram) != E_SUCCESS) {
                MIREL_LOG("[MIREL BDCOMM] Malformed ACK dropped");
                break;
            }
            observer_->OnBDCommAckCallback(ack.AckType, ack.AckResult);
            break;
        }
        case BDCOMM_MSGTYPE_BD_AWAKE: {
            BDCommAwakeParamBase awake;
            if (awake.Deserialize(datagram) != E_SUCCESS) {
                MIREL_LOG("[MIREL BDCOMM] Malformed awake notice dropped");
                break;
            }
            MIREL_LOG("[CLIENT] BDCOMM_MSGTYPE_BD_AWAKE\n");
            observer_->OnBDCommBdAwakeCallback();
            break;
        }
        default:
            break;
    }
    return E_SUCCESS;
}

void BDCommunicator::HandleResponse(ByteBuffer& datagram) {
    byte type;
    if (datagram.GetByte(type) != E_SUCCESS) {
        MIREL_LOG("[MIREL BDCOMM] Short response dropped");
        return;
    }
    BDCommRespParamBase response;
    response.RespType = type;
    switch (type) {
        case BDCOMM_RESPTYPE_DOWNLOAD:
        case BDCOMM_RESPTYPE_INSTALL:
        case BDCOMM_RESPTYPE_CANCEL:
        case BDCOMM_RESPTYPE_PAUSE:
        case BDCOMM_RESPTYPE_DELETE_TEMPFILE:
            // The ACK goes out before the response is read.
            BDCommSendACK(ACK_RESP_BASE + type, 0);
            if (response.Deserialize(&datagram) != E_SUCCESS) return;
            break;
        case BDCOMM_RESPTYPE_START_UXB:
            HandleStartUxb(datagram);
            return;
        case BDCOMM_RESPTYPE_TEMPFILE_LIST:
            HandleTempFileList(response, datagram);
            return;
        default:
            return;
    }
    switch (type) {
        case BDCOMM_RESPTYPE_DOWNLOAD:
            observer_->OnBDCommRespCallbackDownload(response.Result, response.ProductID, response.FilePath);
            break;
        case BDCOMM_RESPTYPE_INSTALL:
            observer_->OnBDCommRespCallbackInstall(response.Result, response.ProductID, response.InstalledAppID);
            break;
        case BDCOMM_RESPTYPE_CANCEL:
        case BDCOMM_RESPTYPE_PAUSE:
            observer_->OnBDCommRespCallbackCancel(response.Result, response.ProductID, response.DownloadedSize);
            break;
        default:
            observer_->OnBDCommRespCallbackDeleteTempFile(response.Result, response.DelFileName);
            break;
    }
}

void BDCommunicator::HandleStartUxb(ByteBuffer& datagram) {
    MIREL_LOG("[MIRELENG][BDComm]Get Start uxb resp from BD");
    Reader counts(datagram.GetPointer() + datagram.GetPosition(), static_cast<std::size_t>(datagram.GetRemaining()));
    std::int32_t total = 0, current = 0;
    if (!counts.Int32(total) || !counts.Int32(current)) {
        MIREL_LOG("[MIRELENG][BDComm]Deserialize failed");
        return;
    }
    datagram.SetPosition(datagram.GetPosition() + 8);
    if (total <= 0) {
        MIREL_LOG("[MIRELENG][BDComm]Deserialize completed - No pending jobs");
        DropPendingJobs();
        observer_->OnBDCommRespCallbackStartUxb(&pendingJobs_);
        return;
    }
    // Page 1 starts a new list and drops one whose last page never came; a
    // page that does not continue the list being collected breaks it.
    if (current == 1) DropPendingJobs();
    if (current != pendingJobs_.GetCount() + 1 || (current > 1 && total != pendingTotal_) || current > total) {
        MIREL_LOG("[MIRELENG][BDComm]Pending job %d/%d out of sequence, list dropped", current, total);
        DropPendingJobs();
        return;
    }
    pendingTotal_ = total;
    BDCommRespParamUxbSession session(&pendingJobs_);
    session.SetTotalListCount(total);
    session.SetcurrentListCount(current);
    if (session.Deserialize(&datagram) != E_SUCCESS) {
        MIREL_LOG("[MIRELENG][BDComm]Deserialize failed");
        DropPendingJobs();
        return;
    }
    if (current == total) {
        observer_->OnBDCommRespCallbackStartUxb(&pendingJobs_);
        DropPendingJobs();
    }
}

void BDCommunicator::DropPendingJobs() {
    pendingJobs_.RemoveAll(true);
    pendingTotal_ = 0;
}

void BDCommunicator::HandleTempFileList(BDCommRespParamBase& response, ByteBuffer& datagram) {
    if (response.Deserialize(&datagram) != E_SUCCESS) return;
    tempTotal_ = response.TempFileListTotal;
    if (tempTotal_ == 0) {
        BDCommSendACK(ACK_RESP_BASE + BDCOMM_RESPTYPE_TEMPFILE_LIST, 0);
        observer_->OnBDCommRespCallbackGetTempFileList(&tempFiles_);
        return;
    }
    tempFiles_.Add(new BDRespGetTempFileList(response.TempFileListName, response.TempFileListSize));
    ++tempReceived_;
    MIREL_LOG("[MIREL BDCOMM] %ld/%ld\n", tempReceived_, tempTotal_);
    if (tempReceived_ == tempTotal_) {
        BDCommSendACK(ACK_RESP_BASE + BDCOMM_RESPTYPE_TEMPFILE_LIST, 0);
        observer_->OnBDCommRespCallbackGetTempFileList(&tempFiles_);
        tempTotal_ = 0;
        tempReceived_ = 0;
    }
}
