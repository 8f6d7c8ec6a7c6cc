/*
 * Shows a phone number as a picture on a button and starts a voice call when it is pressed. The
 * number comes from description_, which is used twice: drawn as it stands on the button, and
 * reduced to digits and plus signs for the call. Linking the controls triggers the drawing, so the
 * item's information has to be loaded before the layout is built. The pictures are drawn once and
 * not renewed by later events.
 */
#include "viewer/FormContentViewNumber.h"

#include <memory>

#include "Qel/App/AppControl.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Label.h"
#include "app/Pelago.h"
#include "common/ScreenEvents.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

void DeleteList(Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

// The button picture: the background, the phone icon at x0 and the number beside it.
void DrawDialPicture(Qel::Graphics::Canvas& canvas, const wchar_t* background, const wchar_t* icon,
                     const Qel::Graphics::Font& font, const Qel::Graphics::Color& colour, const String& number, int x0,
                     int textTop)
{
    // The same canvas serves both button states, so what the previous picture left must be wiped
    // first.
    canvas.Clear();
    // The stretched background is owned here and freed on return, while the icon below is a plain
    // pointer that is not deleted. If either is missing, the number is still drawn.
    std::unique_ptr<Qel::Graphics::Bitmap> patch(Nimbo::Util::CSmartImageResource::GetInstance()->GetNinePatchedBitmapN(
        String(background), Qel::Graphics::Dimension(360, 80)));
    if (patch) canvas.DrawBitmap(Qel::Graphics::Point(0, 0), *patch);
    if (Qel::Graphics::Bitmap* phone = Nimbo::Util::CSmartImageResource::GetInstance()->GetResource(String(icon)))
        canvas.DrawBitmap(Qel::Graphics::Point(x0, 10), *phone);
    canvas.SetFont(font);
    canvas.SetForegroundColor(colour);
    canvas.DrawText(Qel::Graphics::Point(x0 + 70, textTop), number);
}

}  // namespace

FormContentViewNumber::FormContentViewNumber(PelagoContentManager* manager, const String* contentId, bool)
    : PelagoContentDetailViewer(manager, contentId, 6)
{
    Construct(String(L"IDF_FORMCONTENTVIEW_NUMBER"));
}

// GetInfo comes first because _InitUI measures and draws description_ while the controls are being
// linked.
result FormContentViewNumber::OnInitializing()
{
    GetInfo();
    InitializeLayout();
    DrawContentInfo(-1);
    SendUserEvent(ScreenEvent::RefreshView, nullptr);
    return E_SUCCESS;
}

// No event changes this screen, not even the refresh posted by OnInitializing, but the argument
// list must still be freed.
void FormContentViewNumber::OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args)
{
    DeleteList(args);
}

// A control that is absent or of another type gives null in the cast. Both are checked before
// _InitUI, which uses dial_ without a test of its own.
result FormContentViewNumber::_Set_LinkedControls()
{
    infoLabel_ = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBCONTENTINFO"), true));
    dial_ = dynamic_cast<Qel::Ui::Controls::Button*>(GetControl(String(L"IDC_BTNDIAL"), true));
    if (infoLabel_ == nullptr || dial_ == nullptr) return E_FAILURE;
    infoLabel_->SetBounds(InfoBounds());
    Invalidate(true);
    _InitUI();
    return E_SUCCESS;
}

result FormContentViewNumber::_InitalizeHeader()
{
    return InitializeViewerHeader(*this, *this, Nimbo::Util::GetStringRes(String(L"IDS_COM_OPT_DETAIL")));
}

result FormContentViewNumber::_InitalizeFooter() { return InitializeViewerFooter(*this, *this, kFooterNumber); }

