#pragma once
// Registers the phone's push token with the push portal together with the
// current session, so that messages arriving while the client is closed
// are pushed. Fire and forget: nothing is reported. It runs on the picture
// queue with the picture bound, never on the request thread, so that a
// portal that answers nothing holds no chat post.

#include "commands/BaseCommand.h"

class OfflineNotificationRegisterCommand : public BaseCommand {
public:
    void setToken(IMString token)
    {
        if (!token.IsEmpty()) token_.Append(token);
    }
    void executeCommand(unsigned long* error) override;
    IMString Body(const IMString& appId) const;

private:
    IMString token_;
};
