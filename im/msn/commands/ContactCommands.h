#pragma once
// The commands of the contact list: add (4015), refresh the lists (4021),
// block or unblock (4033 / 4035), answer a presence subscription (4036
// allow / 4038 deny), delete (4044) and fetch an avatar (4049, posted by the
// picture thread, not the command thread).

#include "commands/BaseCmd.h"

class AddContactCmd : public BaseCmd {
public:
    AddContactCmd(MsnIm* client, const Qel::Base::String& id, const Qel::Base::String& nickName,
                  const Qel::Base::String& text)
        : BaseCmd(client), id_(id), nickName_(nickName), text_(text)
    {
        type_ = 4015;
    }
    result Execute() override { return AddContact(); }
    result AddContact();
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;

private:
    Qel::Base::String id_, nickName_, text_;
};

class RefreshListCmd : public BaseCmd {
public:
    explicit RefreshListCmd(MsnIm* client) : BaseCmd(client) { type_ = 4021; }
    result Execute() override { return SendRefreshList(); }
    result SendRefreshList();
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
};

class BlockContactCmd : public BaseCmd {
public:
    BlockContactCmd(MsnIm* client, const Qel::Base::String& id, bool block) : BaseCmd(client), id_(id), block_(block) {}
    result Execute() override { return BlockContact(); }
    result BlockContact();
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;
    // Reset or unanswered within the bound: the gateway may have made the
    // change (it then sends the block list on the long poll), so it is told
    // not known and the lists are asked for again; never sent again.
    void HandleAbort(int type, unsigned long error) override;

private:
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

class DeleteContactCmd : public BaseCmd {
public:
    DeleteContactCmd(MsnIm* client, const Qel::Base::String& userName, const Qel::Base::String& groupName)
        : BaseCmd(client), userName_(userName), groupName_(groupName)
    {
        type_ = 4044;
    }
    result Execute() override { return DeleteContact(); }
    result DeleteContact();
    void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) override;

private:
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
