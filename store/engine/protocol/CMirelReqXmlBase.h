#pragma once
// A store protocol request: names one store function and yields its
// parameters as a map of name to text, which the request encoder writes as
// the request document. Subclasses add their fields and extend
// GetParamMapN; the AddValueToMap overloads are the one place where values
// are rendered (empty texts left out, integers in decimal, content types and
// sort orders as their table texts). CMirelReqXmlImgListBase is the common
// base of the paged list requests. Main thread.

#include "protocol/CMirelReqBase.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

class CMirelReqXmlBase : public CMirelReqBase {
public:
    CMirelReqXmlBase();
    CMirelReqXmlBase(CMirelReqXmlBase& other);
    ~CMirelReqXmlBase() override;

    // Stores the id and takes the function name from the table; an id
    // outside the table is stored but keeps the previous name.
    void SetFunctionId(EMirelXmlFunctionId id);
    void SetFunctionNameFromId();
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }
    Qel::Base::String GetFunctionName() const { return functionName_; }

    void SetSecureConnection(bool secure) { secureConnection_ = secure; }
    bool IsSecureConnection() const { return secureConnection_; }
    void SetDeviceLanguage(bool deviceLanguage) { deviceLanguage_ = deviceLanguage; }
    bool IsDeviceLanguage() const { return deviceLanguage_; }

    // A new, empty map (capacity 16, load factor 0.75) that owns its keys and
    // values; the caller deletes it.
    virtual Qel::Base::Collection::HashMap* GetParamMapN();

    // The parameter renderings. The map owns what is added; a name it already
    // holds keeps its first value.
    static void AddValueToMap(Qel::Base::Collection::HashMap& map, EMirelXmlReqAttrType name,
                              const Qel::Base::String& value);
    static void AddValueToMap(Qel::Base::Collection::HashMap& map, EMirelXmlReqAttrType name,
                              EMirelXmlContentTypeAttr type);
    static void AddValueToMap(Qel::Base::Collection::HashMap& map, EMirelXmlReqAttrType name,
                              EMirelXmlAlignTypeAttr order);
    static void AddValueToMap(Qel::Base::Collection::HashMap& map, EMirelXmlReqAttrType name, int value);
    // Flags in the two renderings the protocol uses.
    static void AddYesNoToMap(Qel::Base::Collection::HashMap& map, EMirelXmlReqAttrType name, bool flag);
    static void AddBitToMap(Qel::Base::Collection::HashMap& map, EMirelXmlReqAttrType name, bool flag);

protected:
    // The settings' pre-deployed flag as 1 or 0, and the store test mode;
    // both 0 when the utility singleton has no settings object.
    static int ReadPredeployed();
    static int ReadTestMode();

private:
    Qel::Base::String functionName_;
    EMirelXmlFunctionId functionId_;
    bool secureConnection_;
    bool deviceLanguage_;
};

class CMirelReqXmlImgListBase : public CMirelReqXmlBase {
public:
    CMirelReqXmlImgListBase();
    CMirelReqXmlImgListBase(CMirelReqXmlImgListBase& other);
    ~CMirelReqXmlImgListBase() override;

    void SetStartNum(int startNum) { startNum_ = startNum; }
    void SetEndNum(int endNum) { endNum_ = endNum; }
    void SetImgWidth(int width) { imgWidth_ = width; }
    void SetImgHeight(int height) { imgHeight_ = height; }

    // "startNum", "endNum", "imgWidth" and "imgHeight", always present.
    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    int startNum_;
    int endNum_;
    int imgWidth_;
    int imgHeight_;
};
