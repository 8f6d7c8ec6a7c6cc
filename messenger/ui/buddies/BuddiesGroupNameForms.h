#pragma once
// The name of a buddy group, typed in one field of at most 30 characters:
// BuddiesCreateGroup adds a group whose name no other group shows,
// BuddiesRenameGroup renames one. Commas are removed with a notice before
// anything is stored; both pop back to the form below when done.

#include <vector>

#include "BuddiesBase.h"
#include "KeypadFooterButtons.h"
#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; class Label; class Popup; class ScrollPanel; } } }

// The field, the background and the notice shared by both forms.
class BuddiesGroupNameForm : public BuddiesBase,
                             public Qel::Ui::ITextEventListener,
                             public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int NAME_LIMIT = 30, NOTICE_MS = 1500;

    ~BuddiesGroupNameForm() override;
    bool Initialize() override;
    result OnTerminating() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    // The notice's time is up: it goes.
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override;

    Qel::Ui::Controls::EditField* GetNameField() const { return __pField; }
    // The text of the last notice shown.
    Qel::Base::String GetNoticeText() const { return __notice; }
    bool NoticeShown() const;

protected:
    virtual const char* FormName() const = 0;
    void BuildField(const Qel::Base::String& text, const Qel::Base::String& guide);
    // When name holds commas: the notice, the commas removed from name and
    // the field, the first footer item off for an empty result; true then.
    bool RemoveCommas(Qel::Base::String& name);
    void ConfirmPopup(const Qel::Base::String& text);
    void SetSaveEnabled(bool enabled);

    Qel::Ui::Controls::EditField* __pField = nullptr;
    KeypadFooterButtons __keypadButtons;   // Save and Cancel above the keypad

private:
    Qel::Ui::Controls::Label* __pBackground = nullptr;
    Qel::Ui::Controls::ScrollPanel* __pPanel = nullptr;
    Qel::Ui::Controls::Popup* __pNotice = nullptr;
    Qel::Base::String __notice;
    Qel::Base::Runtime::Timer __timer;
    bool __bTimer = false;
};

class BuddiesCreateGroup : public BuddiesGroupNameForm {
public:
    static constexpr int ACTION_SAVE = 215, ACTION_CANCEL = 216;
    static Qel::Base::String CreateGroupName;

    result OnInitializing() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;

protected:
    const char* FormName() const override { return "BuddiesCreateGroup"; }

private:
    std::vector<Qel::Base::String> __existing;
};

class BuddiesRenameGroup : public BuddiesGroupNameForm {
public:
    static constexpr int ACTION_RENAME = 219, ACTION_CANCEL = 220;
    static Qel::Base::String RenameGroupName;

    void SetGroupNo(int groupNo, const Qel::Base::String& name) {
        __nGroupNo = groupNo;
        __name = name;
    }
    result OnInitializing() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;

protected:
    const char* FormName() const override { return "BuddiesRenameGroup"; }

private:
    int __nGroupNo = 0;
    Qel::Base::String __name;
    bool __bEdited = false;
};
