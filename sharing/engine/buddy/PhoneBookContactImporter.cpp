#include "buddy/PhoneBookContactImporter.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Social/Addressbook.h"
#include "app/Pelago.h"

using Qel::Base::String;

namespace {

constexpr int kBlock = 20;
const char* const kTag = "PhoneBookContactImporter::RequestContactBuddyList";

void Send(long id)
{
    if (pApp) pApp->SendUserEventToActiveForm(id, nullptr);
}

}  // namespace

result PhoneBookContactImporter::RequestContactBuddyList()
{
    if (inProgress_) {
        Send(9803);
        return E_SUCCESS;
    }
    if (!dirty_) {
        Send(9804);
        return E_SUCCESS;
    }
    Qel::Social::Addressbook book;
    result r = book.Construct();
    if (IsFailed(r)) {
        inProgress_ = false;
        if (pApp) pApp->DebugLog(kTag, String(L"failed to construct addressbook"), String());
        Send(9805);
        return r;
    }
    entries_.clear();
    inProgress_ = true;
    int remaining = book.GetContactCount();
    if (pApp) {
        String text;
        text.Format(64, L"Number of addressbook entries : %d", remaining);
        pApp->DebugLog(kTag, String(L"Contact count"), text);
    }
    for (int page = 1; remaining > 0; ++page, remaining -= kBlock) {
        std::unique_ptr<Qel::Base::Collection::IList> contacts(book.GetContactsN(page, kBlock));
        if (!contacts) continue;
        ImportContacts(*contacts);
        contacts->RemoveAll(true);
    }
    dirty_ = false;
    inProgress_ = false;
    Send(9804);
    return E_SUCCESS;
}

void PhoneBookContactImporter::ImportContacts(const Qel::Base::Collection::IList& contacts)
{
    int k = 0;
    for (int i = 0; i < contacts.GetCount(); ++i) {
        auto* contact = dynamic_cast<const Qel::Social::Contact*>(contacts.GetAt(i));
        if (contact == nullptr) continue;
        std::unique_ptr<UserInfo> entry(UserInfo::FromContactN(*contact));
        if (!entry) continue;
        entry->SetIndex(++k);
        // The person's addresses and numbers stay out of the log.
        if (pApp) {
            String text;
            text.Format(64, L"Contact User:[%d]", k);
            pApp->DebugLog("PhoneBookContactImporter::ImportContacts", String(L"ContactUser"), text);
        }
        entries_.push_back(std::move(entry));
    }
}
