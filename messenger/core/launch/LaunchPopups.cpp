#include "LaunchPopups.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ButtonRow.h"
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
    popup_->AddKeyEventListener(back_);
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

namespace {
constexpr int kTextWidth = 400, kMostTextHeight = 400, kButtonHeight = 72, kGap = 10;
const Qel::Graphics::Color kPopupBody(0x30, 0x30, 0x30);
}  // namespace

void MessagePopup::Build() {
    popup_ = new Popup();
    popup_->Construct(titleKey_ != nullptr, Qel::Graphics::Dimension(440, 300));
    if (titleKey_ != nullptr) popup_->SetTitleText(Text(titleKey_));
    popup_->SetBackgroundColor(kPopupBody);
    scroll_ = new ScrollPanel();
    scroll_->Construct(Rectangle(kGap, kGap, kTextWidth, 100));
    popup_->AddControl(*scroll_);
    text_ = new CustomPanel();
    text_->init(Rectangle(0, 0, kTextWidth, 100), String());
    text_->SetName(String("IDC_POPUP_TEXT"));
    scroll_->AddControl(*text_);
    for (const Item& item : buttons_) {
        auto* button = new Button();
        button->Construct(Rectangle(0, 0, 100, kButtonHeight), Text(item.textKey));
        button->SetActionId(item.actionId);
        button->AddActionEventListener(listener_);
        popup_->AddControl(*button);
        buttonControls_.push_back(button);
        // The back key does what the popup's Cancel or No does.
        for (const char* cancel : {"IDS_COMMON_CANCEL", "IDS_COMMON_SK_CANCEL", "IDS_COMMON_NO"})
            if (std::string(item.textKey) == cancel) cancelKey_.Attach(*popup_, *button, listener_);
    }
}

void MessagePopup::Place() {
    text_->FitHeight();
    const int shown = std::min(text_->GetBounds().height, kMostTextHeight);
    scroll_->SetBounds(Rectangle(kGap, kGap, kTextWidth, shown));
    std::vector<String> texts;
    for (const Button* button : buttonControls_) texts.push_back(button->GetText());
    const ButtonRow row(texts, kTextWidth, kButtonHeight, kGap);
    for (int i = 0; i < static_cast<int>(buttonControls_.size()); ++i)
        buttonControls_[i]->SetBounds(row.GetBounds(i, kGap, 2 * kGap + shown));
    // The client area below the title: the text, the buttons and margins;
    // the popup stays in the middle of the screen.
    const int client = 3 * kGap + shown + row.GetHeight();
    const int height = client + popup_->GetSize().height - popup_->GetClientAreaBounds().height;
    Frame* frame = Frame::GetActiveFrame();
    const Qel::Graphics::Dimension screen = frame ? frame->GetScreenSize() : Qel::Graphics::Dimension(480, 800);
    popup_->SetBounds(Rectangle((screen.width - 440) / 2, std::max(0, (screen.height - height) / 2), 440, height));
}

void MessagePopup::Show(const String& text) {
    if (popup_ == nullptr) Build();
    text_->SetGuide(text);
    Place();
    popup_->SetShowState(true);
    popup_->Show();
}

void MessagePopup::SetText(const String& text) {
    if (popup_ == nullptr) Build();
    text_->SetGuide(text);
    Place();
    if (popup_->IsVisible()) popup_->Show();
}

void MessagePopup::Hide() {
    if (popup_ == nullptr) return;
    popup_->SetShowState(false);
    RedrawCurrentForm();
}

bool MessagePopup::IsShown() const { return popup_ != nullptr && popup_->IsVisible(); }
