/*
 * Shows the application's message, question and loading popups and passes each answer to a
 * listener. CreateAndShow replaces the current popup; Construct measures the texts, lets
 * PopupLayout compute every size and position, then builds the buttons or the animation from them,
 * while OnDraw paints the text and tick box from the same layout. A button press or the back key
 * ends in one listener call, during which the popup may be closed or replaced, so its deletion is
 * put off until that call returns. A ticked box is stored under the registry key, and later popups
 * with that key stay hidden.
 */
#include "Control/SimplePopup.h"

#include <algorithm>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Frame.h"
#include "util/Log.h"
#include "util/StringTable.h"
#include "util/UtilFile.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Dimension;
using Qel::Graphics::Point;

#define LOG(type, ...) SONARA_LOG(type, "SimplePopup", __VA_ARGS__)

// The popup that ClosePopup acts on. It can be a hidden one, since an answered or suppressed popup
// stays here until it is closed or replaced.
SimplePopup* SimplePopup::ms_pGlobalSimplePopup = nullptr;

namespace {

constexpr int kFontSize = 38;
constexpr int kMaxWidth = 420;
constexpr int kGap = 18;
constexpr int kPlain = Qel::Graphics::FONT_STYLE_PLAIN;

struct ButtonSpec {
    const char16_t* label;
    int actionId;
};

// These ids have to agree with the range check and the switch in OnActionPerformed.
const ButtonSpec kOk{u"STR_OK", 1701};
const ButtonSpec kClose{u"STR_CLOSE", 1702};
const ButtonSpec kCancel{u"STR_CANCEL", 1703};
const ButtonSpec kYes{u"STR_YES", 1704};
const ButtonSpec kNo{u"STR_NO", 1705};

// The buttons of each type, in button order.
std::vector<ButtonSpec> ButtonsOf(PopupType type) {
    switch (type) {
    case E_POPUP_TYPE_OK: return {kOk};
    case E_POPUP_TYPE_CLOSE: return {kClose};
    case E_POPUP_TYPE_CANCEL: return {kCancel};
    case E_POPUP_TYPE_OK_CANCEL: return {kOk, kCancel};
    case E_POPUP_TYPE_YES_NO: return {kYes, kNo};
    case E_POPUP_TYPE_YES_NO_CANCEL: return {kYes, kNo, kCancel};
    // The second button is labelled Cancel and answers No.
    case E_POPUP_TYPE_CONTINUE_CANCEL: return {{u"STR_CONTINUE", 1701}, {u"STR_CANCEL", 1705}};
    case E_POPUP_TYPE_LOADING: return {};
    // An unlisted type gets one button without a label. Its id 1700 lies outside the answer range,
    // so pressing it hides the popup and the listener hears nothing.
    default: return {{u"", 1700}};
    }
}

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

}  // namespace

