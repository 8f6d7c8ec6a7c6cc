#pragma once
// Collects what the reply reader finds in one reply document (the
// "response" attributes, the server's error code and text, one map of names
// to texts per "list" element) and, once the document is read, builds the
// response object of the reply's store function from it (the response
// factory). One decoder per reply, owned by its CMirelXmlParser; main thread.

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Object.h"

class CMirelRespSpecBase;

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

    // Adds a value to the list being read (the map keeps its own copy of the
    // value; names are shared by all lists of the reply); a name already
    // there keeps its first value.
    void AppendParamValue(MIString name, MIString value);
    // The same with the name as the reply's UTF-8 bytes.
    void AppendParamValue(const std::string& utf8Name, MIString value);
    // Closes the list being read; an empty one produces no map.
    void IncrementListCount();

    // The response object of the reply's function with the header copied in
    // and one Visit (each followed by VisitPostProcessing) per list, or null
    // for an unknown function and for one without a response class. The
    // caller owns the object.
    CMirelRespSpecBase* GetRespSpecN();

    // The collected header and lists, for the reader's tests and logs.
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }
    unsigned long GetReturnCode() const { return returnCode_; }
    int GetTransactionId() const { return transactionId_; }
    int GetMapCount() const { return maps_.GetCount(); }

private:
    // A new, empty response object of the function's class, or null.
    static CMirelRespSpecBase* CreateResponseN(EMirelXmlFunctionId id);
    static Qel::Base::Collection::HashMap* NewMapN();
    // Deletes the map; its names and values belong to names_ and values_.
    static void DeleteMap(Qel::Base::Collection::HashMap* map);
    // The one name object for these bytes, made on first use.
    MIString* SharedName(const std::string& utf8Name);
    static void ParseInto(const MIString& text, int& field);

    Qel::Base::Collection::ArrayList maps_;
    Qel::Base::Collection::HashMap* currentMap_;
    unsigned long returnCode_;
    int startNum_;
    int endNum_;
    int totalCount_;
    MIString functionName_;
    int transactionId_;
    EMirelXmlFunctionId functionId_;
    int errorCode_;
    MIString errorString_;
    // Every list of a reply repeats the same few names: one key object per
    // name serves all maps, which spares a conversion and two blocks per
    // value. The values of all maps live in one deque (stable addresses,
    // allocated in blocks), which spares a block per value too. The maps go
    // in the destructor's body, before these.
    std::unordered_map<std::string, std::unique_ptr<MIString>> names_;
    std::deque<MIString> values_;
};
