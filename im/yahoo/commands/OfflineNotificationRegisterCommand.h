#pragma once
// Registers the phone's push token with the push portal together with the
// current session, so that messages arriving while the client is closed
// are pushed. Nothing is reported. It runs on the picture queue with the
// picture bound, never on the request thread, so that a portal that
// answers nothing holds no chat post. One without the portal's answer (no
// connection stood, or reset, unanswered or cut after it went) or answered
// with a 5xx (the portal failing) is asked again (YahooRequestController::PushRegistrationMissed): every list
// refresh registers the same device token again, so a repeat is harmless.

#include "commands/BaseCommand.h"

class OfflineNotificationRegisterCommand : public BaseCommand {
public:
    void setToken(IMString token)
    {
        if (!token.IsEmpty()) token_.Append(token);
    }
    // The registration of the session's count: asked again only while no
    // newer one replaced it.
    void setGeneration(unsigned generation) { generation_ = generation; }
    unsigned getGeneration() const { return generation_; }
    const IMString& getToken() const { return token_; }
    void executeCommand(unsigned long* error) override;
    IMString Body(const IMString& appId) const;

private:
    // The portal answered a status of its own failure (5xx).
    static bool PortalFailed(HttpConnection* connection);

    IMString token_;
    unsigned generation_ = 0;
};
