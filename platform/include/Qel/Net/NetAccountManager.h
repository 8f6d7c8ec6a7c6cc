#pragma once
// The data accounts of the device. On this host every account runs over the
// host's own network; the table holds the packet-data account "Internet"
// (the packet-data default), the Wi-Fi account "Wi-Fi", any account a test
// adds (NetConnectionHost::AddAccount, e.g. an operator APN name), and the
// application accounts "SNS", "EMail" and "Parlo", which map to the
// packet-data account. Names compare without regard to case.
// Any thread; the table is process-wide.

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Net/NetTypes.h"

namespace Qel { namespace Net {

class NetAccountManager : public Base::Object {
public:
    NetAccountManager();
    ~NetAccountManager() override;

    result Construct();
    // The default account of a bearer; INVALID_HANDLE when it has none.
    NetAccountId GetNetAccountId(NetBearerType bearer) const;
    // The account of that name; INVALID_HANDLE when there is none.
    NetAccountId GetNetAccountId(const Base::String& accountName) const;
    // An application's account registered under a name; INVALID_HANDLE when none.
    NetAccountId GetAppNetAccountId(const Base::String& appAccountName) const;
    // Makes an account the application's data account (kept for the process).
    result SetAppNetAccountId(NetAccountId accountId);
    NetAccountId GetAppNetAccountId() const;
    // A new list (owning its String elements) of all account names.
    Base::Collection::IList* GetNetAccountNamesN() const;
    // The bearer of an account; NET_BEARER_NONE for an unknown id.
    NetBearerType GetBearerType(NetAccountId accountId) const;

private:
    bool constructed_ = false;
};

}}  // namespace Qel::Net
