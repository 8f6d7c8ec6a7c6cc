#pragma once
// Renews the server session and takes the fresh IM cookie of the reply as
// the notification cookie. Run by the notification thread itself, at most
// once an hour.

#include "commands/BaseCommand.h"

class KeepAliveCommand : public BaseCommand {
public:
    void executeCommand(unsigned long* err) override { doKeepAlive(err); }
    void doKeepAlive(unsigned long* err);
};
