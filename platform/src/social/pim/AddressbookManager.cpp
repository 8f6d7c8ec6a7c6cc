#include "Qel/Social/AddressbookManager.h"

#include "social/pim/PimBookWatch.h"
#include "social/pim/PimRecordAccess.h"
#include "social/pim/PimStore.h"

namespace Qel { namespace Social {

namespace {

constexpr int kMaxBookText = 100;

}  // namespace

result AddressbookManager::Construct() {
    if (constructed_) return E_INVALID_STATE;
    std::shared_ptr<PimStore> store;
    result r = PimStore::OpenForBooks(store);
    if (r != E_SUCCESS) return r;
    constructed_ = true;
    return E_SUCCESS;
}

AddressbookId AddressbookManager::GetAddressbookId(const Base::String& name, const Base::String& owner) const {
    std::shared_ptr<PimStore> store;
    result r = constructed_ ? PimStore::Open(store) : E_INVALID_STATE;
    long id = -1;
    if (r == E_SUCCESS) r = store->FindAddressbook(name, owner, id);
    SetLastResult(r);
    return r == E_SUCCESS ? id : -1;
}

AddressbookId AddressbookManager::CreateAddressbook(const Base::String& name, const Base::String& owner) {
    std::shared_ptr<PimStore> store;
    result r = constructed_ ? PimStore::Open(store) : E_INVALID_STATE;
    if (r == E_SUCCESS && (name.IsEmpty() || owner.IsEmpty() || !FitsLength(name, kMaxBookText) ||
                           !FitsLength(owner, kMaxBookText))) {
        r = E_INVALID_ARG;
    }
    long id = -1;
    if (r == E_SUCCESS) r = store->CreateAddressbook(name, owner, id);
    SetLastResult(r);
    return r == E_SUCCESS ? id : -1;
}

result AddressbookManager::DeleteAddressbook(AddressbookId id) {
    std::shared_ptr<PimStore> store;
    if (!constructed_) return E_INVALID_STATE;
    result r = PimStore::OpenForBooks(store);
    return r != E_SUCCESS ? r : store->DeleteBook(BOOK_KIND_ADDRESS, id, HostOrigin());
}

}}  // namespace Qel::Social
