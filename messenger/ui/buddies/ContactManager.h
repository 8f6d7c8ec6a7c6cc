#pragma once
// The buddy-synchronisation service, as far as the registration road needs
// it: the upload of the address book's numbers to the contact server in
// the upload mode InitConst::ADDRESS_MODE. It runs by itself and deletes
// itself when the server has answered; nobody keeps it. It also stores the
// nicknames the chat server reports for users without a name. A sync
// started from the settings (InitConst::SYNC_LOADING_CHECK 1) reports its
// end to the settings screen shown then, failed unless the server answered
// 200 or 204. The buddy list download comes with the buddies screens.

#include "IChatListener.h"
#include "IHttpCallBack.h"
#include "Qel/Base/Collection/IList.h"

class ContactManager : public IHttpCallBack, public IChatListener {
public:
    static constexpr long ID_UPLOAD = 10;

    ContactManager() = default;
    // Starts the upload; false (and the object deleted) when it could not.
    bool SyncConstacts();
    void OnReceiveNetN(long requestId, ResultBean* bean) override;
    // Stores each (buddy id, nickname) pair of the list in one transaction
    // (an empty nickname leaves the stored name); takes the list over.
    void OnNicknameReply(Qel::Base::Collection::IList* pairs) override;

    // The upload body: "address" then one record (number, name) per phone
    // number of the address book, in the book's order. Caller owns it.
    static Qel::Base::Collection::IList* AddressListN();
};
