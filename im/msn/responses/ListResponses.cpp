/*
 * Brings the stored contacts into line with a list sent by the gateway. Both responses follow the
 * same path: reset a column over the stored contacts, take a checksum from the head record, apply
 * one record per user, then store the checksum and tell the delegate the list is refreshed. Only
 * then does the client settle the changes it held for that list, so they are compared with the new
 * state. The contact list gathers its rows and saves them together, while the block list saves and
 * reports each contact as it is read.
 */
#include "responses/ListResponses.h"

#include <memory>
#include <vector>

#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "store/DataAccess.h"

using Qel::Base::String;

// Serves both as the sole group when the gateway names none and as the group of a contact without
// usable indices.
const char* const ContactListResponse::kNoGroup = "other contacts";

namespace {

// Splits on the character 0x03 and keeps empty items, so positions stay true: "a", 0x03, 0x03, "b"
// gives "a", "" and "b". An empty value gives one empty item, not an empty vector, which is why
// callers test for emptiness first.
std::vector<String> SplitItems(const String& value)
{
    std::vector<String> items;
    String item;
    for (int i = 0; i < value.GetLength(); ++i) {
        mchar c = value[i];
        if (c == 0x03) {
            items.push_back(item);
            item.Clear();
        } else {
            item.Append(c);
        }
    }
    items.push_back(item);
    return items;
}

String Lower(String text)
{
    text.ToLowerCase();
    return text;
}

// The registry is flushed only when the value was set; a missing registry or a failed set is
// passed over and the refresh goes on.
void StoreChecksum(MsnIm* client, const char* key, const String& value)
{
    Qel::Io::Registry* registry = client->GetProperty();
    if (registry != nullptr && !IsFailed(registry->SetValue(String("msn"), String(key), value))) client->FlushProperty();
}

}  // namespace

result ContactListResponse::Respond()
{
    if (action_ != 4022) return E_FAILURE;
    return ProcessContactListResponse();
}

result ContactListResponse::ProcessContactListResponse()
{
    ContactDAO* contacts = client_->GetConDAO();
    GroupDAO* groups = client_->GetGrpDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (contacts == nullptr || groups == nullptr || delegate == nullptr) return E_FAILURE;
    // Must come before the records are read: each contact named below has its deleted mark taken
    // off again, and those not named keep it.
    contacts->ReSetColumn(true, 1);
    InitRecord();
    String checksum;
    std::vector<String> groupNames;
    // The list is stored in one transaction a store, then each contact told.
    std::vector<std::unique_ptr<Group>> listGroups;
    std::vector<Contact*> listContacts;
    bool head = true;
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        if (head) {
            head = false;
            // In this record "cc=" holds the checksum text; in an error report the same key is a
            // yes or no flag.
            checksum = Value(record, "cc=");
            contacts->BeginContactListRefresh();
            String list = Value(record, "gl=");
            groupNames = list.IsEmpty() ? std::vector<String>{String(kNoGroup)} : SplitItems(list);
            for (const String& name : groupNames) {
                // An empty name makes no group but keeps its place in groupNames, because contacts
                // refer to groups by position.
                if (name.IsEmpty()) continue;
                IMString id(Lower(name));
                Group* group = groups->FindByGroupId(id);
                if (group == nullptr) {
                    group = groups->CreateGroup();
                    group->SetGroupId(id);
                }
                group->SetGroupName(id);
                group->SetHasContacts(true);
                // listGroups owns the groups until the function returns; SaveAll below is given
                // plain pointers to them.
                listGroups.emplace_back(group);
            }
            continue;
        }
        IMString id(Lower(Value(record, "id=")));
        String nickName = Value(record, "nn=");
        bool invisible = BoolValue(record, "it=", false);
        String indices = Value(record, "gi=");
        Contact* contact = contacts->GetContactById(id);
        if (contact != nullptr) {
            // A known contact loses its old groups first, so that its membership comes from this
            // list alone.
            contact->removeGroupId();
        } else {
            contact = contacts->CreateContact();
            contact->SetContactId(id);
            contact->SetUserName(id);
        }
        contact->SetNickName(IMString(nickName));
        contact->SetOnBuddyList(true);
        contact->SetIsInvisible(invisible);
        if (!indices.IsEmpty() && !groupNames.empty()) {
            contact->SetGroupName(IMString());
            // Indices count from 0 into groupNames: with "Friends" and "Work", an index of 1 sets
            // the group "work".
            int index = -1;
            for (const String& part : SplitItems(indices)) {
                int parsed = 0;
                std::string digits = part.ToUtf8();
                // At most eight digits are accepted, so the largest value is 99999999 and
                // std::stoi cannot overflow an int.
                bool number = !digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos &&
                              digits.size() < 9;
                if (number) parsed = std::stoi(digits);
                // A part that is not a number reuses the previous index. At the start that is -1,
                // which the range check below skips.
                index = number ? parsed : index;
                if (index < 0 || index >= static_cast<int>(groupNames.size())) continue;
                if (!groupNames[static_cast<size_t>(index)].IsEmpty())
                    contact->SetGroupName(IMString(Lower(groupNames[static_cast<size_t>(index)])));
            }
        } else {
            contact->SetGroupName(IMString(kNoGroup));
        }
        contact->SetIsDeleted(false);
        listContacts.push_back(contact);
    }
    std::vector<Group*> made;
    for (const auto& group : listGroups) made.push_back(group.get());
    groups->SaveAll(made);
    contacts->SaveAll(listContacts);
    for (Contact* contact : listContacts) delegate->OnContactUpdated(contact);   // the delegate takes each
    // Written after the groups and contacts are saved, so a refresh cut short before this point
    // leaves the previous checksum in place.
    StoreChecksum(client_, "contactsum", checksum);
    contacts->OnContactListRefreshed();
    delegate->OnListsRefreshed();
    client_->SettleHeldChanges(ChangesInDoubt::kContactList);
    return E_SUCCESS;
}

result BlockListResponse::Respond()
{
    if (action_ != 4024) return E_FAILURE;
    return ProcessBlockListResponse();
}

result BlockListResponse::ProcessBlockListResponse()
{
    ContactDAO* contacts = client_->GetConDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (contacts == nullptr || delegate == nullptr) return E_FAILURE;
    // Clears the blocked column before reading, so a user no longer on the list ends up unblocked
    // without being named.
    contacts->ReSetColumn(false, 0);
    InitRecord();
    String checksum;
    bool head = true;
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        if (head) {
            head = false;
            checksum = Value(record, "bc=");
            contacts->BeginBlockedListRefresh();
            continue;
        }
        // The id is lowered before the lookup; a mixed-case id would otherwise miss the row stored
        // in lower case and create a second contact.
        IMString id(Lower(Value(record, "id=")));
        Contact* contact = contacts->GetContactById(id);
        if (contact == nullptr) {
            contact = contacts->CreateContact();
            contact->SetContactId(id);
            contact->SetUserName(id);
            contact->SetOnBuddyList(false);
        }
        contact->SetNickName(IMString(Value(record, "nn=")));
        // Only the nickname and the blocked flag change on a known contact; its groups and buddy
        // state stay as they were.
        contact->SetIsBlocked(true);
        contacts->SaveOrUpdate(contact);
        delegate->OnContactUpdated(contact);
    }
    StoreChecksum(client_, "blocksum", checksum);
    contacts->OnBlockedListRefreshed();
    delegate->OnIgnoreListRefreshed();
    client_->SettleHeldChanges(ChangesInDoubt::kBlockList);
    return E_SUCCESS;
}
