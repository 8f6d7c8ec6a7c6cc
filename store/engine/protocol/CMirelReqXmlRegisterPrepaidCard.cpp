#include "protocol/CMirelReqXmlRegisterPrepaidCard.h"

using Qel::Base::Collection::HashMap;

CMirelReqXmlRegisterPrepaidCard::CMirelReqXmlRegisterPrepaidCard()
    : CMirelReqXmlBase() {
    SetSecureConnection(true);
}

CMirelReqXmlRegisterPrepaidCard::CMirelReqXmlRegisterPrepaidCard(CMirelReqXmlRegisterPrepaidCard& other)
    : CMirelReqXmlBase(other),
      cardNumber_(other.cardNumber_),
      cardPassword_(other.cardPassword_),
      cardValue_(other.cardValue_),
      cardCorpSEQ_(other.cardCorpSEQ_) {}

CMirelReqXmlRegisterPrepaidCard::~CMirelReqXmlRegisterPrepaidCard() = default;

HashMap* CMirelReqXmlRegisterPrepaidCard::GetParamMapN() {
    HashMap* map = CMirelReqXmlBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_cardNumber, cardNumber_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardPassword, cardPassword_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardValue, cardValue_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardCorpSEQ, cardCorpSEQ_);
    return map;
}
