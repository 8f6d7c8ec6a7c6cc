#pragma once
// Receives the events of an HTTP transaction on the thread that owns its
// session. Success: OnTransactionHeaderCompleted (not for a 204 answer),
// zero or more OnTransactionReadyToRead (the length is that of the part
// that just arrived), then OnTransactionCompleted. Failure at any point:
// OnTransactionAborted. The listener may close or delete the transaction or
// its session from inside any callback; nothing is called afterwards.
// When the server certificate does not verify against the trusted
// certificates, OnTransactionCertVerificationRequiredN hands over its PEM
// text (the listener owns it); unless the listener calls Resume() on the
// transaction before returning, the transaction ends with
// OnTransactionAborted(E_USER_CANCELED) (also when it was closed there;
// deleting it or its session ends it silently).

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Http {

class HttpSession;
class HttpTransaction;

class IHttpTransactionEventListener {
public:
    virtual ~IHttpTransactionEventListener() = default;
    virtual void OnTransactionReadyToRead(HttpSession& httpSession, HttpTransaction& httpTransaction, int availableBodyLen) = 0;
    virtual void OnTransactionAborted(HttpSession& httpSession, HttpTransaction& httpTransaction, result r) = 0;
    virtual void OnTransactionReadyToWrite(HttpSession& httpSession, HttpTransaction& httpTransaction, int recommendedChunkSize) = 0;
    virtual void OnTransactionHeaderCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction, int headerLen, bool authRequired) = 0;
    virtual void OnTransactionCompleted(HttpSession& httpSession, HttpTransaction& httpTransaction) = 0;
    virtual void OnTransactionCertVerificationRequiredN(HttpSession& httpSession, HttpTransaction& httpTransaction, Base::String* pCert) = 0;
};

}}}  // namespace Qel::Net::Http
