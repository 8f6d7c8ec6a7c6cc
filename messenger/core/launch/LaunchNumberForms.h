#pragma once
// The small entry forms of the first-run road: the phone number (920 done
// after the number parses as a signed 64-bit integer, 921 cancel), the
// manual calling code (550 done, back cancel) and the server code (930
// done, 931 cancel). Each has one numeric field with its keypad open; done
// is enabled only while the field is not empty.

#include "LaunchForms.h"
#include "Qel/Ui/Controls/EditField.h"

class LaunchRegistration;

class LaunchEntryForm : public LaunchForm, public Qel::Ui::ITextEventListener {
public:
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    Qel::Base::String GetEntry() const { return edit_ ? edit_->GetText() : Qel::Base::String(); }

protected:
    // Bars, the field and the two footer items.
    bool Build(const char* titleKey, const char* name, int limit, const char* guideKey, const Qel::Base::String& text,
               int doneId, int cancelId);
    int doneId_ = 0;
    Qel::Ui::Controls::EditField* edit_ = nullptr;
};

class LaunchPhoneNumber : public LaunchEntryForm {
public:
    static constexpr int ACTION_DONE = 920, ACTION_CANCEL = 921;
    LaunchPhoneNumber(LaunchRegistration* registration, const Qel::Base::String& number)
        : registration_(registration), number_(number) {}
    bool Initialize() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    // True when the typed text is a signed 64-bit decimal number.
    bool CompareNumber() const;

private:
    LaunchRegistration* registration_;
    Qel::Base::String number_;
};

class LaunchWriteCountry : public LaunchEntryForm {
public:
    static constexpr int ACTION_DONE = 550;
    bool Initialize() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
};

class LaunchInputCode : public LaunchEntryForm {
public:
    static constexpr int ACTION_DONE = 930, ACTION_CANCEL = 931;
    bool Initialize() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
};
