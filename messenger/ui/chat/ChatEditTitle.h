#pragma once
// Renames a group chat or broadcast: an edit field of at most 30
// characters over the chat colour, Save (enabled while the field holds
// text) storing the title as the user's own and closing the form.

#include "ChatBase.h"
#include "KeypadFooterButtons.h"
#include "Qel/Ui/Listeners.h"

class ChatDBAdapter;
namespace Qel { namespace Ui { namespace Controls { class EditField; class Label; } } }

class ChatEditTitle : public ChatBase, public Qel::Ui::ITextEventListener {
public:
    static constexpr int TITLE_LIMIT = 30;

    ChatEditTitle(const Qel::Base::String& title, int chatNo);
    ~ChatEditTitle() override;

    bool Initialize() override;
    result OnInitializing() override;
    void ReInitialize(Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}

    Qel::Ui::Controls::EditField* GetEditField() const { return __pEdit; }

private:
    void SetNomalKeypad();
    void Place();

    Qel::Ui::Controls::Label* __pBackground = nullptr;
    Qel::Ui::Controls::EditField* __pEdit = nullptr;
    KeypadFooterButtons __keypadButtons;   // Save and Cancel above the keypad
    Qel::Base::String __title;
    int __nChatNo;
    ChatDBAdapter* __pAdapter = nullptr;
};
