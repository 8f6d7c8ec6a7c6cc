#pragma once
// One entry of a getDownloadList reply: an application and its current
// version in the store, which the featured form compares with the installed
// one. Created and owned by its list response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlGetDownloadElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlGetDownloadElement() = default;
    CMirelRespXmlGetDownloadElement(const CMirelRespXmlGetDownloadElement& other) = default;
    ~CMirelRespXmlGetDownloadElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetGUID(const MIString& v) { gUID_ = v; }
    void SetVersion(const MIString& v) { version_ = v; }
    void SetLoadType(int v) { loadType_ = v; }
    void SetContentType(EMirelXmlContentTypeAttr v) { contentType_ = v; }

    MIString GetGUID() const { return gUID_; }
    MIString GetVersion() const { return version_; }
    int GetLoadType() const { return loadType_; }
    EMirelXmlContentTypeAttr GetContentType() const { return contentType_; }

private:
    MIString gUID_;
    MIString version_;
    int loadType_ = 0;
    EMirelXmlContentTypeAttr contentType_ = EMirelXmlContentType_None;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
