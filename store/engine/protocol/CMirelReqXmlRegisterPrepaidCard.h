#pragma once

#include <cstdint>

#include "protocol/CMirelReqXmlBase.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"

// Registration of a prepaid card ("registerPrepaidCard"). Sent over HTTPS.
// Passive holder of parameters; the sender owns it. Main thread.
class CMirelReqXmlRegisterPrepaidCard : public CMirelReqXmlBase {
public:
    CMirelReqXmlRegisterPrepaidCard();
    CMirelReqXmlRegisterPrepaidCard(CMirelReqXmlRegisterPrepaidCard& other);
    ~CMirelReqXmlRegisterPrepaidCard() override;

    void SetCardNumber(Qel::Base::String& value) { cardNumber_ = value; }
    Qel::Base::String GetCardNumber() const { return cardNumber_; }
    void SetCardPassword(Qel::Base::String& value) { cardPassword_ = value; }
    Qel::Base::String GetCardPassword() const { return cardPassword_; }
    void SetCardValue(Qel::Base::String& value) { cardValue_ = value; }
    Qel::Base::String GetCardValue() const { return cardValue_; }
    void SetCardCorpSEQ(Qel::Base::String& value) { cardCorpSEQ_ = value; }
    Qel::Base::String GetCardCorpSEQ() const { return cardCorpSEQ_; }

    Qel::Base::Collection::HashMap* GetParamMapN() override;

protected:
    Qel::Base::String cardNumber_;
    Qel::Base::String cardPassword_;
    Qel::Base::String cardValue_;
    Qel::Base::String cardCorpSEQ_;
};
