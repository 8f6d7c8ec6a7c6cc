#pragma once
// Base of the messenger's forms: navigation requests to the form manager
// (push, pop, remove several, start forms), and the hooks the manager
// calls (Initialize before the form enters the frame, ReInitialize when it
// shows again after a pop). Forms never show one another directly.

#include <vector>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IFormBackEventListener.h"
#include "Qel/Ui/Listeners.h"

class BaseForm : public Qel::Ui::Controls::Form,
                 public Qel::Ui::IActionEventListener,
                 public Qel::Ui::IOrientationEventListener,
                 public Qel::Ui::Controls::IFormBackEventListener {
public:
    static constexpr int ACTION_TAB_BUDDIES = 100, ACTION_TAB_CHAT = 101, ACTION_TAB_MYPAGE = 102, ACTION_BACK = 103;
    // The shared palette of headers, footers and texts.
    static const Qel::Graphics::Color HeaderColor, HeaderButtonColor, HeaderButtonPressColor, FooterBackColor,
        FooterFrontColor, FooterFrontPressColor, FooterDisableColor, FooterDisableTextColor, TabBackColor,
        TabFrontColor, ConTextColor, ConTextPressColor;

    BaseForm() = default;
    ~BaseForm() override = default;

    // Builds the form; called by the form manager before it is added.
    virtual bool Initialize() { return Construct(0) == E_SUCCESS; }
    // The form shows again; it owns args (may be null) unless the event
    // says otherwise.
    virtual void ReInitialize(Qel::Base::Collection::IList* args) {
        if (args) args->RemoveAll(true);
        delete args;
    }

    // A helper's report (e.g. the registration completion): null for
    // success; the form owns a non-null list.
    virtual void OnCustomCallBack(Qel::Base::Collection::IList* args) {
        if (args) args->RemoveAll(true);
        delete args;
    }

    // An existing tab form's tab was selected again.
    virtual void PressedTab() {}

    // 100-102 switch to another tab; 103 and the back key pop the form.
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus) override {}
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    // Posts event 200, 201 or 202 for tab 0, 1 or 2; any other tab does nothing.
    static void TabbarSelected(int tab);
    // Posts event 204 with the new form.
    static void PushForm(BaseForm* form);
    // Posts event 203 when the frame holds at least three controls.
    static void Pop(Qel::Base::Collection::IList* args = nullptr);
    // Posts event 205: n + 1 forms go.
    static void RemoveForm(int n);
    // Event 207 at once: the buddies tab alone (tab 0).
    static void AppStartForm(int tab);
    // Event 208 at once: the form alone above the form manager.
    static void InitStartForm(BaseForm* form);
    // Initialises the form and adds it to the frame without showing it.
    static void AddForm(BaseForm* form);

    // The tab bar in this form's footer with the tab of InitConst::CURRENT_TAB,
    // or of index, selected.
    void SetTabKey();
    void SetTabKey(int index);
    // Automatic orientation, this form hearing its changes.
    void SetOrientationType();
    // A settings button on the right of the header, with the area's action
    // id; OpenSettings pushes the settings screen.
    void SetSettingsButton(int actionId);
    static void OpenSettings();
    // The client area in its own coordinates (origin 0, 0), where the
    // form's controls are placed.
    Qel::Graphics::Rectangle GetClientRect() const;

protected:
    // Indicator, header with the text of titleKey and, when footer, a footer
    // with the back button; this form hears its items and the back key.
    result ConstructWithBars(const char* titleKey, bool footer);
    // A footer item with the text of textKey.
    void AddFooterItem(int actionId, const char* textKey, bool enabled = true);
    // Enables the footer item that carries actionId.
    void SetFooterItemEnabled(int actionId, bool enabled);

    // What every area base does before it applies a header style: this
    // form stops hearing the header, its buttons and items go, and it takes
    // the area colours and the title style. Null when the form has none.
    Qel::Ui::Controls::Header* ResetHeader();
    // A header icon button with its normal and (when given) pressed icon.
    void SetHeaderIconButton(Qel::Ui::Controls::ButtonPosition position, int actionId,
                             const Qel::Graphics::Bitmap* normal, const Qel::Graphics::Bitmap* pressed);
    // The same for the footer: items, buttons, the back button and this
    // form's listening go; text-item style; the area colours unless
    // keepColours. Null when the form has none.
    Qel::Ui::Controls::Footer* ResetFooter(bool keepColours);
    // A footer item with a text (not a key).
    static void AddFooterText(Qel::Ui::Controls::Footer& footer, int actionId, const Qel::Base::String& text);
    // The footer's back button, this form hearing the back request.
    void SetFooterBack(Qel::Ui::Controls::Footer& footer);
    // The back key does what the footer item of this action does (its
    // Cancel), until the footer is laid out again.
    void SetBackKeyAction(int actionId);
    // An empty tab's picture (240 square) and line (42 high) in the area:
    // the picture two fifths down and the line below it; where the area is
    // too low for both (landscape) the picture shrinks to what the line
    // leaves of it.
    static void PlaceEmptyTab(Qel::Ui::Control& picture, Qel::Ui::Control& line, const Qel::Graphics::Rectangle& area);

private:
    void BuildTabBar(int index, const char* label);
    std::vector<int> footerActions_;
    int backKeyAction_ = 0;   // 0: the back key pops the form
};
