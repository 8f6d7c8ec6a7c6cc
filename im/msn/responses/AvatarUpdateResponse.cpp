#include "responses/AvatarUpdateResponse.h"

#include "commands/ContactCommands.h"
#include "responses/PictureRound.h"
#include "runtime/IMByteBuffer.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "store/DataAccess.h"
#include "threads/PictureProcessor.h"

using Qel::Base::String;

namespace {

// Removes the stored picture and tells the contact has none.
void DropIcon(ContactIconDAO* icons, ContactDAO* contacts, ResponseDelegate* delegate, ContactIcon* icon,
              Contact* contact)
{
    icons->deleteContactIcon(icon);
    if (contact == nullptr) return;
    contact->SetIsHavingAvatar(false);
    contacts->SaveOrUpdate(contact);
    delegate->OnContactImageUpdated(contact);
}

}  // namespace

void AvatarUpdateResponse::CopyByteBuffer(Qel::Base::ByteBuffer* buffer)
{
    if (buffer == nullptr) return;
    binary_ = std::make_unique<Qel::Base::ByteBuffer>();
    binary_->Construct(buffer->GetLimit() > 0 ? buffer->GetLimit() : 1);
    if (buffer->GetLimit() > 0) binary_->SetArray(buffer->GetPointer(), 0, buffer->GetLimit());
    binary_->Flip();
}

result AvatarUpdateResponse::Respond()
{
    switch (action_) {
    case 4048: return ProcessAvatarUpdateNotification();
    case 4050: return ProcessAvatarResponse();
    default: return E_FAILURE;
    }
}

String AvatarUpdateResponse::Owner(bool own, const String& contactId)
{
    if (!own) {
        String id = contactId;
        id.ToLowerCase();
        return id;
    }
    String user = client_->GetUserName();
    user.ToLowerCase();
    return user;
}

result AvatarUpdateResponse::ProcessAvatarUpdateNotification()
{
    ContactIconDAO* icons = client_->GetConIconDAO();
    ContactDAO* contacts = client_->GetConDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (icons == nullptr || contacts == nullptr || delegate == nullptr) return E_FAILURE;
    InitRecord();
    while (HasMoreRecord()) {
        String record;
        GetNextRecord(record);
        String iconId = Value(record, "iid="), contactId = Value(record, "cid="), od = Value(record, "od=");
        bool own = BoolValue(record, "imi=", false);
        IMString owner(Owner(own, contactId));
        ContactIcon* icon = icons->GetImage(owner);
        Contact* contact = contacts->GetContactById(owner);
        if (icon != nullptr) {
            if (iconId.IsEmpty()) {
                client_->GetPictureRound().Store();   // a picture of it waiting goes first
                DropIcon(icons, contacts, delegate, icon, contact);
                delete icon;
                continue;
            }
            if (icon->GetIconValidity().Equals(iconId, false)) {
                delete icon;
                delete contact;
                continue;
            }
            // The new stamp is stored with its picture (4050), so that a
            // fetch that never got it is asked for again at the next notice.
            delete icon;
        }
        delete contact;
        Qel::Base::Runtime::Monitor& monitor = client_->GetQueueMonitor();
        monitor.Enter();
        if (client_->GetPictureProcessor() != nullptr)
            client_->GetPictureProcessor()->Put(new AvatarFetchCmd(client_, iconId, contactId, od, own));
        monitor.Exit();
    }
    return E_SUCCESS;
}

result AvatarUpdateResponse::ProcessAvatarResponse()
{
    if (text_.IsEmpty() || !binary_) return E_SUCCESS;
    ContactIconDAO* icons = client_->GetConIconDAO();
    ContactDAO* contacts = client_->GetConDAO();
    ResponseDelegate* delegate = client_->GetDelegate();
    if (icons == nullptr || contacts == nullptr || delegate == nullptr) return E_FAILURE;
    const int size = binary_->GetLimit();
    String iconId = Value(text_, "iid="), contactId = Value(text_, "cid=");
    bool own = BoolValue(text_, "imi=", false);
    bool failed = BoolValue(text_, "err=", false);
    IMString owner(Owner(own, contactId));
    ContactIcon* icon = icons->GetImage(owner);
    Contact* contact = contacts->GetContactById(owner);
    if (failed || size < 1 || iconId.IsEmpty()) {
        client_->GetPictureRound().Store();   // a picture of it waiting goes first
        if (icon != nullptr) DropIcon(icons, contacts, delegate, icon, contact);
        else delete contact;
        delete icon;
        return E_SUCCESS;
    }
    if (icon == nullptr) {
        icon = icons->CreateContactIcon();
        icon->SetContactId(owner);
    }
    icon->SetIconValidity(IMString(iconId));
    if (contact != nullptr) contact->SetIsHavingAvatar(true);
    IMByteBuffer bytes;   // the icon keeps a copy
    bytes.Construct(size);
    bytes.SetArray(binary_->GetPointer(), 0, size);
    bytes.Flip();
    icon->SetImageByteBuffer(&bytes);
    // Stored with the round's other pictures and shown then.
    client_->GetPictureRound().Add(std::unique_ptr<ContactIcon>(icon), std::unique_ptr<Contact>(contact), owner, own);
    return E_SUCCESS;
}
