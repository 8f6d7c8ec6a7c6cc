/*
 * Runs the form that edits one chat's title. OnInitializing builds the background, the edit field
 * and the keypad buttons, and the field starts with the title handed to the constructor. Each text
 * change switches Save on or off, and a save action writes the text through ChatDBAdapter and pops
 * the form. Place lays the controls out again whenever the orientation changes.
 */
#include "ChatEditTitle.h"

#include "ChatDBAdapter.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

ChatEditTitle::ChatEditTitle(const String& title, int chatNo) : __title(title), __nChatNo(chatNo) {}

ChatEditTitle::~ChatEditTitle() { delete __pAdapter; }

bool ChatEditTitle::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetOrientationType();
    return true;
}

result ChatEditTitle::OnInitializing() {
    SetHeaderStyle(HEADER_CHAT_OTHER, GetString(String("IDS_CAHTLIST_CONTEXTUAL_MENU_EDIT_TITLE")), String());
    SetFooterStyle(FOOTER_SAVE);
    __pAdapter = new ChatDBAdapter();
    __pBackground = new Label();
    __pBackground->Construct(GetClientRect(), String());
    __pBackground->SetBackgroundColor(Qel::Graphics::Color(44, 115, 147));
    AddControl(*__pBackground);
    // Creates __pEdit, which the next line reads without a null check, so this call has to stay
    // ahead of it.
    SetNomalKeypad();
    if (__pEdit->GetTextLength() == 0) SetFooterLeftButtonEnable(false);
    __keypadButtons.Place();
    return E_SUCCESS;
}

void ChatEditTitle::SetNomalKeypad() {
    __pEdit = new EditField();
    __pEdit->Construct(Rectangle(20, 50, GetClientRect().width - 40, 60), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY,
                       false, TITLE_LIMIT);
    __pEdit->SetName(String("IDC_TITLE"));
    __pEdit->SetClearButtonEnabled(true);
    __pEdit->SetOverlayKeypadCommandButtonVisible(false);
    __pEdit->AddActionEventListener(*this);
    __pEdit->AddTextEventListener(*this);
    __pEdit->SetText(__title);
    AddControl(*__pEdit);
    __keypadButtons.Attach(*this, *this, *__pEdit, "IDC_KEYPAD_");
    __pEdit->ShowKeypad();
}

void ChatEditTitle::OnTextValueChanged(const Qel::Ui::Control&) {
    SetFooterLeftButtonEnable(__pEdit && __pEdit->GetTextLength() > 0);
}

void ChatEditTitle::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    // The length is tested again here, so a save action with an empty field stores nothing and
    // goes on to the base class. After a save the method returns right behind Pop, and the base
    // class never sees the action.
    if (actionId == ACTION_SAVE && __pEdit && __pEdit->GetTextLength() > 0) {
        __pAdapter->ChangeChatTitle(__nChatNo, __pEdit->GetText());
        Pop(nullptr);
        return;
    }
    ChatBase::OnActionPerformed(source, actionId);
}

void ChatEditTitle::Place() {
    // Keeps a margin of 20 on both sides: a client width of 480 gives a field 440 wide.
    if (__pEdit) __pEdit->SetBounds(Rectangle(20, 50, GetClientRect().width - 40, 60));
    if (__pBackground) __pBackground->SetBounds(GetClientRect());
    __keypadButtons.Place();
}

void ChatEditTitle::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    bool landscape = status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE ||
                     status == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
    // The header is switched before Place runs, so Place measures the client area afterwards.
    SetHeaderShowState(!landscape);
    Place();
    RequestRedraw();
}

void ChatEditTitle::ReInitialize(Qel::Base::Collection::IList* args) {
    SetOrientationType();
    RequestRedraw();
    ChatBase::ReInitialize(args);
}
