#pragma once
// Ending the session (on the server when there is one, locally always) and
// the suspend request, which does nothing.

#include "commands/BaseCommand.h"

class SignOutCommand : public BaseCommand {
public:
    void executeCommand(unsigned long* result) override;
    void signOut(unsigned long* result);
    void doSignOutSuccess(unsigned long* result);

private:
    // The copy queued after a renewal: it finds the session already ended
    // locally and reports nothing more.
    bool rerun_ = false;
};

class SuspendCommand : public BaseCommand {
public:
    void executeCommand(unsigned long* result) override { suspend(result); }
    void suspend(unsigned long*) {}
};