// Works in order: heights and minimum size, then button widths, then the tick box line, which may
// still widen the popup, and positions last, because they centre on the final clientWidth.
// Whatever widens the client area widens the popup equally, keeping 40 between them. A titled
// OK/Cancel popup with one line of 300 x 38 becomes 388 x 238, with a client width of 348.
void PopupLayout::Calculate() {
    clientWidth = std::min(textWidth, kMaxWidth);
    clientHeight = lineHeight * lines;
    // Each part brings a gap of 24: 24 + 60 for a button row, 80 more for a third button below it,
    // 24 + 52 for the animation and 24 + 50 for the tick box.
    if (buttons == 1 || buttons == 2) clientHeight += 84;
    if (buttons == 3) clientHeight += 164;
    if (loading) clientHeight += 76;
    if (askShow) clientHeight += 74;
    popupWidth = clientWidth + 40;
    popupHeight = clientHeight + (hasTitle ? 116 : 50);
    if (popupWidth < 388) {
        clientWidth = 348;
        popupWidth = 388;
    }
    if (popupHeight < 130) {
        clientHeight += 130 - popupHeight;
        popupHeight = 130;
    }
    if (buttons >= 1) {
        // At most two buttons share a row; a third gets its own. A client width of 348 gives two
        // buttons of 165, while 420 would give 201 and is held at 170, for a row of 358.
        int n = std::min(buttons, 2);
        buttonWidth = std::clamp((clientWidth - kGap * (n - 1)) / n, 90, 170);
        buttonsWidth = n * buttonWidth + kGap * (n - 1);
        if (buttonsWidth > kMaxWidth) {
            buttonsWidth = kMaxWidth;
            buttonWidth = (kMaxWidth - kGap * (n - 1)) / n;
        }
        if (buttonsWidth > clientWidth) {
            popupWidth += buttonsWidth - clientWidth;
            clientWidth = buttonsWidth;
        }
    }
    askTextWidth = askWidth;
    askWidest = askWidth;
    askLines = 1;
    // The 70 is the 50 wide tick box and a gap of 20 before its label.
    askTotalWidth = askWidth + 70;
    if (askShow) {
        // A label that is too long wraps at 350, the width Construct counted its lines with. One
        // 500 wide that needs two lines makes the row 420 wide and the popup 38 higher.
        if (askTotalWidth > kMaxWidth) {
            askTotalWidth = kMaxWidth;
            askTextWidth = 350;
            askLines = askWrappedLines;
            askWidest = askWrappedWidest;
            clientHeight += 38 * (askLines - 1);
            popupHeight += 38 * (askLines - 1);
        }
        if (askTotalWidth > clientWidth) {
            popupWidth += askTotalWidth - clientWidth;
            clientWidth = askTotalWidth;
        }
    }
    textX = 20;
    textY = hasTitle ? 86 : 20;
    textBoxHeight = lineHeight * lines;
    textBoxWidth = clientWidth;
    // Text that fits on one line gets a box of its own width, centred; longer text wraps over the
    // whole client width.
    if (textWidth <= clientWidth) {
        textBoxWidth = textWidth;
        textX = (clientWidth - textWidth) / 2 + 20;
    }
    if (buttons >= 1) {
        buttonX = (clientWidth - buttonsWidth) / 2 + 12;
        buttonY = textY + 24 + textBoxHeight - (hasTitle ? 66 : 0);
    }
    if (loading) {
        animationX = (clientWidth - 52) / 2 + 12;
        animationY = textY;
        textY = textY + 24 + textBoxHeight - (hasTitle ? 66 : 0);
    }
    // Centres the box together with the widest line of its label, not with the full wrap width.
    checkX = (clientWidth - (askWidest + 70)) / 2 + 20;
    checkY = textY + 24 + textBoxHeight;
    if (buttons == 1 || buttons == 2) checkY += 60;
    if (buttons == 3) checkY += 140;
    if (loading) checkY += 52;
    askX = checkX + 70;
    askY = checkY;
    askHeight = 38 * (askLines - 1) + 50;
}

int SimplePopup::GetButtonCount(PopupType type) { return static_cast<int>(ButtonsOf(type).size()); }

String SimplePopup::GetButtonString(PopupType type, int index) {
    std::vector<ButtonSpec> buttons = ButtonsOf(type);
    if (index < 0 || index >= static_cast<int>(buttons.size()) || !*buttons[index].label) return String();
    return Text(buttons[index].label);
}

int SimplePopup::GetButtonActionId(PopupType type, int index) {
    std::vector<ButtonSpec> buttons = ButtonsOf(type);
    if (index < 0 || index >= static_cast<int>(buttons.size())) return 1700;
    return buttons[index].actionId;
}

int SimplePopup::CreateAndShow(Qel::Ui::Controls::Form* owner, IPopupEventListener* listener, int popupId,
                               const String& title, const String& text, PopupType type, bool askShow,
                               const String& registryKey) {
    ClosePopup();   // a popup answering right now goes once its answer has returned
    auto* popup = new SimplePopup();
    ms_pGlobalSimplePopup = popup;
    popup->Construct(owner, popupId, title, text, type, askShow, registryKey);
    popup->AddPopupEventListener(listener);
    // The 2 tells the caller that the user has switched this popup off, so no answer will come.
    if (askShow && popup->m_bSuppressed) return 2;
    popup->ShowPopup(true);
    return 0;
}

void SimplePopup::ClosePopup() {
    SimplePopup* popup = ms_pGlobalSimplePopup;
    if (!popup) return;
    // Cleared before disposal, because a popup in the middle of its answer lives on for a while
    // and must no longer count as the current one. The listener is not told about this kind of
    // closing.
    ms_pGlobalSimplePopup = nullptr;
    popup->SetShowState(false);
    Dispose(popup);
}

