#pragma once
// Base of every popup of the store client: a platform popup that is also a
// view. Create builds a detail panel, runs the building hooks (detail,
// buttons, waiting animation, resize) that grow the content size, then
// constructs the popup around it. Buttons with action ids 5000-5023 reach
// HandleButtonAction; a popup reports its result through the view base's
// return value and closes through MirelViewManager::ClosePopup. Main thread.

#include "view/MirelViewBase.h"
#include "view/MirelViewTypes.h"

#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/IActionEventListener.h"

namespace Qel { namespace Ui { namespace Controls { class Animation; class Button; class Label; class Panel; class ScrollPanel; } } }

class MirelPopupBase : public Qel::Ui::Controls::Popup,
                       public MirelViewBase,
                       public Qel::Ui::IActionEventListener {
public:
    static constexpr int CONTENT_WIDTH = 388;

    MirelPopupBase();
    ~MirelPopupBase() override;

    virtual void SetPopupId(int id) { popupId_ = static_cast<MirelPopupId>(id); }
    virtual int PopupId() const { return popupId_; }
    MIResult Create() override;
    MIResult Redraw() override;
    virtual MIResult CreateRetrievingLabel();
    virtual MIResult CreateDetail() { return E_SUCCESS; }
    virtual MIResult CreateButton() { return E_SUCCESS; }
    virtual MIResult CreateWaitingLabel() { return E_SUCCESS; }
    virtual MIResult resizePopup() { return E_SUCCESS; }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    virtual void HandleButtonAction(int) {}
    MIResult SetShowRetrieving(bool show) override;
    MIResult SetShowProcessing(bool show) override;
    bool ShowsProcessing() const override { return processing_; }
    void EndProcessing() override
    {
        if (processing_) SetShowProcessing(false);
    }
    MIResult CleanControls() override;
    virtual MIResult GetBigWaitAnimationN(const Qel::Graphics::Rectangle& bounds,
                                          Qel::Ui::Controls::Animation** animation);
    // The action of the button the back key presses: the one that declines
    // or dismisses (Cancel, No; OK when it is the only one); -1 for none.
    virtual int BackKeyAction() const { return -1; }

    Qel::Ui::Controls::Panel* DetailPanel() const { return detail_; }
    const Qel::Graphics::Dimension& ContentSize() const { return content_; }

protected:
    // Adds a centred label of the text below the content and grows the
    // content height by its height + `gap`.
    MIResult AddTextLabel(const MIString& text, int fontSize, int gap);
    // Adds a full-width button with the action id below the content.
    MIResult AddWideButton(const MIString& text, int actionId);
    // A button at `bounds` on the detail panel with this popup as listener.
    MIResult AddButtonAt(const Qel::Graphics::Rectangle& bounds, const MIString& text, int actionId,
                         Qel::Ui::Controls::Button** added = nullptr);
    // A label at `bounds` on the detail panel, normal style, centred both ways.
    MIResult AddLabelAt(const Qel::Graphics::Rectangle& bounds, const MIString& text, int fontSize,
                        Qel::Ui::Controls::Label** added = nullptr);
    // Adds a label of the text measured for the content width - 20 at
    // (10, content height) and grows the content height by its height + 34.
    MIResult AddMeasuredLabel(const MIString& text);
    // The height of a pair of 150-pixel buttons labelled `first` and
    // `second`: the taller text, at least 80, else grown by 18.
    static MIResult PairButtonHeight(const MIString& first, const MIString& second, int& height);
    void CloseSelf();
    // Sets the return value and closes; a failed close is logged.
    void CloseWith(int value);
    Qel::Ui::Controls::Animation* WaitingAnimation() const { return waiting_; }
    // The back key: while the popup waits it stops the wait (StopWaiting);
    // otherwise it presses the button BackKeyAction names, as a tap does.
    // Other keys, and the back key on a popup without such a button, are
    // left to the platform.
    bool OnKeyInput(Qel::Ui::KeyCode keyCode, bool pressed) override;

    Qel::Graphics::Dimension content_;
    MIString popupTitle_;
    bool hasTitle_ = true;

private:
    MirelPopupId popupId_ = -1;
    Qel::Ui::Controls::Panel* detail_ = nullptr;
    Qel::Ui::Controls::Animation* waiting_ = nullptr;
    bool processing_ = false;
};

// A popup whose content lies in a scroll panel below the detail: 300 pixels
// high, 10 from the sides. Derived popups fill it in CreateScrollPanelDetail.
class MirelScrollablePopupBase : public MirelPopupBase {
public:
    MIResult CreateDetail() override;
    MIResult CleanControls() override;
    virtual MIResult CreateScrollPanelDetail() { return E_SUCCESS; }
    Qel::Ui::Controls::ScrollPanel* ScrollPanel() const { return scroll_; }

private:
    Qel::Ui::Controls::ScrollPanel* scroll_ = nullptr;
};
