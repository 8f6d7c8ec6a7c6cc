#include "LaunchPopups.h"

#include <cstdio>
#include <string>

#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;
using Qel::Graphics::Rectangle;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
}  // namespace

String FillIn(const String& format, const String& value) {
    std::string text = format.ToUtf8();
    for (const char* directive : {"%ls", "%d", "%s", "%S"}) {
        size_t at = text.find(directive);
        if (at == std::string::npos) continue;
        text.replace(at, std::string(directive).size(), value.ToUtf8());
        return String::FromUtf8(text);
    }
    return format;
}

void RedrawCurrentForm() {
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    if (Form* form = frame ? frame->GetCurrentForm() : nullptr) form->Draw();
}

BusyPopup::~BusyPopup() { delete popup_; }

void BusyPopup::Build() {
    popup_ = new Popup();
    popup_->Construct(false, Qel::Graphics::Dimension(400, 260));
    Qel::Base::Collection::ArrayList frames;
    frames.Construct(10);
    for (int i = 0; i < 10; ++i) {
        char name[80];
        std::snprintf(name, sizeof name, "/common/Processing/big/parlo_processing_ani_%02d.png", i);
        std::unique_ptr<Qel::Graphics::Bitmap> bitmap(QMRImageConverter::GetResourceBitmapN(String(name)));
        if (!bitmap) continue;
        auto* frame = new AnimationFrame();
        frame->Construct(*bitmap, 100);
        frames.Add(frame);
    }
    if (frames.GetCount() > 0) {
        animation_ = new Animation();
        if (animation_->Construct(Rectangle(140, 20, 100, 100), frames) == E_SUCCESS) {
            animation_->SetRepeatCount(10000);
            popup_->AddControl(*animation_);
        } else {
            delete animation_;
            animation_ = nullptr;
        }
    }
    frames.RemoveAll(true);
    auto* label = new Label();
    label->Construct(Rectangle(10, 140, 360, 60), Text(labelKey_));
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    popup_->AddControl(*label);
}

void BusyPopup::Start() {
    if (popup_ == nullptr) Build();
    if (animation_) animation_->Play();
    popup_->SetShowState(true);
    popup_->Show();
}

void BusyPopup::Stop() {
    if (popup_ == nullptr) return;
    if (animation_) animation_->Stop();
    popup_->SetShowState(false);
    RedrawCurrentForm();
}

bool BusyPopup::IsShown() const { return popup_ != nullptr && popup_->IsVisible(); }

MessagePopup::~MessagePopup() { delete popup_; }

void MessagePopup::Build() {
    popup_ = new Popup();
    bool titled = titleKey_ != nullptr;
    popup_->Construct(titled, Qel::Graphics::Dimension(440, titled ? 420 : 350));
    if (titled) popup_->SetTitleText(Text(titleKey_));
    label_ = new Label();
    label_->Construct(Rectangle(10, 10, 400, 180), String());
    popup_->AddControl(*label_);
    int count = static_cast<int>(buttons_.size());
    int width = count > 0 ? (400 - 10 * (count - 1)) / count : 0;
    for (int i = 0; i < count; ++i) {
        auto* button = new Button();
        button->Construct(Rectangle(10 + i * (width + 10), 200, width, 72), Text(buttons_[i].textKey));
        button->SetActionId(buttons_[i].actionId);
        button->AddActionEventListener(listener_);
        popup_->AddControl(*button);
    }
}

void MessagePopup::Show(const String& text) {
    if (popup_ == nullptr) Build();
    label_->SetText(text);
    popup_->SetShowState(true);
    popup_->Show();
}

void MessagePopup::SetText(const String& text) {
    if (popup_ == nullptr) Build();
    label_->SetText(text);
    if (popup_->IsVisible()) popup_->Show();
}

void MessagePopup::Hide() {
    if (popup_ == nullptr) return;
    popup_->SetShowState(false);
    RedrawCurrentForm();
}

bool MessagePopup::IsShown() const { return popup_ != nullptr && popup_->IsVisible(); }
