#pragma once
// The contact commands: add a buddy to a group, remove one, accept or
// reject a buddy request. The contact and group they point to are the
// caller's; the commands never delete them.

#include "commands/BaseCommand.h"

class Contact;
class Group;

// The add and delete commands own the group and contact handed to them.
class AddContactCommand : public BaseCommand {
public:
    ~AddContactCommand() override;
    void executeCommand(unsigned long* result) override;
    void addContact(unsigned long* result);
    void handleAddContactSuccess();
    void handleAddContactFailure(HttpConnection* connection, unsigned long* result);
    void handleJsonError(int, IMString);

    Group* getContactGroup() const { return group_; }
    void setContactGroup(Group* group);
    IMString getContactUsername() const { return userName_; }
    void setContactUsername(IMString name) { userName_ = name; }
    IMString getContactNickName() const { return nickName_; }
    void setContactNickName(IMString name) { nickName_ = name; }
    IMString getMessage() const { return message_; }
    void setMessage(IMString message) { message_ = message; }
    // The request body (tests read it too).
    IMString Body() const;

private:
    // Reports the add failed by the exchange's result (refused, never
    // reached, or not known: then the list is read again).
    void Refused(unsigned long result);

    IMString userName_;
    IMString nickName_;
    IMString message_;
    Group* group_ = nullptr;
};

class DeleteContactCommand : public BaseCommand {
public:
    ~DeleteContactCommand() override;
    void executeCommand(unsigned long* result) override;
    void deleteContact(unsigned long* result);
    void handleJsonError(int, IMString) {}

    Contact* getContact() const { return contact_; }
    void setContact(Contact* contact);
    Group* getContactGroup() const { return group_; }
    void setContactGroup(Group* group);
    IMString getMessage() const { return message_; }
    void setMessage(IMString message) { message_ = message; }

private:
    // A fresh copy of the contact for a report that takes it.
    Contact* ReportCopy();
    // Reports the delete failed with that code (see ChangeOutcome).
    void Failed(const char* text, int code);

    Contact* contact_ = nullptr;
    Group* group_ = nullptr;
    IMString message_;
};

// Accepting (or, with the delete override, rejecting) a buddy request.
class PresenceShareCommand : public BaseCommand {
public:
    IMString getUsername() const { return userName_; }
    void setUsername(IMString name) { userName_ = name; }
    IMString getMessage() const { return message_; }
    void setMessage(IMString message) { message_ = message; }
    void handleJsonError(int, IMString) {}

protected:
    void Share(const char* query, unsigned long* result);

private:
    IMString userName_;
    IMString message_;
};

class AllowPresenceShareCommand : public PresenceShareCommand {
public:
    void executeCommand(unsigned long* result) override { allowPresneceShare(result); }
    void allowPresneceShare(unsigned long* result) { Share("", result); }
};

class DenyPresenceShareCommand : public PresenceShareCommand {
public:
    void executeCommand(unsigned long* result) override;
    void denyPresneceShare(unsigned long* result) { Share("&_method=delete", result); }
};
