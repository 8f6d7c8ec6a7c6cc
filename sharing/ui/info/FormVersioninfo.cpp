#include "info/FormVersioninfo.h"

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Label.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Nimbo::FormHelper;

namespace {

const wchar_t* const kLabels[] = {L"IDC_LBAPPVER", L"IDC_LBNOTICE1", L"IDC_LBNOTICE2", L"IDC_LBNOTICE3",
                                  L"IDC_LBLASTUPDATE"};
const int kTextSize = 30;
const int kLabelWidth = 432;
const int kLabelPad = 4;      // the label's text stands that far inside its sides
const int kBoxTop = 12;
const int kGapAfter[] = {24, 0, 0, 24, 0};   // an empty line after the version and after the notices

// How many lines a label wraps the text to in that width: words are taken
// onto a line while the line fits, as the label's own wrapping does.
int WrappedLines(const String& text, const Qel::Graphics::Font& font, int width)
{
    auto fits = [&](const String& line) {
        Qel::Graphics::Dimension size;
        return !IsFailed(font.GetTextExtent(line, line.GetLength(), size)) && size.width <= width;
    };
    if (text.IsEmpty() || fits(text)) return 1;
    int lines = 1;
    String line;
    int at = 0;
    while (at < text.GetLength()) {
        int space = -1;
        if (IsFailed(text.IndexOf(L' ', at, space)) || space < 0) space = text.GetLength();
        String word;
        text.SubString(at, space - at, word);
        at = space + 1;
        String longer(line);
        if (!longer.IsEmpty()) longer.Append(L" ");
        longer.Append(word);
        if (line.IsEmpty() || fits(longer)) {
            line = longer;
        } else {
            ++lines;
            line = word;
        }
    }
    return lines;
}

// The text without its "%s" placeholders, trimmed.
String WithoutPlaceholders(const String& text)
{
    String out(text);
    out.Replace(String(L"%s"), String(L""));
    out.Trim();
    return out;
}

}  // namespace

FormVersioninfo::FormVersioninfo()
{
    Construct(String(L"IDF_FORMVERSIONINFO"));
}

void FormVersioninfo::OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

void FormVersioninfo::BuildLines(const String& versionText, const String& updateText, String lines[5])
{
    String text(versionText);
    text.Replace(String(L"\\n"), String(L"\n"));   // a break written as two characters
    String parts[4];
    int at = 0;
    for (int i = 0; i < 4 && at <= text.GetLength(); ++i) {
        int next = -1;
        if (IsFailed(text.IndexOf(String(L"\n"), at, next)) || next < 0) next = text.GetLength();
        text.SubString(at, next - at, parts[i]);
        at = next + 1;
    }
    lines[0] = WithoutPlaceholders(parts[0]);
    lines[0].Append(L" ");
    lines[0].Append(kVersion);
    lines[0].Append(L".");
    lines[0].Append(kBuild);
    for (int i = 1; i < 4; ++i) lines[i] = parts[i];
    lines[4] = WithoutPlaceholders(updateText);
    lines[4].Append(L" 2011.11.21");
}

result FormVersioninfo::OnInitializing()
{
    InitializeLayout();
    BuildLines(Nimbo::Util::GetStringRes(String(L"IDS_AMBR_BODY_VERSION_INFO")),
               Nimbo::Util::GetStringRes(String(L"IDS_AMBR_POP_LAST_UPDATED_C_PS")), lines_);
    OnResolutionChanged();
    ResizeForm();
    return E_SUCCESS;
}

result FormVersioninfo::OnResolutionChanged()
{
    using Qel::Ui::Controls::Label;
    auto* background = dynamic_cast<Label*>(GetControl(String(L"IDC_LBBG"), false));
    Label* labels[5];
    for (int i = 0; i < 5; ++i) labels[i] = dynamic_cast<Label*>(GetControl(String(kLabels[i]), false));
    if (background == nullptr) return E_FAILURE;
    for (Label* label : labels)
        if (label == nullptr) return E_FAILURE;
    // The lines one under another, each as high as its wrapped text (a
    // notice too long for one line takes two), the box around them all.
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, kTextSize);
    int y = kBoxTop + 20;
    for (int i = 0; i < 5; ++i) {
        const int lines = WrappedLines(lines_[i], font, kLabelWidth - 2 * kLabelPad);
        const int height = kTextSize + (lines - 1) * (font.GetMaxHeight() + font.GetLeading());
        labels[i]->SetBounds(Qel::Graphics::Rectangle(24, y, kLabelWidth, height));
        labels[i]->SetTextConfig(kTextSize, Qel::Ui::Controls::LABEL_TEXT_STYLE_NORMAL);
        labels[i]->SetTextColor(Qel::Graphics::Color(112, 112, 112));   // quiet, yet readable
        labels[i]->SetBackgroundColor(Qel::Graphics::Color(0, 0, 0, 0));
        labels[i]->SetText(lines_[i]);
        y += height + font.GetLeading() + kGapAfter[i];   // lines as far apart as a label's own
    }
    const Qel::Graphics::Dimension box(456, y - font.GetLeading() + 20 - kBoxTop);
    background->SetBounds(Qel::Graphics::Rectangle(12, kBoxTop, box.width, box.height));
    std::unique_ptr<Qel::Graphics::Bitmap> picture(Nimbo::Util::CSmartImageResource::GetInstance()->GetNinePatchedBitmapN(
        String(L"00_groupedlist_bg.9.png"), box));
    if (picture) background->SetBackgroundBitmap(*picture);
    return E_SUCCESS;
}

result FormVersioninfo::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, Nimbo::Util::GetStringRes(String(L"IDS_AMBR_BODY_APP_INFORMATION_ABB")),
                                         String(L""));
}

result FormVersioninfo::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, 4, FormHelper::TAB_NONE);
}
