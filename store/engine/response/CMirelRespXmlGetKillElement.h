#pragma once
// One entry of a getKillList reply: an application to remove, by product id
// and GUID, with its content type kept as text, load type, version and
// reason. Created and owned by its list response; main thread; copies are
// deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlGetKillElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlGetKillElement() = default;
    CMirelRespXmlGetKillElement(const CMirelRespXmlGetKillElement& other) = default;
    ~CMirelRespXmlGetKillElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetProductID(const MIString& v) { productID_ = v; }
    void SetGUID(const MIString& v) { gUID_ = v; }
    void SetContentType(const MIString& v) { contentType_ = v; }
    void SetLoadType(int v) { loadType_ = v; }
    void SetVersion(const MIString& v) { version_ = v; }
    void SetReason(const MIString& v) { reason_ = v; }

    MIString GetProductID() const { return productID_; }
    MIString GetGUID() const { return gUID_; }
    MIString GetContentType() const { return contentType_; }
    int GetLoadType() const { return loadType_; }
    MIString GetVersion() const { return version_; }
    MIString GetReason() const { return reason_; }

private:
    MIString productID_;
    MIString gUID_;
    MIString contentType_;
    int loadType_ = 0;
    MIString version_;
    MIString reason_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
