#pragma once
// A decoded store protocol reply: the reply header (function, return code,
// page numbers, server error) and the two hooks through which the decoder
// feeds it the reply's lists. Base of every response class of the store
// protocol; a function whose reply carries only its header is answered with
// this class itself. Created and filled by the response decoder on the main
// thread; copies (deep) belong to whoever makes them.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelRespBase.h"
#include "response/CMirelReplyList.h"

class CMirelRespXmlBase : public CMirelRespBase, public CMirelReplyListReader {
public:
    // The return code of a reply whose "returnCode" was not "0".
    static constexpr unsigned long RETURN_FAILURE = 0x80000000UL;

    CMirelRespXmlBase() = default;
    CMirelRespXmlBase(const CMirelRespXmlBase& other) = default;
    ~CMirelRespXmlBase() override = default;

    // Called once per "list" element of the reply with its names and texts;
    // the base reads nothing and returns false.
    bool ReadList(const CMirelReplyList& values) override;
    // Called after every list read; 0 is success.
    virtual MIResult VisitPostProcessing();

    void SetReturnCode(unsigned long code) { returnCode_ = code; }
    void SetStartNum(int value) { startNum_ = value; }
    void SetEndNum(int value) { endNum_ = value; }
    void SetTotalCount(int value) { totalCount_ = value; }
    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    void SetFunctionName(const MIString& name) { functionName_ = name; }
    void SetErrorCode(int code) { errorCode_ = code; }
    void SetErrorString(const MIString& text) { errorString_ = text; }

    unsigned long GetReturnCode() const { return returnCode_; }
    int GetStartNum() const { return startNum_; }
    int GetEndNum() const { return endNum_; }
    int GetTotalCount() const { return totalCount_; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }
    MIString GetFunctionName() const { return functionName_; }
    int GetErrorCode() const { return errorCode_; }
    MIString GetErrorString() const { return errorString_; }

private:
    unsigned long returnCode_ = 0;
    int startNum_ = 0;
    int endNum_ = 0;
    int totalCount_ = 0;
    MIString functionName_;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
    int errorCode_ = 0;
    MIString errorString_;
};
