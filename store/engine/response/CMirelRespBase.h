#pragma once
// Completions of engine requests. Every object the engine hands to a form or
// a payment helper derives from CMirelRespBase and carries the transaction id
// of the request it answers. CMirelRespErrorBase reports a request that ended
// before a reply could be decoded, by local error code; CMirelRespImgBase and
// CMirelRespAppBase report a fetched image and a downloaded package. The
// engine creates them on the main thread, passes them to every completion
// callback and deletes them afterwards; receivers copy what they keep.

#include <cstdint>

#include "MirelTypes.h"

#include "Qel/Base/Object.h"

// The kind of a request and of its completion.
enum EMirelInterfaceType : std::uint8_t {
    EMirelInterface_Xml = 0,
    EMirelInterface_Img = 1,
    EMirelInterface_App = 2,
    EMirelInterface_Upgrade = 3,
    EMirelInterface_Error = 4,
};

// Codes of error completions.
enum EMirelLocalErrorCode : std::uint32_t {
    EMirelLocalError_None = 0,
    EMirelLocalError_HttpFailed = 0xFF00,
    EMirelLocalError_SendFailed = 0xFF01,
    EMirelLocalError_Aborted = 0xFF02,
    EMirelLocalError_ParseFailed = 0xFF03,
    EMirelLocalError_PsmsSendFailed = 0xFF04,
    EMirelLocalError_Redirected = 0xFF16,
    EMirelLocalError_OptInitiateFailed = 0xFF1A,
    EMirelLocalError_OptConfirmFailed = 0xFF1B,
    EMirelLocalError_OptConnectFailed = 0xFF1C,
    // A read the store took and never answered within the request's bound.
    EMirelLocalError_NoAnswer = 0xFF2B,
    // A change the store took without a whole answer back (none within the
    // bound, a link cut or reset, a reply that does not parse): it may have
    // been made.
    EMirelLocalError_OutcomeUnknown = 0xFF2C,
    // The phone had no room: the request could not be written (nothing was
    // sent), or a read's answer could not be stored.
    EMirelLocalError_StorageFull = 0xFF2D,
    // A change went out but the phone had no room for its answer: it may
    // have been made.
    EMirelLocalError_AnswerNotStored = 0xFF2E,
    // The user stopped waiting for a read, or for a change that never went
    // out: nothing was done.
    EMirelLocalError_Cancelled = 0xFF2F,
    // The user stopped waiting for a change that went out: it may have been
    // made.
    EMirelLocalError_StoppedWaiting = 0xFF30,
};

// A change that went out and whose outcome the phone does not know.
inline bool IsOutcomeUnknown(std::uint32_t code) {
    return code == EMirelLocalError_OutcomeUnknown || code == EMirelLocalError_AnswerNotStored ||
           code == EMirelLocalError_StoppedWaiting;
}

// A request whose answer was lost on the way: it may have been carried out,
// and its sender may find out. (One the user stopped waiting for is not
// waited for any more.)
inline bool IsLostAnswer(std::uint32_t code) {
    return code == EMirelLocalError_SendFailed || code == EMirelLocalError_Aborted ||
           code == EMirelLocalError_OutcomeUnknown || code == EMirelLocalError_AnswerNotStored;
}

class CMirelRespBase : public Qel::Base::Object {
public:
    CMirelRespBase() = default;
    explicit CMirelRespBase(int transactionId) : transactionId_(transactionId) {}
    CMirelRespBase(const CMirelRespBase& other) = default;
    ~CMirelRespBase() override = default;

    void SetTransactionId(int transactionId) { transactionId_ = transactionId; }
    int GetTransactionId() const { return transactionId_; }

private:
    int transactionId_ = 0;
};

class CMirelRespErrorBase : public CMirelRespBase {
public:
    CMirelRespErrorBase() = default;
    CMirelRespErrorBase(EMirelLocalErrorCode code, int transactionId)
        : CMirelRespBase(transactionId), errCode_(code) {}
    CMirelRespErrorBase(const CMirelRespErrorBase& other) = default;
    ~CMirelRespErrorBase() override = default;

    void SetErrCode(EMirelLocalErrorCode code) { errCode_ = code; }
    EMirelLocalErrorCode GetErrCode() const { return errCode_; }
    void SetErrContent(const MIString& content) { errContent_ = content; }
    MIString GetErrContent() const { return errContent_; }

private:
    EMirelLocalErrorCode errCode_ = EMirelLocalError_None;
    MIString errContent_;
};

class CMirelRespImgBase : public CMirelRespBase {
public:
    CMirelRespImgBase(const MIString& imagePath, int transactionId)
        : CMirelRespBase(transactionId), imgPath_(imagePath) {}
    CMirelRespImgBase(const CMirelRespImgBase& other) = default;
    ~CMirelRespImgBase() override = default;

    MIString GetImgPath() const { return imgPath_; }

private:
    MIString imgPath_;
};

class CMirelRespAppBase : public CMirelRespBase {
public:
    CMirelRespAppBase(const MIString& appPath, const MIString& appId, int transactionId)
        : CMirelRespBase(transactionId), appPath_(appPath), appId_(appId) {}
    CMirelRespAppBase(const CMirelRespAppBase& other) = default;
    ~CMirelRespAppBase() override = default;

    MIString GetAppPath() const { return appPath_; }
    MIString GetAppId() const { return appId_; }

private:
    MIString appPath_;
    MIString appId_;
};
