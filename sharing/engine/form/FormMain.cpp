#include "form/FormMain.h"

#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Font.h"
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

}  // namespace

FormMain::FormMain(bool showSplash) : showSplash_(showSplash) {}

FormMain::~FormMain() = default;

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
    result r = Construct(Qel::Ui::Controls::FORM_STYLE_NORMAL);
    if (!IsFailed(r)) SetName(Qel::Base::String(L"IDF_FORM_MAIN"));
    return r;
}

result FormMain::SwitchForm(int formId, const String* text, int a3, int previousId)
{
    if (formId < 0) return E_INVALID_ARG;
    switches_.push_back({formId, text ? String(*text).ToUtf8() : std::string(), a3, previousId});
    previousFormId_ = currentFormId_;
    currentFormId_ = formId;
    return E_SUCCESS;
}

int FormMain::MsgBox(const String& titleId, const String& textId, int style, int timeoutMs)
{
    boxes_.push_back({ResourceText(titleId), ResourceText(textId), style, timeoutMs});
    return msgBoxAnswer_;
}

int FormMain::MsgBoxDirectStr(const String& title, const String& text, int style, int timeoutMs)
{
    boxes_.push_back({String(title).ToUtf8(), String(text).ToUtf8(), style, timeoutMs});
    return msgBoxAnswer_;
}

void FormMain::SendUserEventToActiveForm(long id, const Qel::Base::Collection::IList* args)
{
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
}
