#pragma once
// The commands of the session and of chatting: sign-out (2004), disconnect
// (1008, nobody listens to its reply), offline-notification registration
// (1011), own presence (4001) and a chat message (4011).

#include "commands/BaseCmd.h"
#include "seam/PresenceStatus.h"

class Message;

class SignOutCmd : public BaseCmd {
public:
    explicit SignOutCmd(MsnIm* client) : BaseCmd(client) { type_ = 2004; }
    result Execute() override { return SendSecureSessionDisconnect(); }
    result SendSecureSessionDisconnect();
    // The sign-out result goes to the response thread once the gateway
    // answered (any status), the post was reset or not answered within the
    // bound, or could not be made: the session ends locally either way.
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    void HandleAbort(int type, unsigned long error) override;

private:
    void SignedOut();
    bool done_ = false;
};

class DisconnectCmd : public BaseCmd {
public:
    explicit DisconnectCmd(MsnIm* client) : BaseCmd(client) { type_ = 1008; }
    result Execute() override { return SendDisconnect(); }
    result SendDisconnect();
};

class SendOfflineNotificationCmd : public BaseCmd {
public:
    SendOfflineNotificationCmd(MsnIm* client, const Qel::Base::String& token) : BaseCmd(client), token_(token)
    {
        type_ = 1011;
    }
    result Execute() override { return SendNotificationEnableRequest(); }
    // A failure result, sending nothing, when notifications are enabled with
    // push registered and a token, or without an application.
    result SendNotificationEnableRequest();

private:
    Qel::Base::String token_;
};

class SetClientPresenceCmd : public BaseCmd {
public:
    SetClientPresenceCmd(MsnIm* client, const PresenceStatus& presence) : BaseCmd(client), presence_(presence)
    {
        type_ = 4001;
    }
    result Execute() override;
    // Taken, the gateway sends the own presence (4040) on the long poll;
    // refused, reset or unanswered, the change is told failed or not known
    // (the presence the gateway may then send shows what it holds).
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    void HandleAbort(int type, unsigned long error) override;

private:
    void Report(int code);

    PresenceStatus presence_;
};

// Owns the message; a failure report hands it on.
class SendMessageCmd : public BaseCmd {
public:
    SendMessageCmd(MsnIm* client, Message* message);
    ~SendMessageCmd() override;
    result Execute() override { return SendMessage(); }
    result SendMessage();
    int EchoedBy() const override;
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    void HandleAbort(int type, unsigned long error) override;

private:
    void ReportFailed();
    Message* message_;
    const int messageId_;   // read from other threads, after the report took the message
};
