#pragma once
// Responses of the download agent as the store client reads them, and the
// store client's acknowledgement of them. The response type is set first
// (from the datagram's second byte); Deserialize then reads the body after
// the two header bytes, checking that the datagram holds every field before
// reading it and refusing one that is shorter or longer than its layout.
// BDCommRespParamUxbSession decodes one pending-job record of a start-Uxb
// response into a CMirelReqAppBase appended to a collecting list;
// BDRespGetTempFileList is one entry of the agent's temporary-file list.
// Created by the communicator per datagram; main thread.

#include "MirelTypes.h"
#include "agent/MirelAgentWire.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"

class BDCommRespParamBase : public Qel::Base::Object {
public:
    BDCommRespParamBase() = default;
    ~BDCommRespParamBase() override = default;

    // E_SUCCESS, or E_INVALID_FORMAT for a datagram that does not match the
    // layout of its type (nothing is kept then). Types without a body read
    // nothing.
    virtual MIResult Deserialize(Qel::Base::ByteBuffer* buffer);
    // The client's ACK: 3, RespType, Result when RespType is 11..19; else none.
    virtual MIResult Serialize(Qel::Base::ByteBuffer* out) const;

    byte RespType = 0;
    byte Result = 0;
    MIString ProductID;
    MIString FilePath;
    MIString InstalledAppID;
    long DownloadedSize = 0;
    MIString TempFileListName;
    long TempFileListSize = 0;
    MIString DelFileName;
    // Total entry count of a temporary-file list datagram.
    long TempFileListTotal = 0;
};

class BDCommRespParamUxbSession : public BDCommRespParamBase {
public:
    // The list receives new CMirelReqAppBase objects; it is not owned.
    explicit BDCommRespParamUxbSession(Qel::Base::Collection::IList* jobs) : jobs_(jobs) {
        RespType = MirelAgentWire::BDCOMM_RESPTYPE_START_UXB;
    }
    void SetTotalListCount(int total) { total_ = total; }
    void SetcurrentListCount(int current) { current_ = current; }

    // Reads the record at the buffer's position (exactly 3092 bytes).
    MIResult Deserialize(Qel::Base::ByteBuffer* buffer) override;
    MIResult Serialize(Qel::Base::ByteBuffer*) const override { return E_SUCCESS; }

private:
    Qel::Base::Collection::IList* jobs_;
    int total_ = 0;
    int current_ = 0;
};

class BDRespGetTempFileList : public Qel::Base::Object {
public:
    BDRespGetTempFileList(const MIString& name, long size) : name_(name), size_(size) {}
    MIString GetFileName() const { return name_; }
    long GetFileSize() const { return size_; }

private:
    MIString name_;
    long size_;
};
