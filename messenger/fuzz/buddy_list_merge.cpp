// Feeds arbitrary bytes as buddy-list, profile and add-buddy replies (XML
// and JSON) through the reply parsers into the buddy merge on a scratch
// store, and as address-book contacts ("name|number" lines) into the upload
// body. Nothing may crash or leak; every merged row keeps a friend status
// of its own kinds, and a body is made whenever a number qualifies.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "ArrayListBean.h"
#include "ContactBeans.h"
#include "ContactManager.h"
#include "DbManager.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "SJsonParser.h"
#include "SMSConst.h"
#include "SXmlCreate.h"
#include "SXmlParser.h"
#include "SingleTone.h"

namespace {

DbManager* Store() {
    static DbManager* db = [] {
        char folder[] = "/tmp/parlo-merge-fuzz-XXXXXX";
        if (mkdtemp(folder) == nullptr || Qel::Host::SetHostRoot(folder) != E_SUCCESS) std::abort();
        SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031");
        auto* made = new DbManager();
        if (made->Construct() != E_SUCCESS) std::abort();
        SingleTone::GetInstance()->__pDbManager = made;
        return made;
    }();
    return db;
}

// The reply parsed into the bean, then offered to the merge (which takes
// the buddy list and leaves the other replies alone).
template <typename Bean>
void Merge(ContactManager& manager, Qel::Base::ByteBuffer& reply, bool json) {
    Bean bean;
    if (json) SJsonParser().deserialize(&bean, &reply);
    else SXmlParser().deserialize(&bean, &reply);
    manager.InsertDBBuddyAllList(&bean);
}

void Upload(const std::string& input) {
    Qel::Base::Collection::ArrayList contacts(Qel::Base::Collection::ElementOwnership::Owned);
    contacts.Construct(10);
    bool qualifies = false;
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\n', start);
        std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? input.size() : end + 1;
        std::size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        auto* contact = new Qel::Social::Contact();
        contact->SetValue(Qel::Social::CONTACT_PROPERTY_ID_DISPLAY_NAME, Qel::Base::String::FromUtf8(line.substr(0, bar)));
        Qel::Base::String number = Qel::Base::String::FromUtf8(line.substr(bar + 1));
        if (contact->AddPhoneNumber(Qel::Social::PhoneNumber(Qel::Social::PHONENUMBER_TYPE_MOBILE, number)) == E_SUCCESS &&
            number.GetLength() >= ContactManager::MIN_NUMBER_LENGTH)
            qualifies = true;
        contacts.Add(contact);
    }
    Qel::Base::Collection::IList* body = ContactManager::AddressListN(&contacts);
    if (qualifies != (body != nullptr)) std::abort();
    if (body) {
        std::unique_ptr<Qel::Base::ByteBuffer> xml(SXmlCreate::Compose(body));
        QMRSystemUtil::RemoveAll(body);
        delete body;
    }
    contacts.RemoveAll(true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DbManager* db = Store();
    Qel::Base::ByteBuffer reply;
    reply.Construct(static_cast<int>(size));
    if (size > 0) reply.SetArray(data, 0, static_cast<int>(size));
    reply.Flip();
    {
        ContactManager manager;
        for (bool json : {false, true}) {
            Merge<GetAllBuddyBean>(manager, reply, json);
            Merge<GetBuddyProfileBean>(manager, reply, json);
            Merge<AddBuddyBean>(manager, reply, json);
        }
    }
    // Only the statuses the merge writes (and the store's own) may stand.
    if (db->ExecuteSqlCount(Qel::Base::String(
            "SELECT COUNT(*) FROM BUDDY WHERE friendStatus NOT IN ('F', 'D', 'B', 'N', 'K')")) > 0)
        std::abort();
    Upload(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
