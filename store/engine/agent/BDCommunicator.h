#pragma once
// The store client's end of the datagram link to the download agent: one UDP
// socket bound to 127.0.0.1 (port 8082 unless told otherwise) that sends each
// command as its datagram to the agent (127.0.0.1, port 8081 unless told
// otherwise), acknowledges the agent's responses before decoding them,
// reassembles the pending-job and temporary-file lists and hands every
// decoded message to its observer, the agent link. Datagrams from any other
// sender than the agent's loopback address and port, and datagrams that do
// not match their layout, are dropped and logged. While its port is held by
// another program nothing is sent (the agent's answers would reach that
// program); Bind tries the port again. Owned by the agent link; main thread
// (socket events arrive on its loop).

#include <memory>

#include "agent/BDCommReqParamBase.h"
#include "agent/BDCommRespParamBase.h"
#include "agent/IBDCommunicatorObserver.h"
#include "agent/MirelAgentWire.h"

#include "Qel/Base/Collection/LinkedList.h"
#include "Qel/Net/Sockets/ISocketEventListener.h"
#include "Qel/Net/Sockets/Socket.h"

class CMirelReqUpgradeBase;

class BDCommunicator : public Qel::Base::Object, public virtual Qel::Net::Sockets::ISocketEventListener {
public:
    explicit BDCommunicator(IBDCommunicatorObserver* observer, int localPort = MirelAgentWire::CLIENT_PORT,
                            int agentPort = MirelAgentWire::AGENT_PORT);
    ~BDCommunicator() override;
    BDCommunicator(const BDCommunicator&) = delete;
    BDCommunicator& operator=(const BDCommunicator&) = delete;

    MIResult BDCommRequestDownload(const MIString& appId, const MIString& orderId, const MIString& productId,
                                   const MIString& uri, const MIString& filePath, const MIString& iconUrl,
                                   const MIString& iconPath, long contentSize, long installSize, byte loadType,
                                   byte pkgType, const MIString& appVersion);
    MIResult BDCommCancelDownload(const MIString& productId);
    MIResult BDCommPauseDownload(const MIString& productId);
    MIResult BDCommTransferMirelConfig();
    MIResult BDCommSendStartUxb();
    MIResult BDCommSendStopUxb();
    MIResult BDCommGetTempFileList();
    MIResult BDCommDelTempFile(const MIString& fileName);
    MIResult BDCommRequestGetImage(const MIString& uri, const MIString& productId);
    MIResult BDCommUpgradeRequest(CMirelReqUpgradeBase* request);
    MIResult BDCommRegisterRecommendInfo(int gender, int ageGroup, const MIString& userId);
    MIResult BDCommSendACK(int ackType, int result);

    MIResult Request(const BDCommReqParamBase* message);
    MIResult Response(const BDCommRespParamBase* message);
    MIResult SendData(Qel::Base::ByteBuffer* data);

    // Dispatches one received datagram (flipped); public for the link's tests.
    MIResult PostProcessSocketReceive(Qel::Base::ByteBuffer* datagram);

    bool IsBound() const { return bound_; }
    // The port the client's end is bound to (one the system chose when it
    // was given 0); 0 while unbound.
    int LocalPort() const;
    // Binds the client's port when an earlier try found it taken; true once bound.
    bool Bind();

    void OnSocketConnected(Qel::Net::Sockets::Socket&) override {}
    void OnSocketClosed(Qel::Net::Sockets::Socket&, Qel::Net::Sockets::NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Qel::Net::Sockets::Socket& socket) override;
    void OnSocketReadyToSend(Qel::Net::Sockets::Socket&) override {}
    void OnSocketAccept(Qel::Net::Sockets::Socket&) override {}

private:
    void CreateSocket();
    void CloseSocket();
    MIResult ReceiveData();
    void HandleResponse(Qel::Base::ByteBuffer& datagram);
    void HandleStartUxb(Qel::Base::ByteBuffer& datagram);
    void DropPendingJobs();
    void HandleTempFileList(BDCommRespParamBase& response, Qel::Base::ByteBuffer& datagram);

    std::unique_ptr<Qel::Net::Sockets::Socket> socket_;
    Qel::Base::Collection::LinkedList pendingJobs_;
    Qel::Base::Collection::LinkedList tempFiles_;
    IBDCommunicatorObserver* observer_;
    int localPort_;
    int agentPort_;
    bool bound_ = false;
    // The total of the pending-job list being collected.
    std::int32_t pendingTotal_ = 0;
    // The temporary-file list being received: its total and entries so far.
    long tempTotal_ = 0;
    long tempReceived_ = 0;
};
