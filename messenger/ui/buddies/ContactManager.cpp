#include "ContactManager.h"

#include <memory>

#include "ContentBeans.h"
#include "DbManager.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Social/Addressbook.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/PhoneNumber.h"
#include "SMSNetwork.h"
#include "SettingsView.h"
#include "SingleTone.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace Qel::Social;

namespace {
HashMap* Entry(const String& number, const String& name) {
    auto* record = new HashMap();
    record->Construct(4, 0.75f);
    record->Add(new String("address"), new String(number));
    record->Add(new String("name"), new String(name));
    return record;
}
}  // namespace

IList* ContactManager::AddressListN() {
    auto* list = new ArrayList();
    list->Construct(10);
    list->Add(new String("address"));
    Addressbook book;
    if (book.Construct() != E_SUCCESS) return list;
    std::unique_ptr<IList> contacts(book.GetContactsN(0, 100000));
    for (int i = 0; contacts && i < contacts->GetCount(); ++i) {
        auto* contact = dynamic_cast<Contact*>(contacts->GetAt(i));
        if (contact == nullptr) continue;
        String name;
        contact->GetValue(CONTACT_PROPERTY_ID_DISPLAY_NAME, name);
        std::unique_ptr<IList> numbers(contact->GetValuesN(CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
        for (int j = 0; numbers && j < numbers->GetCount(); ++j) {
            auto* number = dynamic_cast<PhoneNumber*>(numbers->GetAt(j));
            if (number && number->GetPhoneNumber().GetLength() > 0) list->Add(Entry(number->GetPhoneNumber(), name));
        }
        if (numbers) numbers->RemoveAll(true);
    }
    if (contacts) contacts->RemoveAll(true);
    return list;
}

bool ContactManager::SyncConstacts() {
    QMRSystemUtil::WriteLog("[Parlo]ContactManager::SyncConstacts()");
    if (SMSNetwork::UploadAddressList(this, new HttpCodeBean(), ID_UPLOAD, InitConst::ADDRESS_MODE, AddressListN()) !=
        E_SUCCESS) {
        delete this;
        return false;
    }
    return true;
}

void ContactManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    if (requestId != ID_UPLOAD) {
        delete bean;
        return;
    }
    const bool failed = bean == nullptr || (bean->httpStatus != 200 && bean->httpStatus != 204);
    if (bean != nullptr) QMRSystemUtil::WriteLog("[INFO] Address upload answered %d", bean->httpStatus);
    delete bean;
    // A sync started from the settings ends there: the screen shown now
    // (perhaps a newer one) reports it; without one the sync just ends.
    if (InitConst::SYNC_LOADING_CHECK == 1) {
        if (SettingsView::inst != nullptr) {
            SettingsView::inst->OnCallBack(failed, false);
        } else {
            InitConst::SYNC_LOADING_CHECK = 0;
            SettingsView::__aniDuring = false;
        }
    }
    delete this;
}

void ContactManager::OnNicknameReply(IList* pairs) {
    QMRSystemUtil::WriteLog("[Parlo]ContactManager::OnNicknameReply()");
    if (pairs == nullptr) return;
    SingleTone* app = SingleTone::GetInstance();
    if (DbManager* db = app ? app->__pDbManager : nullptr) {
        db->BeginTransaction(TRANSACTION_OWNER_NICKNAMES);
        for (int i = 0; i + 1 < pairs->GetCount(); i += 2) {
            auto* id = dynamic_cast<String*>(pairs->GetAt(i));
            auto* name = dynamic_cast<String*>(pairs->GetAt(i + 1));
            if (id && name) db->UpdateBuddyName(*id, *name);
        }
        db->CommitTransaction(TRANSACTION_OWNER_NICKNAMES);
    }
    pairs->RemoveAll(true);
    delete pairs;
}
