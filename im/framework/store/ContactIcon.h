#pragma once
// A display picture: its bytes (copied in and out), the contact id it
// belongs to and the validity text the binding keeps with it.

#include "Qel/Base/Object.h"
#include "runtime/IMByteBuffer.h"
#include "runtime/IMString.h"

class ContactIcon : public Qel::Base::Object {
public:
    ~ContactIcon() override = default;
    virtual void SetImageByteBuffer(IMByteBuffer* buffer) = 0;
    virtual IMByteBuffer* GetImageByteBuffer() = 0;
    virtual void SetContactId(const IMString& id) = 0;
    virtual IMString& GetContactId() = 0;
    virtual IMString& GetIconValidity() = 0;
    virtual void SetIconValidity(const IMString& validity) = 0;
};

class ContactIconImpl : public ContactIcon {
public:
    ContactIconImpl();
    ~ContactIconImpl() override;
    // Copies the buffer's bytes from 0 to its limit; null changes nothing.
    void SetImageByteBuffer(IMByteBuffer* buffer) override;
    IMByteBuffer* GetImageByteBuffer() override { return image_; }
    void SetContactId(const IMString& id) override { contactId_ = id; }
    IMString& GetContactId() override { return contactId_; }
    IMString& GetIconValidity() override { return iconValidity_; }
    void SetIconValidity(const IMString& validity) override { iconValidity_ = validity; }

private:
    IMByteBuffer* image_;
    IMString contactId_;
    IMString iconValidity_;
};
