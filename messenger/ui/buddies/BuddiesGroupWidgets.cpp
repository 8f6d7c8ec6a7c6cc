#include "BuddiesGroupWidgets.h"

#include <memory>

#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
const Color kBarColour(127, 91, 60);
const Color kWhite(255, 255, 255);
}  // namespace

void GroupPlaceholder::Build(Form& form, const Rectangle& area, const String& text) {
    if (Built()) return;
    const int w = area.width, h = area.height;
    __pBackground = new Label();
    __pBackground->Construct(Rectangle(0, 0, w, h), String());
    __pBackground->SetBackgroundColor(Color(79, 109, 124));
    form.AddControl(*__pBackground);
    __pPicture = new Label();
    __pPicture->Construct(Rectangle(w / 2 - 120, (h - 240) / 5 * 2, 240, 240), String());
    std::unique_ptr<Qel::Graphics::Bitmap> dim(QMRImageConverter::GetResourceBitmapN(String("/common/parlo_dim.png")));
    if (dim) __pPicture->SetBackgroundBitmap(*dim);
    form.AddControl(*__pPicture);
    __pText = new Label();
    __pText->Construct(Rectangle(0, ((h - 240) / 5 + 120) * 2, w, 42), text);
    __pText->SetName(String("IDC_GROUP_PLACEHOLDER"));
    __pText->SetTextConfig(42, LABEL_TEXT_STYLE_NORMAL);
    __pText->SetTextColor(kWhite);
    __pText->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    form.AddControl(*__pText);
    Show(false);
}

void GroupPlaceholder::Show(bool show) {
    for (Label* label : {__pBackground, __pPicture, __pText})
        if (label) label->SetShowState(show);
}

bool GroupPlaceholder::Shown() const { return __pText != nullptr && __pText->GetShowState(); }

void GroupSelectionBar::Build(Form& form, const Rectangle& area) {
    if (__pBar) return;
    __pBar = new Label();
    __pBar->Construct(Rectangle(0, area.height - HEIGHT, area.width, HEIGHT), String());
    __pBar->SetName(String("IDC_GROUP_SELECTION"));
    __pBar->SetBackgroundColor(kBarColour);
    __pBar->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    __pBar->SetTextColor(kWhite);
    __pBar->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
    form.AddControl(*__pBar);
    __pMarker = new Label();
    __pMarker->Construct(Rectangle(0, area.height - HEIGHT, HEIGHT, HEIGHT), String());
    __pMarker->SetBackgroundColor(kBarColour);
    form.AddControl(*__pMarker);
}

void GroupSelectionBar::Draw(const String& text, const Rectangle& area) {
    if (!__pBar) return;
    __pBar->SetText(text);
    const int width = QMRSystemUtil::GetStringWidth(text, Qel::Graphics::Dimension(area.width, HEIGHT), 30);
    __pMarker->SetBounds(Rectangle(area.width / 2 - width / 2 - HEIGHT, area.height - HEIGHT, HEIGHT, HEIGHT));
}

String GroupSelectionBar::GetText() const { return __pBar ? __pBar->GetText() : String(); }

int SyncSelectAll(ListView& list, int rows, int changed) {
    if (changed == 0) {
        const bool all = list.IsItemChecked(0);
        for (int i = 1; i <= rows; ++i) list.SetItemChecked(i, all);
    }
    int checked = 0;
    for (int i = 1; i <= rows; ++i) checked += list.IsItemChecked(i) ? 1 : 0;
    list.SetItemChecked(0, rows > 0 && checked == rows);
    return checked;
}
