#include "protocol/CMirelReqSpecRegisterPrepaidCard.h"

using Qel::Base::Collection::HashMap;

CMirelReqSpecRegisterPrepaidCard::CMirelReqSpecRegisterPrepaidCard()
    : CMirelReqSpecBase() {
    SetSecureConnection(true);
}

CMirelReqSpecRegisterPrepaidCard::CMirelReqSpecRegisterPrepaidCard(CMirelReqSpecRegisterPrepaidCard& other)
    : CMirelReqSpecBase(other),
      cardNumber_(other.cardNumber_),
      cardPassword_(other.cardPassword_),
      cardValue_(other.cardValue_),
      cardCorpSEQ_(other.cardCorpSEQ_) {}

CMirelReqSpecRegisterPrepaidCard::~CMirelReqSpecRegisterPrepaidCard() = default;

HashMap* CMirelReqSpecRegisterPrepaidCard::GetParamMapN() {
    HashMap* map = CMirelReqSpecBase::GetParamMapN();
    AddValueToMap(*map, EMirelXmlReqAttr_cardNumber, cardNumber_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardPassword, cardPassword_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardValue, cardValue_);
    AddValueToMap(*map, EMirelXmlReqAttr_cardCorpSEQ, cardCorpSEQ_);
    return map;
}
