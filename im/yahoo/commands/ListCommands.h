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
    void executeCommand(unsigned long* result) override;
    void refreshIgnoreList(unsigned long* result);
};

class RefreshInvisibleToListCommand : public ListFetchCommand {
public:
    void executeCommand(unsigned long* result) override;
    void refreshInvisibleToList(unsigned long* result);
};

class IgnoreUserCommand : public BaseCommand {
public:
    void setUsername(IMString* name) { userName_.reset(name != nullptr ? new IMString(*name) : nullptr); }
    IMString* getUsername() const { return userName_.get(); }
    void executeCommand(unsigned long* result) override;
    void ignoreUser(unsigned long* result);

private:
    std::unique_ptr<IMString> userName_;
};

class UnignoreUserCommand : public BaseCommand {
public:
    void setUsername(IMString* name) { userName_.reset(name != nullptr ? new IMString(*name) : nullptr); }
    IMString* getUsername() const { return userName_.get(); }
    void executeCommand(unsigned long* result) override;
    void UnignoreUser(unsigned long* result);

private:
    std::unique_ptr<IMString> userName_;
};
