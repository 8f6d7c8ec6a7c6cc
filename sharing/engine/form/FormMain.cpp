#include "form/FormMain.h"

#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/App/Application.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;

namespace {

std::string ResourceText(const String& id)
{
    String text;
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    if (res == nullptr || IsFailed(res->GetString(id, text))) return String(id).ToUtf8();
    return text.ToUtf8();
}

FormMain::FormFactory g_factory = nullptr;
constexpr long kRefreshView = 7404;

Qel::Ui::Controls::Frame* AppFrameOf()
{
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    return appFrame ? appFrame->GetFrame() : nullptr;
}

// A copy of the strings of a list, for a receiver that deletes it.
Qel::Base::Collection::IList* CopyStringsN(const Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return nullptr;
    auto* copy = new Qel::Base::Collection::ArrayList();
    copy->Construct(args->GetCount() + 1);
    for (int i = 0; i < args->GetCount(); ++i) {
        const String* s = dynamic_cast<const String*>(args->GetAt(i));
        copy->Add(new String(s ? *s : String()));
    }
    return copy;
}

}  // namespace

void FormMain::SetFormFactory(FormFactory factory) { g_factory = factory; }
FormMain::FormFactory FormMain::GetFormFactory() { return g_factory; }

FormMain::FormMain(bool showSplash) : showSplash_(showSplash), listBackground_(0xFF, 0xFF, 0xFF)
{
    for (int& position : savedListPositions_) position = -1;
}

FormMain::~FormMain()
{
    delete messageBox_;
}

result FormMain::OnTerminating()
{
    delete messageBox_;
    messageBox_ = nullptr;
    return E_SUCCESS;
}

int FormMain::GetSavedListPosition(int formId) const
{
    return formId >= 0 && formId < kFormIdCount ? savedListPositions_[formId] : -1;
}

void FormMain::SetSavedListPosition(int formId, int position)
{
    if (formId >= 0 && formId < kFormIdCount) savedListPositions_[formId] = position;
}

const Qel::Graphics::Font* FormMain::GetFont(int size)
{
    auto& font = fonts_[size];
    if (!font) {
        font = std::make_unique<Qel::Graphics::Font>();
        if (IsFailed(font->Construct(Qel::Graphics::FONT_STYLE_PLAIN, size))) {
            font.reset();
            return nullptr;
        }
    }
    return font.get();
}

int FormMain::GetEllipsisWidth(int size)
{
    const Qel::Graphics::Font* font = GetFont(size);
    Qel::Graphics::Dimension extent;
    if (font == nullptr || IsFailed(font->GetTextExtent(String(L"..."), 3, extent))) return 0;
    return extent.width;
}

Qel::Graphics::Bitmap* FormMain::GetBitmap(const String& name)
{
    return Nimbo::Util::CSmartImageResource::GetInstance()->GetResource(name);
}

Qel::Graphics::Bitmap* FormMain::GetAnimationFrame()
{
    String name;
    name.Format(32, L"processing_ani_%02d.png", animationFrame_);
    return GetBitmap(name);
}

result FormMain::Initialize()
{
    // The screens' layout holds the splash label; without it a bare form.
    result r = g_factory ? Construct(String(L"IDF_FORMMAIN")) : E_FILE_NOT_FOUND;
    if (IsFailed(r)) r = Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
    if (IsFailed(r)) return r;
    SetName(Qel::Base::String(L"IDF_FORM_MAIN"));
    if (showSplash_) {
        Qel::Ui::Controls::Label* label =
            dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LABEL1"), true));
        Qel::Graphics::Bitmap* splash = GetBitmap(String(L"Splash.png"));
        if (label && splash) label->SetBackgroundBitmap(*splash);
    }
    return E_SUCCESS;
}

