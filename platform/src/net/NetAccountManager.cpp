/*
 * Answers queries about network accounts from the process-wide NetHostState, whose mutex is taken
 * around each access to the accounts. Accounts are found by bearer, by name or by id, and
 * application account names lead to the packet-data account. The manager itself keeps no account
 * data, so all instances see the same accounts and the same chosen application account.
 */
#include "Qel/Net/NetAccountManager.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "net/NetHostState.h"

namespace Qel { namespace Net {

namespace {

// The false argument makes the comparison ignore case.
bool SameName(const std::string& a, const Base::String& b) { return Base::String(a.c_str()).Equals(b, false); }

// Application accounts of this host; all run over the packet-data default.
const char* const kAppAccounts[] = {"SNS", "EMail", "Parlo"};

}  // namespace

NetAccountManager::NetAccountManager() = default;
NetAccountManager::~NetAccountManager() = default;

result NetAccountManager::Construct() {
    if (constructed_) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

NetAccountId NetAccountManager::GetNetAccountId(NetBearerType bearer) const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The first account with the bearer wins, so the order of state.accounts matters when several
    // share one.
    for (const auto& account : state.accounts)
        if (account.bearer == bearer) return account.id;
    return INVALID_HANDLE;
}

NetAccountId NetAccountManager::GetNetAccountId(const Base::String& accountName) const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const auto& account : state.accounts)
        if (SameName(account.name, accountName)) return account.id;
    return INVALID_HANDLE;
}

// A name listed as missing is refused even if it is a known application account, so the missing
// list must be searched first. The inner block releases the mutex before GetNetAccountId locks it
// again; holding it throughout would deadlock.
NetAccountId NetAccountManager::GetAppNetAccountId(const Base::String& appAccountName) const {
    {
        NetHostState& state = NetHostState::Get();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (const std::string& missing : state.missingAppAccounts)
            if (SameName(missing, appAccountName)) return INVALID_HANDLE;
    }
    for (const char* name : kAppAccounts)
        if (SameName(name, appAccountName)) return GetNetAccountId(NET_BEARER_PS);
    return INVALID_HANDLE;
}

result NetAccountManager::SetAppNetAccountId(NetAccountId accountId) {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Checked under the same lock as the assignment, so the id cannot vanish from the accounts in
    // between. An unknown id leaves the previous choice in place.
    if (!state.FindAccountLocked(accountId)) return E_INVALID_ARG;
    state.appAccount = accountId;
    return E_SUCCESS;
}

NetAccountId NetAccountManager::GetAppNetAccountId() const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.appAccount;
}

// Builds a new list owning copies of the names, so it stays valid when the accounts change later.
// The caller has to delete it.
Base::Collection::IList* NetAccountManager::GetNetAccountNamesN() const {
    auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    list->Construct();
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (const auto& account : state.accounts) list->Add(new Base::String(account.name.c_str()));
    SetLastResult(E_SUCCESS);
    return list;
}

NetBearerType NetAccountManager::GetBearerType(NetAccountId accountId) const {
    NetHostState& state = NetHostState::Get();
    std::lock_guard<std::mutex> lock(state.mutex);
    const NetAccount* account = state.FindAccountLocked(accountId);
    // An unknown id gives NET_BEARER_NONE, not an error result.
    return account ? account->bearer : NET_BEARER_NONE;
}

}}  // namespace Qel::Net
