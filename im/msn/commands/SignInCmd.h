#pragma once
// The sign-in (2000): refreshes the SIM identity, provisions the gateway
// credentials when none are stored for this SIM (an HTTPS GET answered with
// "id=" and "pin=", or "k=10002" for a refused user name or password), then
// starts the secure-session handshake. Stored credentials that the gateway
// refuses (a 2000 answered 401 or 403, or without a session: a gateway that
// has forgotten them) are dropped and provisioned once more with the user's
// name and password. The command processor stays in its sign-in lock from
// here until the handshake releases it. Each failed step is logged (never
// with a secret).

#include "commands/BaseCmd.h"

class SignInCmd : public BaseCmd {
public:
    static constexpr int kProvisionType = 990;   // marks the provisioning reply

    explicit SignInCmd(MsnIm* client) : BaseCmd(client) { type_ = 2000; }
    result Execute() override;
    result DoProvision();
    void HandleProvision(Qel::Base::ByteBuffer* body);
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    void HandleBody(int type, Qel::Base::ByteBuffer* body) override;
    void HandleAbort(int type, unsigned long error) override;

    // The fields of a provisioning reply. False when the body is no UTF-8.
    struct ProvisionReply {
        int k = 0;
        Qel::Base::String id;
        Qel::Base::String pin;
    };
    static bool ParseProvisionReply(const Qel::Base::ByteBuffer& body, ProvisionReply& reply);

private:
    // Ends the sign-in with the resource text (or the given text), logging
    // why; later events of this command change nothing.
    void Fail(const char* why, const Qel::Base::String& text);
    result StartSecureSession();
    // The gateway refused the credentials of the 2000 request.
    void CredentialsRefused(int status);
    bool ended_ = false;
    bool provisioned_ = false;   // this sign-in asked for credentials already
};