// Sizes run 32, 30, 29, 28 and so on, since the step is 2 at 32 and 1 below it. The loop ends at
// size 1 even if the text is still too wide. If a font cannot be constructed, width and height
// keep the last measured values, or 0 on the first try.
int FormContentViewNumber::FitDialFont(const String& number, int& width, int& height)
{
    int size = 32;
    width = height = 0;
    for (;;) {
        Qel::Graphics::Font font;
        if (IsFailed(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, size))) return size;
        Qel::Graphics::Dimension extent;
        font.GetTextExtent(number, number.GetLength(), extent);
        width = extent.width;
        height = extent.height;
        if (width <= 234 || size <= 1) return size;
        int step = size / 16;
        size -= step < 1 ? 1 : step;
    }
}

// For example, "+12 (34) 5-6" gives "tel:+123456". Letters, spaces and digits outside 0 to 9 are
// dropped, and a text without any digit or plus gives just "tel:".
String FormContentViewNumber::DialAddress(const String& text)
{
    String out(L"tel:");
    const int length = text.GetLength();
    const auto* p = text.GetPointer();
    for (int i = 0; i < length && p; ++i)
        if ((p[i] >= u'0' && p[i] <= u'9') || p[i] == u'+') out.Append(p[i]);
    return out;
}

void FormContentViewNumber::_InitUI()
{
    if (auto* caption = dynamic_cast<Qel::Ui::Controls::Label*>(GetControl(String(L"IDC_LBNUMBER"), true)))
        caption->SetText(Nimbo::Util::GetStringRes(String(L"IDS_AMBR_BODY_CALL_THIS_NUMBER_Q")));
    int width = 0, height = 0;
    const int size = FitDialFont(description_, width, height);
    Qel::Graphics::Font font;
    if (IsFailed(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, size))) return;
    // Centres icon and number together: the number starts 70 pixels after the icon, and 360 - 70 =
    // 290. At the full width of 234, x0 is 28 and the text runs from 98 to 332, leaving 28 pixels
    // on the right too.
    const int x0 = (290 - width) / 2;
    const int textTop = (80 - height) / 2;
    Qel::Graphics::Canvas canvas;
    if (IsFailed(canvas.Construct(Rectangle(0, 0, 360, 80)))) return;
    Qel::Graphics::Bitmap normal, pressed;
    DrawDialPicture(canvas, L"00_button_normal.9.png", L"00_icon_phone.png", font, Qel::Graphics::Color(17, 17, 17),
                    description_, x0, textTop);
    // The normal picture must be taken from the canvas before the next DrawDialPicture clears it
    // for the pressed one.
    if (!IsFailed(normal.Construct(canvas, Rectangle(0, 0, 360, 80)))) dial_->SetNormalBitmap(Qel::Graphics::Point(0, 0), normal);
    DrawDialPicture(canvas, L"00_button_press.9.png", L"00_icon_phone_press.png", font,
                    Qel::Graphics::Color(255, 255, 255), description_, x0, textTop);
    if (!IsFailed(pressed.Construct(canvas, Rectangle(0, 0, 360, 80)))) dial_->SetPressedBitmap(Qel::Graphics::Point(0, 0), pressed);
    dial_->SetActionId(kActionDial);
    dial_->AddActionEventListener(*this);
}

// Actions shared by the viewers are offered to OnAction first, and only what it does not handle
// can be the dial button. Without a main form no call is started.
void FormContentViewNumber::OnActionPerformed(const Qel::Ui::Control& source, int actionId)
{
    if (OnAction(*this, source, actionId)) return;
    if (actionId != kActionDial || pApp == nullptr || pApp->GetFormMain() == nullptr) return;
    // The returned control is owned here; if no call application is found, the press has no
    // effect.
    std::unique_ptr<Qel::App::AppControl> control(Qel::App::AppManager::GetInstance()->FindAppControlN(
        String(Qel::App::APPCONTROL_PROVIDER_CALL), String(Qel::App::APPCONTROL_OPERATION_CALL)));
    if (!control) return;
    Qel::Base::Collection::ArrayList list;
    list.Construct(2);
    list.Add(new String(DialAddress(description_)));
    list.Add(new String(L"type:voice"));
    control->Start(&list, nullptr);
    // The strings were allocated for this list, so they are deleted with it, and only after Start
    // has returned.
    list.RemoveAll(true);
}
