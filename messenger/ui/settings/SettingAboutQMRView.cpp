/*
 * Puts a logo and three texts on one screen and offers an update when one is known. OnInitializing
 * builds the header, the footer, both logo bitmaps and the labels; PlaceLabels then gives the
 * labels their bounds and the logo its picture. A rotation stores the new orientation and runs
 * PlaceLabels again, so no label is made twice. The footer button hands a StubUpdate to the
 * singleton, which holds it independently of this form.
 */
#include "SettingAboutQMRView.h"

#include "InitConst.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Label.h"
#include "SMSConst.h"
#include "SingleTone.h"
#include "StubUpdate.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
bool Landscape(int o) { return o == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE || o == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE; }
// Outside 1 to 4, OnInitializing makes no labels and OnOrientationChanged keeps the old layout.
bool Known(int o) { return o >= 1 && o <= 4; }
}  // namespace

SettingAboutQMRView::~SettingAboutQMRView() {
    delete __pLogo;
    delete __pLogoLand;
}

// Either flag alone offers the update; VM_UPTODATE counts as a newer version here, whatever its
// name suggests.
bool SettingAboutQMRView::UpdateAvailable() { return SMSConst::VM_UPTODATE || SMSConst::VM_CRITICAL; }

bool SettingAboutQMRView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingAboutQMRView"));
    // The logo's dark slate behind the whole screen: its light texts read.
    SetBackgroundColor(Qel::Graphics::Color(0x26, 0x2A, 0x33));
    SetOrientationType();
    return true;
}

result SettingAboutQMRView::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, Text("IDS_SETTINGS_ABOUTPARLO"));
    bool update = UpdateAvailable();
    SetFooterStyle(update ? FOOTER_ONE_BACK : FOOTER_BACK, update ? Text("IDS_SETTINGS_ABOUT_UPGRADE") : String(),
                   String());
    __pLogo = QMRImageConverter::GetResourceBitmapN(String("/setting/about_parlo.png"));
    __pLogoLand = QMRImageConverter::GetResourceBitmapN(String("/setting/about_parlo_h.png"));
    // Header and footer stand by now, but the label pointers stay null, which PlaceLabels tests
    // for.
    if (!Known(__nOrientation)) return E_SUCCESS;
    bool land = Landscape(__nOrientation);
    // Text sizes are fixed here for the opening orientation; PlaceLabels changes only bounds and
    // the logo picture.
    int versionSize = land ? 30 : 36, aboutSize = land ? 18 : 24;
    // The 10 by 10 rectangle is a placeholder until PlaceLabels runs below.
    auto label = [&](const char* name, const String& text, int size, const Qel::Graphics::Color& colour) {
        auto* l = new Label();
        l->Construct(Rectangle(0, 0, 10, 10), text);
        l->SetName(String(name));
        l->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        l->SetTextColor(colour);
        l->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_CENTER);
        l->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
        AddControl(*l);
        return l;
    };
    __pLogoLabel = label("IDC_LOGO", String(), aboutSize, Qel::Graphics::Color(255, 255, 255));
    __pAboutLabel = label("IDC_ABOUT", Text("IDS_PARLO_ABOUT"), aboutSize, Qel::Graphics::Color(246, 236, 143));
    __pCurrentLabel = label("IDC_CURRENT_VERSION",
                            Text("IDS_SETTINGS_ABOUT_CURRENTVERSION") + String(" ") + InitConst::APP_VERSION,
                            versionSize, Qel::Graphics::Color(255, 255, 255));
    // Without an update both version lines show APP_VERSION.
    __pLatestLabel = label("IDC_LATEST_VERSION",
                           Text("IDS_SETTINGS_ABOUT_LASTVERSION") + String(" ") +
                               (update ? InitConst::APP_NEWVERSION : InitConst::APP_VERSION),
                           versionSize, Qel::Graphics::Color(255, 255, 255));
    PlaceLabels();
    return E_SUCCESS;
}

// The four labels are made together, so the logo label's null test covers them all. In portrait
// with a client area of 720 by 1280, the logo takes the top 640, a row is 640 / 4 = 160, the
// description starts at 640 with two rows, and the versions start at 960 and 1120.
void SettingAboutQMRView::PlaceLabels() {
    if (__pLogoLabel == nullptr) return;
    Rectangle area = GetClientRect();
    bool land = Landscape(__nOrientation);
    // The logo above the texts in portrait, beside them in landscape.
    Rectangle logo = land ? Rectangle(0, 0, area.width / 2, area.height) : Rectangle(0, 0, area.width, area.height / 2);
    Rectangle texts = land ? Rectangle(area.width / 2, 0, area.width / 2, area.height)
                           : Rectangle(0, area.height / 2, area.width, area.height / 2);
    __pLogoLabel->SetBounds(logo);
    const Qel::Graphics::Bitmap* picture = land ? __pLogoLand : __pLogo;
    // A picture that did not load leaves the label's background as it was.
    if (picture) __pLogoLabel->SetBackgroundBitmap(*picture);
    int row = texts.height / 4;
    __pAboutLabel->SetBounds(Rectangle(texts.x, texts.y, texts.width, row * 2));
    __pCurrentLabel->SetBounds(Rectangle(texts.x, texts.y + row * 2, texts.width, row));
    __pLatestLabel->SetBounds(Rectangle(texts.x, texts.y + row * 3, texts.width, row));
}

void SettingAboutQMRView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_ONE) {
        // The singleton keeps the check while the store answers.
        auto* check = new StubUpdate();
        // The check is handed over before it starts, so its holder is in place whenever the answer
        // comes.
        SingleTone::GetInstance()->KeepUpdateCheck(check);
        check->UpdateVersion();
    }
    SettingBase::OnActionPerformed(source, actionId);
}

void SettingAboutQMRView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    if (!Known(status)) return;
    __nOrientation = status;
    PlaceLabels();
    Draw();
    Show();
}