void SimplePopup::Dispose(SimplePopup* popup) {
    // Deleting during the listener call would return into a destroyed object. OnKeyInput and
    // OnActionPerformed check the flag after the call and delete then.
    if (popup->m_bAnswering) popup->m_bDeleteAfterAnswer = true;
    else delete popup;
}

SimplePopup::SimplePopup() = default;

SimplePopup::~SimplePopup() {
    // A popup with delayed deletion may already have a successor, whose pointer must stay.
    if (ms_pGlobalSimplePopup == this) ms_pGlobalSimplePopup = nullptr;
    if (m_pAnimation) m_pAnimation->Stop();
    delete m_pTouchEffect;
    delete m_pCheckBgBitmap;
    delete m_pCheckIconBitmap;
    for (int i = 0; i < 10; ++i) {
        // The frames and bitmaps belong to the popup. Entries that BuildAnimation never reached
        // are null, which delete accepts.
        delete m_pAniFrames[i];
        delete m_pAniBitmaps[i];
    }
}

result SimplePopup::Construct(Qel::Ui::Controls::Form* owner, int popupId, const String& title, const String& text,
                              PopupType type, bool askShow, const String& registryKey) {
    if (!owner || popupId < 0) return E_INVALID_ARG;
    m_pOwnerForm = owner;
    m_strText = text;
    m_nPopupId = popupId;
    m_type = type;
    m_bAskShow = askShow;
    m_strRegistryKey = registryKey;
    if (askShow) {
        if (registryKey.IsEmpty()) return E_INVALID_ARG;
        // The value 1 is what OnActionPerformed stores when an answer is given with the box
        // ticked. Returning here leaves the popup without controls or size, so ShowPopup ignores a
        // suppressed popup.
        if (Util::GetRegValue(registryKey, 0) == 1) {
            m_bSuppressed = true;
            return E_INVALID_STATE;
        }
        m_bCheckSelected = false;
    }
    m_bHasTitle = !title.IsEmpty();

    String ask = Text(u"STR_DONT_SHOW_AGAIN");
    Util::GetTextExtent(kFontSize, text, m_textExtent, kPlain);
    Util::GetTextExtent(kFontSize, ask, m_askTextExtent, kPlain);
    m_layout.textWidth = m_textExtent.width;
    m_layout.lineHeight = m_textExtent.height;
    m_layout.lines = Util::GetTextLineCount(kFontSize, kMaxWidth, text, kPlain);
    m_layout.buttons = GetButtonCount(type);
    m_layout.loading = type == E_POPUP_TYPE_LOADING;
    m_layout.hasTitle = m_bHasTitle;
    m_layout.askShow = askShow;
    m_layout.askWidth = m_askTextExtent.width;
    int widest = 0;
    // The 350 has to match askTextWidth in PopupLayout::Calculate, or the reserved height will not
    // fit the wrapped label.
    m_layout.askWrappedLines = Util::GetTextLineCount(kFontSize, 350, ask, kPlain, &widest);
    m_layout.askWrappedWidest = widest;
    // Must come before Popup::Construct, the buttons and the animation, which all take their sizes
    // from the result.
    m_layout.Calculate();
    LOG(LOG_TYPE_DETAIL, "popup %d x %d, client %d x %d, text (%d, %d, %d, %d), buttons %d at (%d, %d) %d / %d",
        m_layout.popupWidth, m_layout.popupHeight, m_layout.clientWidth, m_layout.clientHeight, m_layout.textX,
        m_layout.textY, m_layout.textBoxWidth, m_layout.textBoxHeight, m_layout.buttons, m_layout.buttonX,
        m_layout.buttonY, m_layout.buttonWidth, m_layout.buttonsWidth);

    result r = Popup::Construct(m_bHasTitle, Dimension(m_layout.popupWidth, m_layout.popupHeight));
    if (r != E_SUCCESS) return r;
    if (m_bHasTitle) SetTitleText(title);
    SetBackgroundColor(Qel::Graphics::Color(0x20, 0x24, 0x2A));   // the white text needs a dark popup

    for (int i = 0; i < m_layout.buttons; ++i) {
        auto* button = new Qel::Ui::Controls::Button();
        // The second button stands to the right of the first, and the third lies below both at the
        // width of the row. With buttons of 165, the first two start at 12 and 195, and the third
        // is 348 wide and 80 lower.
        int x = m_layout.buttonX + (i == 1 ? m_layout.buttonWidth + kGap : 0);
        int y = m_layout.buttonY + (i == 2 ? 80 : 0);
        int width = i == 2 ? m_layout.buttonsWidth : m_layout.buttonWidth;
        button->Construct(Qel::Graphics::Rectangle(x, y, width, 60), GetButtonString(type, i));
        button->SetActionId(GetButtonActionId(type, i));
        String name;
        name.Format(32, u"IDC_POPUP_BUTTON_%d", i);
        button->SetName(name);
        button->AddActionEventListener(*this);
        AddControl(button);
    }
    if (m_layout.loading) {
        r = BuildAnimation();
        if (r != E_SUCCESS) return r;
    }
    if (askShow) {
        AddTouchEventListener(*this);
        Qel::Media::Image image;
        image.Construct();
        m_pCheckBgBitmap = image.DecodeN(String(u"/Res/Popup/00_check_bg.png"),
                                         Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 50, 50);
        m_pCheckIconBitmap = image.DecodeN(String(u"/Res/Popup/00_check_select_icon_bg.png"),
                                           Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 50, 50);
    }
    m_pTouchEffect = new Qel::Uix::TouchEffect();
    m_pTouchEffect->Construct();
    return E_SUCCESS;
}

