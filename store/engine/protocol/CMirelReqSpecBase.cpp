#include "protocol/CMirelReqSpecBase.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"

#include "Qel/Base/Integer.h"

using Qel::Base::String;
using Qel::Base::Collection::ElementOwnership;
using Qel::Base::Collection::HashMap;

CMirelReqSpecBase::CMirelReqSpecBase()
    : functionId_(EMirelXmlFunction_None), secureConnection_(false), deviceLanguage_(false) {}

CMirelReqSpecBase::CMirelReqSpecBase(CMirelReqSpecBase& other)
    : CMirelReqBase(other),
      functionName_(other.functionName_),
      functionId_(other.functionId_),
      secureConnection_(other.secureConnection_),
      deviceLanguage_(other.deviceLanguage_) {}

CMirelReqSpecBase::~CMirelReqSpecBase() = default;

void CMirelReqSpecBase::SetFunctionId(EMirelXmlFunctionId id) {
    functionId_ = id;
    SetFunctionNameFromId();
}

void CMirelReqSpecBase::SetFunctionNameFromId() {
    if (static_cast<std::uint8_t>(functionId_) >= EMirelXmlFunction_Count) {
        return;
    }
    functionName_ = CMirelXmlAttrPicker::GetXmlFunctionName(functionId_);
}

namespace {

CMirelConfiguration* CurrentConfig() {
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util != nullptr ? util->Config() : nullptr;
}

}  // namespace

int CMirelReqSpecBase::ReadPredeployed() {
    CMirelConfiguration* config = CurrentConfig();
    return (config != nullptr && config->GetPredeployEnable()) ? 1 : 0;
}

int CMirelReqSpecBase::ReadTestMode() {
    CMirelConfiguration* config = CurrentConfig();
    return config != nullptr ? config->GetMirelTestMode() : 0;
}

HashMap* CMirelReqSpecBase::GetParamMapN() {
    auto* map = new HashMap(ElementOwnership::Owned);
    map->Construct(16, 0.75f);
    return map;
}

void CMirelReqSpecBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, const String& value) {
    const char* key = CMirelXmlAttrPicker::GetXmlParamText(name);
    if (value.IsEmpty() || key == nullptr) {
        return;
    }
    auto* keyString = new String(key);
    auto* valueString = new String(value);
    // A refused add (the name is already there) leaves both with us.
    if (map.Add(keyString, valueString) != E_SUCCESS) {
        delete keyString;
        delete valueString;
    }
}

void CMirelReqSpecBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, EMirelXmlContentTypeAttr type) {
    const char* text = CMirelXmlAttrPicker::GetXmlContentTypeText(type);
    if (text != nullptr) {
        AddValueToMap(map, name, String(text));
    }
}

void CMirelReqSpecBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, EMirelXmlAlignTypeAttr order) {
    const char* text = CMirelXmlAttrPicker::GetXmlAlignText(order);
    if (text != nullptr) {
        AddValueToMap(map, name, String(text));
    }
}

void CMirelReqSpecBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, int value) {
    AddValueToMap(map, name, Qel::Base::Integer::ToString(value));
}

void CMirelReqSpecBase::AddYesNoToMap(HashMap& map, EMirelXmlReqAttrType name, bool flag) {
    AddValueToMap(map, name, String(flag ? "Y" : "N"));
}

void CMirelReqSpecBase::AddBitToMap(HashMap& map, EMirelXmlReqAttrType name, bool flag) {
    AddValueToMap(map, name, flag ? 1 : 0);
}

CMirelReqSpecImgListBase::CMirelReqSpecImgListBase() : startNum_(0), endNum_(0), imgWidth_(0), imgHeight_(0) {}

CMirelReqSpecImgListBase::CMirelReqSpecImgListBase(CMirelReqSpecImgListBase& other)
    : CMirelReqSpecBase(other),
      startNum_(other.startNum_),
      endNum_(other.endNum_),
      imgWidth_(other.imgWidth_),
      imgHeight_(other.imgHeight_) {}

CMirelReqSpecImgListBase::~CMirelReqSpecImgListBase() = default;

HashMap* CMirelReqSpecImgListBase::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight_);
    return map;
}
