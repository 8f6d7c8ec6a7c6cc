#pragma once
// The popups of the registration road: the busy popup (a processing
// animation above a label; the back key ends its wait when the owner gives
// what ending it does) and the message popups (a
// guide text, white on the popup's dark body and as tall as it needs up to
// a screen's worth, then scrolling, above buttons that report action ids).
// Each is built on first use and then only shown and hidden; the owner
// keeps them.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Listeners.h"
#include "PopupBackKey.h"
#include "TextPanels.h"

class BusyPopup {
public:
    explicit BusyPopup(const char* labelKey, std::function<void()> onBack = {})
        : labelKey_(labelKey), back_(std::move(onBack)) {}
    ~BusyPopup();
    void Start();
    // Stops the animation, hides the popup and redraws the current form.
    void Stop();
    bool IsShown() const;

private:
    void Build();
    const char* labelKey_;
    Qel::Ui::Controls::Popup* popup_ = nullptr;
    Qel::Ui::Controls::Animation* animation_ = nullptr;
    PopupBackKey back_;
};

class MessagePopup {
public:
    struct Item {
        const char* textKey;
        int actionId;
    };
    // title: a string-table key or null for none.
    MessagePopup(const char* titleKey, std::vector<Item> buttons, Qel::Ui::IActionEventListener& listener)
        : titleKey_(titleKey), buttons_(std::move(buttons)), listener_(listener) {}
    ~MessagePopup();
    void Show(const Qel::Base::String& text);
    void Hide();
    bool IsShown() const;
    // The label's text, for a countdown that changes it in place.
    void SetText(const Qel::Base::String& text);

private:
    void Build();
    const char* titleKey_;
    std::vector<Item> buttons_;
    Qel::Ui::IActionEventListener& listener_;
    // Sizes the popup to its text (scrolling beyond a screen's worth).
    void Place();
    Qel::Ui::Controls::Popup* popup_ = nullptr;
    Qel::Ui::Controls::ScrollPanel* scroll_ = nullptr;
    CustomPanel* text_ = nullptr;
    std::vector<Qel::Ui::Controls::Button*> buttonControls_;
    PopupCancelKey cancelKey_;
};

// The format text with its first directive ("%d", "%s", "%ls", "%S") replaced
// by the value; the rest of the text stays as written (no other directive
// is interpreted, so a resource text can never read stray arguments).
Qel::Base::String FillIn(const Qel::Base::String& format, const Qel::Base::String& value);

// Redraws the frame's current form after a popup went.
void RedrawCurrentForm();