result SimplePopup::BuildAnimation() {
    Qel::Media::Image image;
    image.Construct();
    Qel::Base::Collection::ArrayList frames;
    frames.Construct(10);
    for (int i = 0; i < 10; ++i) {
        String path;
        path.Format(64, u"/Res/Common/00_processing_ani_52x52_%02d.png", i);
        m_pAniBitmaps[i] = image.DecodeN(path, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 52, 52);
        // The bitmaps and frames made so far are left to the destructor.
        if (!m_pAniBitmaps[i]) return E_FILE_NOT_FOUND;
        m_pAniFrames[i] = new Qel::Ui::Controls::AnimationFrame();
        m_pAniFrames[i]->Construct(*m_pAniBitmaps[i], 125);
        frames.Add(m_pAniFrames[i]);
    }
    m_pAnimation = new Qel::Ui::Controls::Animation();
    m_pAnimation->Construct(Qel::Graphics::Rectangle(m_layout.animationX, m_layout.animationY, 52, 52), frames);
    // Empties the list without deleting the frames, which the popup still holds and deletes
    // itself.
    frames.RemoveAll(false);
    m_pAnimation->AddAnimationEventListener(*this);
    AddControl(m_pAnimation);
    m_pAnimation->Play();
    return E_SUCCESS;
}

void SimplePopup::ShowPopup(bool show) {
    if (m_bSuppressed) return;
    SetShowState(show);
    if (show) {
        // Over a form that is not on screen yet (one opening its popup while
        // it is made) the popup comes up with the form's first drawing, which
        // SetShowState has asked the frame for: drawn now, it would be drawn
        // over the form being left, and the whole screen drawn again at once.
        Qel::Ui::Controls::Frame* frame = Qel::Ui::Controls::Frame::GetActiveFrame();
        if (!m_pOwnerForm || !frame || frame->GetCurrentForm() == m_pOwnerForm) Show();
    } else if (m_pOwnerForm) {
        // Hiding redraws the owner form to remove the popup's picture from the screen.
        m_pOwnerForm->Draw();
        m_pOwnerForm->Show();
    }
}

result SimplePopup::OnDraw() {
    if (m_bSuppressed && m_bAskShow) return E_SUCCESS;
    Qel::Graphics::Canvas* canvas = GetClientAreaCanvasN();
    if (!canvas) return E_SUCCESS;
    const PopupLayout& l = m_layout;
    Qel::Graphics::Color white(255, 255, 255);
    Util::DrawText(canvas, l.textX, l.textY, m_strText, kFontSize, white, l.textBoxWidth, l.textBoxHeight,
                   Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_ALIGNMENT_TOP,
                   Qel::Graphics::TEXT_WRAP_WORD_WRAP, true);
    if (m_bAskShow) {
        if (m_pCheckBgBitmap) canvas->DrawBitmap(Point(l.checkX, l.checkY), *m_pCheckBgBitmap);
        if (m_bCheckSelected && m_pCheckIconBitmap) canvas->DrawBitmap(Point(l.checkX, l.checkY), *m_pCheckIconBitmap);
        // Less the 70 for box and gap, this is the label's own width, or 350 when it wraps.
        Util::DrawText(canvas, l.askX, l.askY, Text(u"STR_DONT_SHOW_AGAIN"), kFontSize, white, l.askTotalWidth - 70,
                       l.askHeight, Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Qel::Graphics::TEXT_WRAP_WORD_WRAP, true);
    }
    delete canvas;
    return E_SUCCESS;
}

