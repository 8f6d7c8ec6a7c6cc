#pragma once
// One person the user may know, as the contact importers gather them for
// friend recommendation: all e-mail addresses and all phone numbers, each
// joined with "^" and taken verbatim, where the entry comes from, a photo
// URL or a copy of the contact's thumbnail, and the number the importer
// gave it. Two entries are equal when their e-mail and phone texts are.

#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Collection { class IList; } } }
namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Social { class Contact; } }
namespace Qel { namespace Social { namespace Services { class SnsProfile; } } }

// Where a user entry comes from.
enum UserSource : unsigned char {
    USER_SOURCE_FACEBOOK = 0,
    USER_SOURCE_CONTACT = 1,
    USER_SOURCE_USERID = 2,
};

class UserInfo : public Qel::Base::Object {
public:
    using String = Qel::Base::String;

    UserInfo(const String& emailText, const String& phoneText, UserSource source);
    ~UserInfo() override;
    UserInfo(const UserInfo&) = delete;
    UserInfo& operator=(const UserInfo&) = delete;

    const String& GetEmailText() const { return email_; }
    const String& GetPhoneText() const { return phone_; }
    UserSource GetSource() const { return source_; }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    const String& GetPhotoURL() const { return photoUrl_; }
    void SetPhotoURL(const String& url) { photoUrl_ = url; }
    const Qel::Graphics::Bitmap* GetPhoto() const { return photo_.get(); }
    // Keeps a copy of the whole bitmap (none for null or a failed copy).
    void SetPhotoCopy(const Qel::Graphics::Bitmap* bitmap);

    // The e-mail text immediately followed by the phone text.
    String GetKey() const;
    bool Equals(const Qel::Base::Object& other) const override;
    int GetHashCode() const override;

    // The texts of the two lists: e-mails as strings (Facebook) or the
    // platform's e-mail objects (address book), phone-number objects.
    static UserInfo* ParseListsN(const Qel::Base::Collection::IList* emails,
                                 const Qel::Base::Collection::IList* phones, UserSource source);
    static UserInfo* FromContactN(const Qel::Social::Contact& contact);
    // None when the profile lacks its e-mail list or its phone list.
    static UserInfo* FromSnsProfileN(const Qel::Social::Services::SnsProfile& profile);

private:
    String email_;
    String phone_;
    UserSource source_;
    String photoUrl_;
    std::unique_ptr<Qel::Graphics::Bitmap> photo_;
    int index_ = 0;
};
