#pragma once
// Collects what the reply reader finds in one reply document (the
// "response" attributes, the server's error code and text, the names and
// texts of each "list" element) and, once the document is read, builds the
// response object of the reply's store function from it (the response
// factory). One decoder per reply, owned by its CMirelXmlParser; main thread.

#include <string_view>

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlBase;

class CMirelXmlResponseDecoder : public Qel::Base::Object {
public:
    CMirelXmlResponseDecoder();
    ~CMirelXmlResponseDecoder() override;
    CMirelXmlResponseDecoder(const CMirelXmlResponseDecoder&) = delete;
    CMirelXmlResponseDecoder& operator=(const CMirelXmlResponseDecoder&) = delete;

    MIResult Construct();

    // Attributes 0-6 of "response": id, name, returnCode, startNum, endNum,
    // totalCount, transactionId; others are ignored.
    void SetResponseAttr(EMirelXmlResponseAttr attribute, const MIString& value);
    void SetErrorCode(int code) { errorCode_ = code; }
    void SetErrorString(const MIString& text) { errorString_ = text; }

    // Adds a value to the list being read; a name already there keeps its
    // first value.
    void AppendParamValue(const MIString& name, const MIString& value);
    // The same with the name and text as the reply's UTF-8 bytes, kept as
    // they are until a response converts what it keeps.
    void AppendParamValue(std::string_view utf8Name, std::string_view utf8Text);
    // The same with the name given by ValueNameId, which the reader takes
    // once per value element.
    void AppendParamValue(int valueName, std::string_view utf8Text) { lists_.Add(valueName, utf8Text); }
    int ValueNameId(const char* utf8Name) { return lists_.NameId(utf8Name); }
    // The text since the last end tag, collected as the reader gets it
    // (CMirelReplyLists::AppendText): kept as a value or dropped at the end
    // tag.
    void AppendText(const char* utf8, std::size_t length) { lists_.AppendText(utf8, length); }
    std::string_view PendingText() const { return lists_.PendingText(); }
    void AddPendingText(int valueName) { lists_.AddPendingText(valueName); }
    void DropPendingText() { lists_.DropPendingText(); }
    // Closes the list being read; an empty one produces no list.
    void IncrementListCount();

    // The response object of the reply's function with the header copied in
    // and one ReadList (each followed by VisitPostProcessing) per list, or null
    // for an unknown function and for one without a response class. The
    // caller owns the object.
    CMirelRespXmlBase* GetRespXmlN();

    // The collected header and lists, for the reader's tests and logs.
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }
    unsigned long GetReturnCode() const { return returnCode_; }
    int GetTransactionId() const { return transactionId_; }
    int GetMapCount() const { return lists_.GetCount(); }

private:
    // A new, empty response object of the function's class, or null.
    static CMirelRespXmlBase* CreateResponseN(EMirelXmlFunctionId id);
    static void ParseInto(const MIString& text, int& field);

    // The lists, as the reply's bytes: one block of texts for the whole
    // reply and each value name once.
    CMirelReplyLists lists_;
    unsigned long returnCode_;
    int startNum_;
    int endNum_;
    int totalCount_;
    MIString functionName_;
    int transactionId_;
    EMirelXmlFunctionId functionId_;
    int errorCode_;
    MIString errorString_;
};
