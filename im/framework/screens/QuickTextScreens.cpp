#include "screens/QuickTextScreens.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Label.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "store/QuickTextModel.h"

using Qel::Base::String;

namespace {

void AddScreenButton(IMScreen& screen, int x, int y, const char* textId, int actionId)
{
    auto* button = new Qel::Ui::Controls::Button();
    button->Construct(Qel::Graphics::Rectangle(x, y, 220, 72), IMManager::GetStringFromResource(String(textId)));
    button->SetActionId(actionId);
    button->AddActionEventListener(screen);
    screen.AddControl(button);
}

}  // namespace

QuickTextController* QuickTextController::Get()
{
    static QuickTextController controller;
    return &controller;
}

void QuickTextController::processAction(const Qel::Ui::Control&, int actionId, IMView* view)
{
    switch (actionId) {
    case kAddAction: IMManager::notifyEvent(BuildEvent(ImEvent::ToAddQuickText)); break;
    case kDeleteAction: IMManager::notifyEvent(BuildEvent(ImEvent::ToDeleteQuickTexts)); break;
    case kSaveAction: {
        auto* add = dynamic_cast<QuickTextAddScreen*>(view);
        if (add == nullptr || add->GetEntry() == nullptr) return;
        String text = add->GetEntry()->GetText();
        text.Trim();
        if (text.IsEmpty()) return;
        QuickTextModel::GetInstance()->AddNewText(text);
        IMManager::notifyEvent(BuildEvent(ImEvent::ToQuickTexts));
        break;
    }
    case kRemoveAction: {
        auto* remove = dynamic_cast<QuickTextListDeleteScreen*>(view);
        if (remove == nullptr) return;
        for (const String& text : remove->GetChosen()) QuickTextModel::GetInstance()->DeleteText(text);
        remove->SetChosen({});
        IMManager::notifyEvent(BuildEvent(ImEvent::ToQuickTexts));
        break;
    }
    default: break;
    }
}

result QuickTextListScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    AddScreenButton(*this, 16, 620, "IDS_ADD_QUICK_TEXT", QuickTextController::kAddAction);
    AddScreenButton(*this, 244, 620, "IDS_DELETE_QUICK_TEXTS", QuickTextController::kDeleteAction);
    ShowTexts();
    return r;
}

bool QuickTextListScreen::updateScreen()
{
    PlainScreen::updateScreen();
    ShowTexts();
    return true;
}

void QuickTextListScreen::ShowTexts()
{
    for (int i = 0; i < shown_; ++i) {
        if (Qel::Ui::Control* old = GetControl(String("IDC_QUICK_TEXT_") + String(std::to_string(i).c_str()))) RemoveControl(*old);
    }
    shown_ = 0;
    std::unique_ptr<Qel::Base::Collection::ArrayList> texts(QuickTextModel::GetInstance()->GetAllTexts());
    for (int i = 0; texts && i < texts->GetCount() && i < 8; ++i) {
        auto* label = new Qel::Ui::Controls::Label();
        label->Construct(Qel::Graphics::Rectangle(16, 140 + 56 * i, 448, 52), *static_cast<String*>(texts->GetAt(i)));
        label->SetName(String("IDC_QUICK_TEXT_") + String(std::to_string(i).c_str()));
        label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        AddControl(label);
        ++shown_;
    }
    if (texts) texts->RemoveAll(true);
    RequestRedraw();
}

result QuickTextAddScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    entry_ = new Qel::Ui::Controls::EditField();
    entry_->Construct(Qel::Graphics::Rectangle(16, 150, 448, 80));
    entry_->SetName(String("IDC_QUICK_TEXT_ENTRY"));
    AddControl(entry_);
    AddScreenButton(*this, 130, 260, "IDS_OK", QuickTextController::kSaveAction);
    return r;
}

bool QuickTextAddScreen::updateScreen()
{
    PlainScreen::updateScreen();
    if (entry_ != nullptr) entry_->Clear();
    return true;
}

result QuickTextListDeleteScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    AddScreenButton(*this, 130, 620, "IDS_DELETE_QUICK_TEXTS", QuickTextController::kRemoveAction);
    ShowTexts();
    return r;
}
