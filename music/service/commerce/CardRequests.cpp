#include "commerce/CardRequests.h"

#include "data/DataManager.h"
#include "oauth/OAuth.h"
#include "oauth/OauthTokenRequests.h"
#include "request/ServiceSettings.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using xmlreply::Attr;
using xmlreply::Text;

namespace {

DataManager& Data() { return *DataManager::ms_this; }

}  // namespace

// --- card list ----------------------------------------------------------------------

ActivePaymentCardListRequest::ActivePaymentCardListRequest(const RequestData& data, BaseRequestManager* manager)
    : SignedRequest(data, manager, REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST) {}

bool ActivePaymentCardListRequest::Request() {
    return SendSigned(u"GET", String(u"/1.2/user/payment/card"), Token::Access, "Card list request");
}

bool ActivePaymentCardListRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;   // the cards stay as they were
    DataManager& d = Data();
    d.RemoveAllUserCards();
    d.SetCardsInDoubt(false);
    const TiXmlElement* cards = root->FirstChildElement("cards");
    for (const TiXmlElement* c = cards ? cards->FirstChildElement("card") : nullptr; c; c = c->NextSiblingElement()) {
        auto* card = new Card;
        card->m_strID = Attr(c, "id");
        card->m_strLast4Digits = Text(c, "last4digits");
        card->m_strType = Text(c, "type");
        card->m_bDefault = Text(c, "default") == String(u"true");
        if (!d.AddUserCard(card)) delete card;
    }
    return ReportCompleted();
}

// --- card types --------------------------------------------------------------------------

PaymentCardTypeRequest::PaymentCardTypeRequest(const RequestData& data, BaseRequestManager* manager)
    : XmlRequest(data, manager, REQUEST_TYPE_PAYMENT_CARD_TYPE) {}

bool PaymentCardTypeRequest::Request() {
    String url = String(u"http://") + ServiceSettings::GetApiHost() + String(u"/1.2/payment/card/type?country=") +
                 OAuth::UrlEncodeEx(Data().GetCountryCode()) + String(u"&oauth_consumer_key=") +
                 OAuth::UrlEncodeEx(ServiceSettings::GetConsumerKey());
    return Send(url, "Card type request");
}

bool PaymentCardTypeRequest::RequestCompleted(ByteBuffer* body) {
    Data().RemoveAllPaymentCardType();
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;
    const TiXmlElement* types = root->FirstChildElement("cardTypes");
    for (const TiXmlElement* t = types ? types->FirstChildElement("cardType") : nullptr; t; t = t->NextSiblingElement())
        Data().AddPaymentCardType(Attr(t, "id"), xmlreply::Own(t));
    return ReportCompleted();
}

// --- add, delete, select ----------------------------------------------------------------------

// A card change is never sent again by itself: one whose outcome is unknown
// leaves the cards in doubt until the card list is read again.
PaymentCardChangeRequest::PaymentCardChangeRequest(const RequestData& data, BaseRequestManager* manager,
                                                   RequestType type)
    : SignedRequest(data, manager, type) {
    resendable_ = false;
}

void PaymentCardChangeRequest::RequestErrorOccurred() {
    if (OutcomeUnknown()) MarkOutcomeInDoubt();
    XmlRequest::RequestErrorOccurred();
}

void PaymentCardChangeRequest::MarkOutcomeInDoubt() {
    if (DataManager::ms_this) Data().SetCardsInDoubt(true);
}

AddPaymentCardRequest::AddPaymentCardRequest(const RequestData& data, BaseRequestManager* manager)
    : PaymentCardChangeRequest(data, manager, REQUEST_TYPE_ADD_PAYMENT_CARD) {}

DeletePaymentCardRequest::DeletePaymentCardRequest(const RequestData& data, BaseRequestManager* manager)
    : PaymentCardChangeRequest(data, manager, REQUEST_TYPE_DELETE_PAYMENT_CARD) {}

SelectPaymentCardRequest::SelectPaymentCardRequest(const RequestData& data, BaseRequestManager* manager)
    : PaymentCardChangeRequest(data, manager, REQUEST_TYPE_SELECT_PAYMENT_CARD) {}

bool PaymentCardChangeRequest::Request() {
    String query;
    switch (requestType_) {
    case REQUEST_TYPE_ADD_PAYMENT_CARD: query = String(u"/1.2/user/payment/card/add?") + data_.key1; break;
    case REQUEST_TYPE_DELETE_PAYMENT_CARD:
        query = String(u"/1.2/user/payment/card/delete?cardId=") + OAuth::UrlEncodeEx(data_.key1);
        break;
    default: query = String(u"/1.2/user/payment/card/select?cardId=") + OAuth::UrlEncodeEx(data_.key1); break;
    }
    return SendSigned(u"POST", query, Token::Access, "Payment card request");
}

bool PaymentCardChangeRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    if (!ParseReply(body, document)) return false;
    if (requestType_ == REQUEST_TYPE_SELECT_PAYMENT_CARD) {
        DataManager& d = Data();
        String current = d.GetCurrentCardID();
        for (int i = 0; i < d.GetUserCardCount(); ++i) {
            Card* card = d.GetUserCard(i);
            if (card->m_strID != current && card->m_bDefault) {
                card->m_bDefault = false;
                d.UpdateUserCard(card);
                break;
            }
        }
        if (Card* card = d.GetUserCard(current)) {
            card->m_bDefault = true;
            d.UpdateUserCard(card);
        }
    }
    return ReportCompleted();
}

// --- sign-up ---------------------------------------------------------------------------------

// A sign-up is never sent again by itself (a second one would find the
// account taken).
UserSignUpRequest::UserSignUpRequest(const RequestData& data, BaseRequestManager* manager)
    : SignedRequest(data, manager, REQUEST_TYPE_USER_SIGN_UP) {
    resendable_ = false;
}

bool UserSignUpRequest::Request() {
    requestType_ = REQUEST_TYPE_USER_SIGN_UP;
    if (DataManager::ms_this) Data().SetSignUpInDoubt(false);
    String query = String(u"/1.2/user/signup?emailAddress=") + OAuth::UrlEncode(Data().GetLoginId()) +
                   String(u"&password=") + OAuth::UrlEncode(Data().GetLoginPassword());
    return SendSigned(u"POST", query, Token::None, "User sign up request");
}

bool UserSignUpRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    return ParseReply(body, document) && ReportCompleted();
}

void UserSignUpRequest::RequestErrorOccurred() {
    if (DataManager::ms_this) Data().SetSignUpInDoubt(OutcomeUnknown());
    XmlRequest::RequestErrorOccurred();
}

void UserSignUpRequest::MarkOutcomeInDoubt() {
    if (DataManager::ms_this) Data().SetSignUpInDoubt(true);
}
