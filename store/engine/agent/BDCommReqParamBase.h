#pragma once
// Requests from the store client to the download agent, one class per
// request kind, each writing its datagram byte for byte (layout and byte
// order in MirelAgentWire.h). Created by the agent link for one send and
// deleted after it; main thread.

#include <string>

#include "MirelTypes.h"
#include "agent/MirelAgentWire.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"

class BDCommReqParamBase : public Qel::Base::Object {
public:
    explicit BDCommReqParamBase(int reqType) : reqType_(reqType) {}
    ~BDCommReqParamBase() override = default;

    int GetReqType() const { return reqType_; }
    void SetReqType(int type) { reqType_ = type; }

    // Builds the datagram into `out` (sized exactly, flipped for reading).
    // E_INVALID_ARG for a type outside the tables (no datagram).
    MIResult Serialize(Qel::Base::ByteBuffer* out) const;

    // Fills the wire form; false for a type without a datagram.
    virtual bool Write(MirelAgentWire::Writer& w) const;

    static std::u16string Units(const MIString& text) { return text.ToStdString(); }

private:
    int reqType_;
};

class BDCommReqParamDownload : public BDCommReqParamBase {
public:
    BDCommReqParamDownload() : BDCommReqParamBase(MirelAgentWire::BDCOMM_REQTYPE_DOWNLOAD) {}
    bool Write(MirelAgentWire::Writer& w) const override;

    MIString AppId, OrderId, Uri, FilePath, ProductID, IconUrl, IconPath, AppVersion;
    long ContentSize = 0;
    long InstallSize = 0;
    byte LoadType = 0;
    byte PkgType = 0;
};

// Cancel (type 2) or pause (type 3) of the job of one product.
class BDCommReqParamCancelDownload : public BDCommReqParamBase {
public:
    explicit BDCommReqParamCancelDownload(int type = MirelAgentWire::BDCOMM_REQTYPE_CANCEL) : BDCommReqParamBase(type) {}
    bool Write(MirelAgentWire::Writer& w) const override;
    MIString ProductID;
};

// Delete (type 8) one temporary file, or ask for the list (type 7).
class BDCommReqParamManageTempFile : public BDCommReqParamBase {
public:
    explicit BDCommReqParamManageTempFile(int type) : BDCommReqParamBase(type) {}
    bool Write(MirelAgentWire::Writer& w) const override;
    MIString DelFileName;
};

class BDCommReqParamImage : public BDCommReqParamBase {
public:
    BDCommReqParamImage(const MIString& uri, const MIString& pid)
        : BDCommReqParamBase(MirelAgentWire::BDCOMM_REQTYPE_GET_IMAGE), Uri(uri), Pid(pid) {}
    bool Write(MirelAgentWire::Writer& w) const override;
    MIString Uri, Pid;
};

// Class-6 datagram: the agent's and the store client's own packages.
class BDCommReqParamUpgrade : public BDCommReqParamBase {
public:
    BDCommReqParamUpgrade() : BDCommReqParamBase(MirelAgentWire::BDCOMM_REQTYPE_UPGRADE) {}
    bool Write(MirelAgentWire::Writer& w) const override;
    MIString GetDravikDownUri() const { return DravikDownUri; }
    void SetDravikDownUri(const MIString& uri) { DravikDownUri = uri; }
    MIString GetUxbDownUri() const { return UxbDownUri; }
    void SetUxbDownUri(const MIString& uri) { UxbDownUri = uri; }
    void SetDravikContentSize(long size) { DravikContentSize = size; }
    void SetUxbContentSize(long size) { UxbContentSize = size; }

    MIString DravikDownUri, UxbDownUri;
    long DravikContentSize = 0;
    long UxbContentSize = 0;
};

class BDCommReqParamRegisterRecommendInfo : public BDCommReqParamBase {
public:
    BDCommReqParamRegisterRecommendInfo()
        : BDCommReqParamBase(MirelAgentWire::BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO) {}
    bool Write(MirelAgentWire::Writer& w) const override;
    int Gender = 0;
    int AgeGroup = 0;
    MIString UserId;
};

// Start (type 5, byte 1) or stop (type 6, byte 0) of the store client's
// session with the agent.
class BDCommReqParamUxbSession : public BDCommReqParamBase {
public:
    BDCommReqParamUxbSession() : BDCommReqParamBase(MirelAgentWire::BDCOMM_REQTYPE_START_UXB) {}
    void SetUXBState(byte state) {
        UxbState = state;
        SetReqType(state == 1 ? MirelAgentWire::BDCOMM_REQTYPE_START_UXB : MirelAgentWire::BDCOMM_REQTYPE_STOP_UXB);
    }
    byte UxbState = 1;
};

class BDCommReqParamTransferMirelConfig : public BDCommReqParamBase {
public:
    BDCommReqParamTransferMirelConfig() : BDCommReqParamBase(MirelAgentWire::BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG) {}
};
