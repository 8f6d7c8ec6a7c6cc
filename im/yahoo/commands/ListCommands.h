#pragma once
// The ignore and invisible-to lists: fetching each (the reply goes to its
// handler on the response thread) and adding or removing one user.

#include <memory>

#include "commands/BaseCommand.h"

// A list fetch: GET path; the reply posted as a notification named name.
class ListFetchCommand : public BaseCommand {
protected:
    void FetchList(const char* path, const char* name, unsigned long* result);
};

class RefreshIgnoreListCommand : public ListFetchCommand {
public:
    // A read-back of the list (YahooRequestController::ReadBack): its
    // failures are not reported; it is asked again until read.
    static RefreshIgnoreListCommand* ReadBack();
    void executeCommand(unsigned long* result) override;
    void refreshIgnoreList(unsigned long* result);
};

class RefreshInvisibleToListCommand : public ListFetchCommand {
public:
    void executeCommand(unsigned long* result) override;
    void refreshInvisibleToList(unsigned long* result);
};

// A change of one user on the ignore list.
class IgnoreListUserCommand : public BaseCommand {
public:
    void setUsername(IMString* name) { userName_.reset(name != nullptr ? new IMString(*name) : nullptr); }
    IMString* getUsername() const { return userName_.get(); }

protected:
    // The exchange on the user's path, checked with verifyHttpOk; none
    // (result set) without a user or the controller's parts.
    std::unique_ptr<HttpConnection> UserExchange(const IMString& method, const IMString* body, unsigned long* result);
    // After the exchange: false when it was done; otherwise the command
    // went again (an expired session renewed) or its failure was reported
    // (a refusal, never reached, or not known: then the list is read again).
    bool EndedOtherwise(unsigned long result, bool block);
    // At the start of a run (see BaseCommand::TurnAfterReadBack): true when
    // the change is not to be sent now: it waits for the ignore list's read,
    // ended unsent (told so) or, the list read, the service holds the user
    // as asked already (nothing to tell: the list shows it).
    bool WaitsForIgnoreList(bool block);

    std::unique_ptr<IMString> userName_;
};

class IgnoreUserCommand : public IgnoreListUserCommand {
public:
    void executeCommand(unsigned long* result) override { ignoreUser(result); }
    void ignoreUser(unsigned long* result);
};

class UnignoreUserCommand : public IgnoreListUserCommand {
public:
    void executeCommand(unsigned long* result) override { UnignoreUser(result); }
    void UnignoreUser(unsigned long* result);
};
