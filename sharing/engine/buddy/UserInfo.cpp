#include "buddy/UserInfo.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Social/Contact.h"
#include "Qel/Social/ContactValues.h"
#include "Qel/Social/PhoneNumber.h"
#include "Qel/Social/Services/SnsProfile.h"
#include "app/Pelago.h"

using Qel::Base::String;
using Qel::Base::Collection::IList;

namespace {

struct ListDeleter {
    void operator()(IList* list) const
    {
        list->RemoveAll(true);
        delete list;
    }
};
using OwnedList = std::unique_ptr<IList, ListDeleter>;

// The text of one list element: a string, an e-mail or a phone number.
String ElementText(const Qel::Base::Object* element)
{
    if (auto* s = dynamic_cast<const String*>(element)) return *s;
    if (auto* e = dynamic_cast<const Qel::Social::Email*>(element)) return e->GetEmail();
    if (auto* p = dynamic_cast<const Qel::Social::PhoneNumber*>(element)) return p->GetPhoneNumber();
    return String();
}

String Join(const IList* list)
{
    String text;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        if (i > 0) text.Append(L"^");
        text.Append(ElementText(list->GetAt(i)));
    }
    return text;
}

}  // namespace

UserInfo::UserInfo(const String& emailText, const String& phoneText, UserSource source)
    : email_(emailText), phone_(phoneText), source_(source)
{
}

UserInfo::~UserInfo() = default;

void UserInfo::SetPhotoCopy(const Qel::Graphics::Bitmap* bitmap)
{
    photo_.reset();
    if (bitmap == nullptr) return;
    auto copy = std::make_unique<Qel::Graphics::Bitmap>();
    Qel::Graphics::Rectangle whole(0, 0, bitmap->GetWidth(), bitmap->GetHeight());
    if (!IsFailed(copy->Construct(*bitmap, whole))) photo_ = std::move(copy);
}

String UserInfo::GetKey() const
{
    String key(email_);
    key.Append(phone_);
    return key;
}

bool UserInfo::Equals(const Qel::Base::Object& other) const
{
    auto* info = dynamic_cast<const UserInfo*>(&other);
    return info != nullptr && info->GetKey() == GetKey();
}

int UserInfo::GetHashCode() const { return GetKey().GetHashCode(); }

UserInfo* UserInfo::ParseListsN(const IList* emails, const IList* phones, UserSource source)
{
    return new UserInfo(Join(emails), Join(phones), source);
}

UserInfo* UserInfo::FromContactN(const Qel::Social::Contact& contact)
{
    OwnedList phones(contact.GetValuesN(Qel::Social::CONTACT_MPROPERTY_ID_PHONE_NUMBERS));
    OwnedList emails(contact.GetValuesN(Qel::Social::CONTACT_MPROPERTY_ID_EMAILS));
    UserInfo* entry = ParseListsN(emails.get(), phones.get(), USER_SOURCE_CONTACT);
    if (contact.HasThumbnail()) {
        std::unique_ptr<Qel::Graphics::Bitmap> thumbnail(contact.GetThumbnailN());
        entry->SetPhotoCopy(thumbnail.get());
    }
    return entry;
}

UserInfo* UserInfo::FromSnsProfileN(const Qel::Social::Services::SnsProfile& profile)
{
    using namespace Qel::Social::Services;
    OwnedList emails(profile.GetValuesN(SNS_PROFILE_EMAIL));
    OwnedList phones(profile.GetValuesN(SNS_PROFILE_PHONE_NUMBER));
    if (!emails || !phones) return nullptr;
    UserInfo* entry = ParseListsN(emails.get(), phones.get(), USER_SOURCE_FACEBOOK);
    entry->SetPhotoURL(profile.GetValue(SNS_PROFILE_PICTURE_URL));
    if (pApp) pApp->DebugLog("UserInfo::FromSnsProfileN", String(), entry->GetPhotoURL());
    return entry;
}