bool SimplePopup::InCheckArea(const Point& p) const {
    const PopupLayout& l = m_layout;
    // The label counts as well as the box, with a margin of 15 around them. A box at y 200 answers
    // from 185 to 265.
    return p.x >= l.checkX - 15 && p.x <= l.checkX + l.askTotalWidth + 15 && p.y >= l.checkY - 15 &&
           p.y <= l.checkY + 65;
}

void SimplePopup::OnTouchPressed(const Qel::Ui::Control&, const Point& point, const Qel::Ui::TouchEventInfo&) {
    if (m_bAskShow && InCheckArea(point)) m_bCheckPressed = true;
}

void SimplePopup::OnTouchReleased(const Qel::Ui::Control&, const Point& point, const Qel::Ui::TouchEventInfo&) {
    if (!m_bAskShow || !InCheckArea(point)) return;
    if (m_pTouchEffect) m_pTouchEffect->PlayDefaultEffect();
    // The tick changes only when a press inside the area came before. It is not stored until a
    // button is answered.
    if (!m_bCheckPressed) return;
    m_bCheckPressed = false;
    m_bCheckSelected = !m_bCheckSelected;
    RequestRedraw();
}

void SimplePopup::OnAnimationStopped(const Qel::Ui::Control&) {
    // Starts the animation again whenever it ends, so it runs until the popup goes.
    if (m_pAnimation) m_pAnimation->Play();
}

bool SimplePopup::OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) {
    if (keyCode != Qel::Ui::KEY_BACK) return false;
    if (m_type != E_POPUP_TYPE_LOADING) {
        // The last button is the one that declines or dismisses (Cancel, No,
        // Close; OK when it is the only one): the back key presses it.
        const int buttons = GetButtonCount(m_type);
        if (buttons == 0) return false;
        // Only the press acts, but the release is consumed too, so the form below does not receive
        // half of a key stroke.
        if (pressed && IsVisible()) OnActionPerformed(*this, GetButtonActionId(m_type, buttons - 1));
        return true;
    }
    // With no listener to give up the wait, a loading popup leaves the key unhandled.
    if (!m_pListener) return false;
    if (!pressed) return true;
    IPopupEventListener* listener = m_pListener;
    m_bAnswering = true;
    bool gaveUp = listener->OnPopupLoadingCancelled(m_nPopupId);
    m_bAnswering = false;
    // Checked before anything else, since the listener may have closed or replaced this popup. No
    // member may be used after the delete.
    if (m_bDeleteAfterAnswer) {
        delete this;
        return true;
    }
    // ClosePopup deletes this popup at once here, as m_bAnswering is already false, so only the
    // return may follow.
    if (gaveUp && ms_pGlobalSimplePopup == this) ClosePopup();
    return true;
}

void SimplePopup::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    // Hidden before the listener hears the answer, so that the owner form's redraw does not cover
    // a popup or screen the listener opens.
    ShowPopup(false);
    if (!m_pListener || actionId < 1701 || actionId > 1705) return;
    // The tick is stored with any of the five answers, a declining one or the back key included.
    if (m_bAskShow && m_bCheckSelected) {
        Util::SetRegValue(m_strRegistryKey, 1);
        m_bSuppressed = true;
    }
    IPopupEventListener* listener = m_pListener;
    int id = m_nPopupId;
    m_bAnswering = true;
    switch (actionId) {
    case 1701: listener->OnPopupActionOk(id); break;
    case 1702: listener->OnPopupActionClose(id); break;
    case 1703: listener->OnPopupActionCancel(id); break;
    case 1704: listener->OnPopupActionYes(id); break;
    case 1705: listener->OnPopupActionNo(id); break;
    default: break;
    }
    m_bAnswering = false;
    // Has to be the last statement. When the listener did not close the popup, it stays hidden and
    // allocated until the next ClosePopup or CreateAndShow.
    if (m_bDeleteAfterAnswer) delete this;
}
