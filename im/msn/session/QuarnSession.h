#pragma once
// The secure-session handshake with the gateway, after provisioning: the
// secure-session request (2000, on the command thread), the session key
// from the 2001 reply, the encrypted service-connect request (2002) and,
// on the 1001 reply, the notification enable request (1011) and the
// success report (on the long-poll thread).
//
// Keys: the session key comes DES-EDE (CBC, PKCS#7) encrypted under the
// first 8 bytes of MD5(pin + id) written three times, with IV-key; the
// connect body is encrypted under the session key (24 bytes as they are,
// 16 as K1 K2 K1, any other length refused) with IV-connect. Both IVs are
// 24-byte settings of which DES-EDE CBC takes the first 8 bytes.

#include <memory>
#include <mutex>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Http { class HttpTransaction; } } }

class IResponseHandler;
class MsnIm;
class QuarnMessage;

class QuarnSession {
public:
    QuarnSession() = default;
    result Construct(MsnIm* client);
    void SetResponseHandler(IResponseHandler* handler) { responseHandler_ = handler; }

    result SendSecureSessionRequest();
    // The reply header of the 2000 request (status 200): the session id
    // and the servers; opens both sessions and sends the first poll. False
    // when the reply lacks a session id or names a server that is not a
    // bare host[:port].
    bool HandleSecureSessionRequest(Qel::Net::Http::HttpTransaction& transaction);
    // The session id of a 2000 reply; 0 when it names none.
    static long long SessionIdOf(Qel::Net::Http::HttpTransaction& transaction);
    void HandleSecureSessionResponse(QuarnMessage* message);
    result SendServiceConnectRequest();
    void HandleServiceConnectResponse(QuarnMessage* message);
    result SendCIRNotificationEnableRequest();

    // A new buffer with the session key (the caller's); null when the text
    // is no Base64 or does not decrypt.
    static Qel::Base::ByteBuffer* DecodeSessionKeyN(const Qel::Base::String& encodedKey, const Qel::Base::String& keyText);
    // The connect body encrypted under the key, as Base64; empty on failure
    // (a key of a length other than 16 or 24 bytes).
    static Qel::Base::String EncryptConnectBody(const Qel::Base::ByteBuffer& key, const Qel::Base::String& plain);
    // The plain service-connect body.
    Qel::Base::String BuildServiceConnectBody();
    bool HasSessionKey();

private:
    MsnIm* client_ = nullptr;
    IResponseHandler* responseHandler_ = nullptr;
    std::mutex keyLock_;
    std::unique_ptr<Qel::Base::ByteBuffer> sessionKey_;
};
