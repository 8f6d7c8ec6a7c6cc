#pragma once
// Shared vocabulary of the store engine's transport: transaction outcomes,
// progress kinds and the kinds of transaction parameters.

#include <cstdint>

typedef int TransactionId;

// Outcome of one transaction as the transport reports it to the engine.
enum EMirelHttpStatus : std::uint8_t {
    EMirelHttpStatus_Success = 0,
    EMirelHttpStatus_SendFailed = 1,
    EMirelHttpStatus_Aborted = 2,
    EMirelHttpStatus_Redirected = 3,
    // The server answered with a status that is not a success, or the body
    // could not be stored whole; the engine reports it as a transport failure.
    EMirelHttpStatus_Failed = 4,
    // The connection never opened (no network, no such host, refused, no
    // TLS agreement): the request did not reach the server.
    EMirelHttpStatus_NotConnected = 5,
    // The server took the request and sent nothing within the idle bound.
    EMirelHttpStatus_TimedOut = 6,
    // The server answered but the answer could not be stored (no room).
    EMirelHttpStatus_StorageFull = 7,
};

// Kind of a progress report; passed through by the engine unchanged.
enum EMirelProgressType : std::uint8_t {
    EMirelProgress_Downloading = 0,
    EMirelProgress_Installing = 1,
    EMirelProgress_AgentNotice = 2,
};

enum EMirelNetHttpReqType : std::int8_t {
    EMIRELNET_HTTP_REQ_NONE = -1,
    EMIRELNET_HTTP_REQ_DOC = 0,
    EMIRELNET_HTTP_REQ_IMG = 1,
    EMIRELNET_HTTP_REQ_APP = 2,
};

enum EMirelNetThreadTransactionMode : std::uint8_t {
    EMirelNetThreadMode_Normal = 0,
    EMirelNetThreadMode_Single = 1,
};

// User events of the transport road.
constexpr unsigned int MIREL_EVENT_START_TRANSACTION = 0xDEADCAFE;
constexpr unsigned int MIREL_EVENT_REQUEST_COMPLETED = 0xDEADCB01;
constexpr unsigned int MIREL_EVENT_PENDING_JOBS = 0xDEADCAFF;
