#include "protocol/CMirelReqXmlBase.h"

#include "config/CMirelConfiguration.h"
#include "util/CMirelUtil.h"

#include "Qel/Base/Integer.h"

using Qel::Base::String;
using Qel::Base::Collection::ElementOwnership;
using Qel::Base::Collection::HashMap;

CMirelReqXmlBase::CMirelReqXmlBase()
    : functionId_(EMirelXmlFunction_None), secureConnection_(false), deviceLanguage_(false) {}

CMirelReqXmlBase::CMirelReqXmlBase(CMirelReqXmlBase& other)
    : CMirelReqBase(other),
      functionName_(other.functionName_),
      functionId_(other.functionId_),
      secureConnection_(other.secureConnection_),
      deviceLanguage_(other.deviceLanguage_) {}

CMirelReqXmlBase::~CMirelReqXmlBase() = default;

void CMirelReqXmlBase::SetFunctionId(EMirelXmlFunctionId id) {
    functionId_ = id;
    SetFunctionNameFromId();
}

void CMirelReqXmlBase::SetFunctionNameFromId() {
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

int CMirelReqXmlBase::ReadPredeployed() {
    CMirelConfiguration* config = CurrentConfig();
    return (config != nullptr && config->GetPredeployEnable()) ? 1 : 0;
}

int CMirelReqXmlBase::ReadTestMode() {
    CMirelConfiguration* config = CurrentConfig();
    return config != nullptr ? config->GetMirelTestMode() : 0;
}

HashMap* CMirelReqXmlBase::GetParamMapN() {
    auto* map = new HashMap(ElementOwnership::Owned);
    map->Construct(16, 0.75f);
    return map;
}

void CMirelReqXmlBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, const String& value) {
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

void CMirelReqXmlBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, EMirelXmlContentTypeAttr type) {
    const char* text = CMirelXmlAttrPicker::GetXmlContentTypeText(type);
    if (text != nullptr) {
        AddValueToMap(map, name, String(text));
    }
}

void CMirelReqXmlBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, EMirelXmlAlignTypeAttr order) {
    const char* text = CMirelXmlAttrPicker::GetXmlAlignText(order);
    if (text != nullptr) {
        AddValueToMap(map, name, String(text));
    }
}

void CMirelReqXmlBase::AddValueToMap(HashMap& map, EMirelXmlReqAttrType name, int value) {
    AddValueToMap(map, name, Qel::Base::Integer::ToString(value));
}

void CMirelReqXmlBase::AddYesNoToMap(HashMap& map, EMirelXmlReqAttrType name, bool flag) {
    AddValueToMap(map, name, String(flag ? "Y" : "N"));
}

void CMirelReqXmlBase::AddBitToMap(HashMap& map, EMirelXmlReqAttrType name, bool flag) {
    AddValueToMap(map, name, flag ? 1 : 0);
}

CMirelReqXmlImgListBase::CMirelReqXmlImgListBase() : startNum_(0), endNum_(0), imgWidth_(0), imgHeight_(0) {}

CMirelReqXmlImgListBase::CMirelReqXmlImgListBase(CMirelReqXmlImgListBase& other)
    : CMirelReqXmlBase(other),
      startNum_(other.startNum_),
      endNum_(other.endNum_),
      imgWidth_(other.imgWidth_),
      imgHeight_(other.imgHeight_) {}

CMirelReqXmlImgListBase::~CMirelReqXmlImgListBase() = default;

HashMap* CMirelReqXmlImgListBase::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth_);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight_);
    return map;
}
