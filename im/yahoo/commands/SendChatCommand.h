#pragma once
// Sends one chat message (or a buzz) and reports its outcome for the stored
// message. The command holds the message the chat screen handed over until
// it passes it on (to the report, which takes it, or to the command that
// sends it again) and deletes it otherwise. A post that never reached the
// service (no connection stood) is retried by a new command with the same
// message (its stored id kept through every attempt) at the request
// thread's pace while the bail-out time allows; one that may have reached
// it and got no answer fails at once. Posts to one partner keep their order.

#include "commands/BaseCommand.h"

class Message;

class SendChatCommand : public BaseCommand {
public:
    ~SendChatCommand() override;
    void SetMessage(Message* message) { message_ = message; }
    Message* GetMessage() const { return message_; }
    void SetNudge(bool nudge) { nudge_ = nudge; }
    void executeCommand(unsigned long* result) override;
    void Abandon() override;
    void sendChat(unsigned long* result);
    std::string OrderKey() const override;

private:
    Message* message_ = nullptr;
    bool nudge_ = false;
};
