#pragma once
// A full-screen page of the application: a container whose client area lies
// between the bars its style asks for (indicator, title, header, footer,
// softkeys). A form belongs to the frame once added; the frame deletes it
// when it is removed. Forms may also be built from a layout resource
// ("IDF_..."): the layout file in the package's resource folder names the
// form's style and child controls, which callers then find by name.
// Main thread only.

#include <memory>
#include <vector>

#include "Qel/Ui/Container.h"

namespace Qel { namespace Graphics { class Canvas; } }

namespace Qel { namespace Ui { namespace Controls {

class Form;
class Header;
class TextEditBase;
class Footer;

class IFormBackEventListener : public virtual IEventListener {
public:
    // The back key, or the footer's back button, on a form listening to it.
    virtual void OnFormBackRequested(Form& source) = 0;
};

enum FormStyle : unsigned long {
    FORM_STYLE_NORMAL = 0x0,
    FORM_STYLE_TITLE = 0x1,
    FORM_STYLE_INDICATOR = 0x2,
    FORM_STYLE_SOFTKEY_0 = 0x10,
    FORM_STYLE_SOFTKEY_1 = 0x20,
    FORM_STYLE_OPTIONKEY = 0x40,
    FORM_STYLE_HEADER = 0x1000,
    FORM_STYLE_FOOTER = 0x2000,
};

enum FormActionBar : unsigned long {
    FORM_ACTION_BAR_INDICATOR = 0x1,
    FORM_ACTION_BAR_HEADER = 0x2,
    FORM_ACTION_BAR_FOOTER = 0x4,
};

enum Softkey { SOFTKEY_0 = 0, SOFTKEY_1 = 1, SOFTKEY_COUNT = 2 };

class Form : public Container {
public:
    // Bar heights on the 480 x 800 screen.
    static constexpr int INDICATOR_HEIGHT = 38;
    static constexpr int TITLE_HEIGHT = 72;
    static constexpr int HEADER_HEIGHT = 111;
    static constexpr int FOOTER_HEIGHT = 98;
    static constexpr int SOFTKEY_HEIGHT = 70;

    Form();
    ~Form() override;

    result Construct(unsigned long formStyle);
    // From the layout resource of that id (see platform/docs/ui.md).
    result Construct(const Base::String& resourceId);
    result Construct(const RelativeLayout& portraitLayout, const RelativeLayout& landscapeLayout,
                     unsigned long formStyle);

    unsigned long GetFormStyle() const { return style_; }
    result SetFormStyle(unsigned long formStyle);
    Header* GetHeader() const { return header_.get(); }
    Footer* GetFooter() const { return footer_.get(); }

    result SetTitleText(const Base::String& title, HorizontalAlignment alignment = ALIGNMENT_CENTER);
    Base::String GetTitleText() const { return title_; }

    // The client area in the form's coordinates, and a canvas over it. While
    // the overlay keypad of a field of the form is open it ends at the
    // keypad's top (the keypad listeners hear of each change).
    Graphics::Rectangle GetClientAreaBounds() const;
    Graphics::Canvas* GetClientAreaCanvasN() const;

    void SetFormBackEventListener(IFormBackEventListener* listener) { backListener_ = listener; }
    IFormBackEventListener* GetFormBackEventListener() const { return backListener_; }

    void SetOrientation(Orientation orientation);
    Orientation GetOrientation() const { return orientation_; }
    OrientationStatus GetOrientationStatus() const;
    void AddOrientationEventListener(IOrientationEventListener& listener);
    void RemoveOrientationEventListener(IOrientationEventListener& listener);

    result SetActionBarsVisible(unsigned long actionBars, bool visible);
    bool IsActionBarVisible(FormActionBar actionBar) const;
    result SetActionBarsTranslucent(unsigned long actionBars, bool translucent);
    bool HasIndicator() const { return (style_ & FORM_STYLE_INDICATOR) != 0; }
    bool HasTitle() const { return (style_ & FORM_STYLE_TITLE) != 0; }

    // Softkeys of forms whose style has them; a tap performs the action id.
    bool HasSoftkey(Softkey softkey) const;
    result SetSoftkeyText(Softkey softkey, const Base::String& text);
    Base::String GetSoftkeyText(Softkey softkey) const;
    result SetSoftkeyActionId(Softkey softkey, int actionId);
    int GetSoftkeyActionId(Softkey softkey) const;
    void AddSoftkeyActionListener(Softkey softkey, IActionEventListener& listener);
    void RemoveSoftkeyActionListener(Softkey softkey, IActionEventListener& listener);

    const char* GetTypeName() const override { return "Form"; }
    Base::String GetDisplayText() const override { return title_; }
    void DescribeState(std::string& out) const override;

    // ---- Host side ------------------------------------------------------
    // The back key: reaches the listener only when one is set. True when it did.
    bool RequestBack();
    // The frame resized the screen; bounds and listeners follow.
    void ApplyScreenOrientation(OrientationStatus status, const Graphics::Dimension& screen);
    Control* FindControlAt(const Graphics::Point& screenPoint) override;
    void CollectChildren(std::vector<Control*>& out) const override;
    void Paint(UiPainter& painter) override;

protected:
    Graphics::Point GetClientOffset() const override;
    Graphics::Dimension GetClientSize() const override;
    Graphics::Rectangle GetClientClip() const override;
    void PaintSelf(UiPainter& painter, const Graphics::Rectangle& screen) override;

private:
    // The area between the bars, whether a keypad is open or not.
    Graphics::Rectangle GetBarsClientArea() const;
    // The field of this form whose keypad is open, if any.
    TextEditBase* GetOpenKeypadField() const;
    int TopBarsHeight() const;
    int BottomBarsHeight() const;
    void LayoutBars();
    Graphics::Rectangle SoftkeyRect(Softkey softkey) const;
    void OnTapped(const Graphics::Point& local) override;

    unsigned long style_ = FORM_STYLE_NORMAL;
    unsigned long hiddenBars_ = 0;
    Base::String title_;
    HorizontalAlignment titleAlignment_ = ALIGNMENT_CENTER;
    std::unique_ptr<Header> header_;
    std::unique_ptr<Footer> footer_;
    IFormBackEventListener* backListener_ = nullptr;
    Orientation orientation_ = ORIENTATION_PORTRAIT;
    OrientationStatus status_ = ORIENTATION_STATUS_PORTRAIT;
    std::vector<IOrientationEventListener*> orientationListeners_;
    struct SoftkeyState {
        Base::String text;
        int actionId = -1;
        std::vector<IActionEventListener*> listeners;
    };
    SoftkeyState softkeys_[SOFTKEY_COUNT];
};

}}}  // namespace Qel::Ui::Controls