result FormMain::SwitchForm(int formId, const String* text, int a3, int previousId)
{
    if (formId < 0) return E_INVALID_ARG;
    switches_.push_back({formId, text ? String(*text).ToUtf8() : std::string(), a3, previousId});
    if (g_factory == nullptr) {
        previousFormId_ = currentFormId_;
        currentFormId_ = formId;
        return E_SUCCESS;
    }
    // Switching to the form shown refreshes it.
    if (activeForm_ != nullptr && formId == currentFormId_) {
        activeForm_->SendUserEvent(kRefreshView, nullptr);
        return E_SUCCESS;
    }
    Qel::Ui::Controls::Frame* frame = AppFrameOf();
    if (frame == nullptr) return E_INVALID_STATE;
    Qel::Ui::Controls::Form* old = activeForm_;
    Qel::Ui::Controls::Form* form = g_factory(formId, text, a3, currentFormId_);
    if (form == nullptr) return E_INVALID_ARG;
    if (form != this) {
        // A refused add leaves the form with the caller; what refused it
        // (the form's own start, a full disk) goes back to the caller.
        const result added = frame->AddControl(*form);
        if (IsFailed(added)) {
            delete form;
            return added;
        }
    }
    frame->SetCurrentForm(*form);
    // The toolkit defers the deletion while a callback of the old form runs.
    if (old != nullptr && old != this) frame->RemoveControl(*old);
    activeForm_ = form;
    previousFormId_ = previousId >= 0 ? previousId : currentFormId_;
    currentFormId_ = formId;
    form->Draw();
    form->Show();
    return E_SUCCESS;
}

int FormMain::ShowBox(const String& title, const String& text, int style, int timeoutMs)
{
    if (g_factory == nullptr) return msgBoxAnswer_;
    // The box shown before goes: closed when it still waits (its wait then
    // returns and deletes it), else deleted now.
    if (messageBox_ != nullptr) {
        if (Qel::Ui::Controls::MessageBox::GetOpenBox() == messageBox_ || boxDepth_ > 0) {
            messageBox_->Close(Qel::Ui::Controls::MSGBOX_RESULT_CLOSE);
            messageBox_->SetShowState(false);
        } else {
            delete messageBox_;
        }
        messageBox_ = nullptr;
    }
    auto* box = new Qel::Ui::Controls::MessageBox();
    if (IsFailed(box->Construct(title, text, static_cast<Qel::Ui::Controls::MessageBoxStyle>(style),
                                static_cast<unsigned long>(timeoutMs > 0 ? timeoutMs : 0)))) {
        delete box;
        return 0;
    }
    messageBox_ = box;
    int modal = 0;
    ++boxDepth_;
    box->ShowAndWait(modal);
    --boxDepth_;
    if (box != messageBox_) delete box;   // a later box closed this one
    return modal & 0xFF;
}

int FormMain::MsgBox(const String& titleId, const String& textId, int style, int timeoutMs)
{
    boxes_.push_back({ResourceText(titleId), ResourceText(textId), style, timeoutMs});
    return ShowBox(String::FromUtf8(boxes_.back().title), String::FromUtf8(boxes_.back().text), style, timeoutMs);
}

int FormMain::MsgBoxDirectStr(const String& title, const String& text, int style, int timeoutMs)
{
    boxes_.push_back({String(title).ToUtf8(), String(text).ToUtf8(), style, timeoutMs});
    return ShowBox(title, text, style, timeoutMs);
}

void FormMain::SendUserEventToActiveForm(long id, const Qel::Base::Collection::IList* args)
{
    if (activeForm_ != nullptr && activeForm_ != this) activeForm_->SendUserEvent(id, CopyStringsN(args));
    if (currentFormId_ == kFormNone) return;
    FormEvent event{currentFormId_, id, {}};
    if (args != nullptr) {
        for (int i = 0; i < args->GetCount(); ++i) {
            const String* s = dynamic_cast<const String*>(args->GetAt(i));
            event.args.push_back(s ? String(*s).ToUtf8() : std::string());
        }
    }
    events_.push_back(std::move(event));
}

void FormMain::ShowContentDetailView(const String& contentId, const String& type)
{
    details_.emplace_back(String(contentId).ToUtf8(), String(type).ToUtf8());
    if (g_factory == nullptr) return;
    String letter(type);
    letter.Trim();
    static const wchar_t* const kLetters[] = {L"U", L"I", L"V", L"T", L"M", L"P"};
    static const int kViewers[] = {7, 8, 9, 10, 11, 12};
    for (int i = 0; i < 6; ++i)
        if (letter == String(kLetters[i])) {
            SwitchForm(kViewers[i], &contentId, -1, 2);
            return;
        }
}
