#pragma once
// The application's one modal message popup: a text, an optional title,
// zero to three answer buttons chosen by the popup type, an optional looping
// loading animation and an optional don't-show-again box remembered in the
// application registry. Answers reach one IPopupEventListener with the
// caller's popup id. The one instance is ms_pGlobalSimplePopup. Main thread.

#include <cstdint>

#include "Control/IPopupEventListener.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Uix/TouchEffect.h"

enum PopupType : std::uint8_t {
    E_POPUP_TYPE_OK = 0,
    E_POPUP_TYPE_CLOSE = 1,
    E_POPUP_TYPE_CANCEL = 2,
    E_POPUP_TYPE_OK_CANCEL = 3,
    E_POPUP_TYPE_YES_NO = 4,
    E_POPUP_TYPE_YES_NO_CANCEL = 5,
    E_POPUP_TYPE_CONTINUE_CANCEL = 6,
    E_POPUP_TYPE_LOADING = 7,
};

// The sizes and places of a popup's parts, in pixels of its client area.
struct PopupLayout {
    // What the layout is computed from.
    int textWidth = 0, lineHeight = 0, lines = 1, buttons = 0;
    bool loading = false, hasTitle = false, askShow = false;
    int askWidth = 0;
    int askWrappedLines = 1, askWrappedWidest = 0;   // the ask text wrapped to 350 pixels
    // The results.
    int popupWidth = 0, popupHeight = 0, clientWidth = 0, clientHeight = 0;
    int textX = 0, textY = 0, textBoxWidth = 0, textBoxHeight = 0;
    int buttonX = 0, buttonY = 0, buttonWidth = 0, buttonsWidth = 0;
    int animationX = 0, animationY = 0;
    int checkX = 0, checkY = 0, askLines = 1, askX = 0, askY = 0, askTextWidth = 0, askWidest = 0;
    int askHeight = 0, askTotalWidth = 0;

    void Calculate();
};

class SimplePopup : public Qel::Ui::Controls::Popup,
                    public Qel::Ui::IActionEventListener,
                    public Qel::Ui::IAnimationEventListener,
                    public Qel::Ui::ITouchEventListener {
public:
    using String = Qel::Base::String;
    static SimplePopup* ms_pGlobalSimplePopup;

    // 1 when the popup cannot be made, 2 when the user asked not to see it again, else 0.
    static int CreateAndShow(Qel::Ui::Controls::Form* owner, IPopupEventListener* listener, int popupId,
                             const String& title, const String& text, PopupType type, bool askShow = false,
                             const String& registryKey = String());
    static void ClosePopup();

    static int GetButtonCount(PopupType type);
    static String GetButtonString(PopupType type, int index);
    static int GetButtonActionId(PopupType type, int index);

    SimplePopup();
    ~SimplePopup() override;
    result Construct(Qel::Ui::Controls::Form* owner, int popupId, const String& title, const String& text,
                     PopupType type, bool askShow, const String& registryKey);
    void ShowPopup(bool show);
    void AddPopupEventListener(IPopupEventListener* listener) { m_pListener = listener; }
    void RemovePopupEventListener() { m_pListener = nullptr; }

    const PopupLayout& GetLayout() const { return m_layout; }
    PopupType GetType() const { return m_type; }
    int GetPopupId() const { return m_nPopupId; }
    const String& GetText() const { return m_strText; }
    bool IsSuppressed() const { return m_bSuppressed; }
    bool IsCheckSelected() const { return m_bCheckSelected; }

    result OnDraw() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnAnimationStopped(const Qel::Ui::Control& source) override;
    void OnTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                         const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchLongPressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                            const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchMoved(const Qel::Ui::Control&, const Qel::Graphics::Point&, const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                              const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchFocusIn(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                        const Qel::Ui::TouchEventInfo&) override {}
    void OnTouchFocusOut(const Qel::Ui::Control&, const Qel::Graphics::Point&,
                         const Qel::Ui::TouchEventInfo&) override {}

protected:
    // The back key on a loading popup goes to the listener (see
    // IPopupEventListener::OnPopupLoadingCancelled); on any other it
    // answers as the last button (Cancel, No, Close or the only OK) does.
    bool OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) override;

private:
    bool InCheckArea(const Qel::Graphics::Point& point) const;
    // Deletes the popup, or, while its answer is being delivered, once that has returned.
    static void Dispose(SimplePopup* popup);
    result BuildAnimation();

    Qel::Ui::Controls::Form* m_pOwnerForm = nullptr;
    IPopupEventListener* m_pListener = nullptr;
    Qel::Uix::TouchEffect* m_pTouchEffect = nullptr;
    Qel::Graphics::Bitmap* m_pCheckBgBitmap = nullptr;
    Qel::Graphics::Bitmap* m_pCheckIconBitmap = nullptr;
    Qel::Graphics::Bitmap* m_pAniBitmaps[10] = {};
    Qel::Ui::Controls::AnimationFrame* m_pAniFrames[10] = {};
    Qel::Ui::Controls::Animation* m_pAnimation = nullptr;
    int m_nPopupId = 0;
    PopupType m_type = E_POPUP_TYPE_OK;
    String m_strText;
    bool m_bAskShow = false;
    String m_strRegistryKey;
    bool m_bHasTitle = false;
    bool m_bCheckPressed = false;
    bool m_bCheckSelected = false;
    bool m_bSuppressed = false;
    Qel::Graphics::Dimension m_textExtent;
    Qel::Graphics::Dimension m_askTextExtent;
    PopupLayout m_layout;
    bool m_bAnswering = false;        // the listener is hearing an answer
    bool m_bDeleteAfterAnswer = false;
};
