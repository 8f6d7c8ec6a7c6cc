#pragma once
// The commands of the contact list: add (4015), refresh the lists (4021),
// block or unblock (4033 / 4035), answer a presence subscription (4036
// allow / 4038 deny), delete (4044) and fetch an avatar (4049, posted by the
// picture thread, not the command thread).

#include "commands/BaseCmd.h"

class ContactDAO;

// A change of the user's lists: block or unblock (the block list), add or
// delete (the contact list). One whose post ended without its reply may
// have been made (the gateway then sends the list on the long poll): it is
// told not known, its user is marked in doubt on that list and the lists
// are asked for again. A change of a user in doubt waits for that read
// (ChangesInDoubt) and then goes only where the list does not show what it
// asks; the read failing or not coming in time, it fails unsent. One made
// while the list that ended the doubt was on its way is judged against it
// as well.
class ListChangeCmd : public BaseCmd {
public:
    ListChangeCmd(MsnIm* client, int list, const Qel::Base::String& target);
    result Execute() final;
    void HandleAbort(int type, unsigned long error) final;
    int GetList() const { return list_; }
    // The user it changes, in lower case as the lists keep ids.
    const Qel::Base::String& GetTarget() const { return target_; }
    // The stored lists (as the gateway sent them last) show what it asks.
    virtual bool ListShowsIt(ContactDAO& contacts) const = 0;
    // The same change, made anew.
    virtual ListChangeCmd* Again() const = 0;
    // Tells that it failed: kNeverReached (not sent) or kMayHaveArrived.
    virtual void Report(int code) = 0;

protected:
    virtual result Send() = 0;

private:
    int list_;
    Qel::Base::String target_;
};

class AddContactCmd : public ListChangeCmd {
public:
    AddContactCmd(MsnIm* client, const Qel::Base::String& id, const Qel::Base::String& nickName,
                  const Qel::Base::String& text);
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    bool ListShowsIt(ContactDAO& contacts) const override;
    ListChangeCmd* Again() const override { return new AddContactCmd(client_, id_, nickName_, text_); }
    void Report(int code) override;

protected:
    result Send() override { return AddContact(); }

private:
    result AddContact();
    Qel::Base::String id_, nickName_, text_;
};

// Asks for the lists, which come on the long poll: a read of what a change
// in doubt may have altered (ChangesInDoubt). One that never reached the
// gateway or was refused fails the changes waiting for it; one that never
// reached it is asked again when the gateway next answers.
class RefreshListCmd : public BaseCmd {
public:
    explicit RefreshListCmd(MsnIm* client) : BaseCmd(client) { type_ = 4021; }
    result Execute() override { return SendRefreshList(); }
    result SendRefreshList();
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    void HandleAbort(int type, unsigned long error) override;

private:
    void ReadNeverLeft();
};

class BlockContactCmd : public ListChangeCmd {
public:
    BlockContactCmd(MsnIm* client, const Qel::Base::String& id, bool block);
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    bool ListShowsIt(ContactDAO& contacts) const override;
    ListChangeCmd* Again() const override { return new BlockContactCmd(client_, id_, block_); }
    void Report(int code) override;

protected:
    result Send() override { return BlockContact(); }

private:
    result BlockContact();
    void Report(int code, const char* text);

    Qel::Base::String id_;
    bool block_;
};

class PresenceSubscriptionReplyCmd : public BaseCmd {
public:
    PresenceSubscriptionReplyCmd(MsnIm* client, const Qel::Base::String& id, bool deny)
        : BaseCmd(client), id_(id), deny_(deny)
    {
    }
    result Execute() override { return PresenceSubscriptionReply(); }
    result PresenceSubscriptionReply();

private:
    Qel::Base::String id_;
    bool deny_;
};

class DeleteContactCmd : public ListChangeCmd {
public:
    DeleteContactCmd(MsnIm* client, const Qel::Base::String& userName, const Qel::Base::String& groupName);
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    bool ListShowsIt(ContactDAO& contacts) const override;
    ListChangeCmd* Again() const override { return new DeleteContactCmd(client_, userName_, groupName_); }
    void Report(int code) override;

protected:
    result Send() override { return DeleteContact(); }

private:
    result DeleteContact();
    Qel::Base::String userName_, groupName_;
};

class AvatarFetchCmd : public BaseCmd {
public:
    AvatarFetchCmd(MsnIm* client, const Qel::Base::String& iconId, const Qel::Base::String& contactId,
                   const Qel::Base::String& od, bool own)
        : BaseCmd(client), iconId_(iconId), contactId_(contactId), od_(od), own_(own)
    {
        type_ = 4049;
    }
    // Never run by the command thread: the picture thread posts its message.
    result Execute() override { return E_FAILURE; }
    // The fetch's message (the caller's), with a new sequence that "ri=" repeats.
    Qel::Base::ByteBuffer* MessageN(int& length);

private:
    Qel::Base::String iconId_, contactId_, od_;
    bool own_;
};

// The reply's HTTP status, 0 without a response.
int ReplyStatus(Qel::Net::Http::HttpTransaction& transaction);
