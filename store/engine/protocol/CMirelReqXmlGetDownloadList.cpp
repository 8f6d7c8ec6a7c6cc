#include "protocol/CMirelReqXmlGetDownloadList.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlGetDownloadList::CMirelReqXmlGetDownloadList()
    : CMirelReqXmlBase(), startNum(0), endNum(0), imgWidth(0), imgHeight(0), contentType(EMirelXmlContentType_None), alignOrder(EMirelXmlAlign_None) {}

CMirelReqXmlGetDownloadList::CMirelReqXmlGetDownloadList(CMirelReqXmlGetDownloadList& other)
    : CMirelReqXmlBase(other),
      startNum(other.startNum),
      endNum(other.endNum),
      imgWidth(other.imgWidth),
      imgHeight(other.imgHeight),
      contentType(other.contentType),
      alignOrder(other.alignOrder),
      imei_(other.imei_) {}

CMirelReqXmlGetDownloadList::~CMirelReqXmlGetDownloadList() = default;

HashMap* CMirelReqXmlGetDownloadList::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_startNum, startNum);
    AddValueToMap(*map, EMirelXmlReqAttr_endNum, endNum);
    AddValueToMap(*map, EMirelXmlReqAttr_imgWidth, imgWidth);
    AddValueToMap(*map, EMirelXmlReqAttr_imgHeight, imgHeight);
    AddValueToMap(*map, EMirelXmlReqAttr_imei, imei_);
    AddValueToMap(*map, EMirelXmlReqAttr_contentType, contentType);
    AddValueToMap(*map, EMirelXmlReqAttr_alignOrder, alignOrder);
    return map;
}
