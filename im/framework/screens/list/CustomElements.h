#pragma once
// Three drawings of list rows that plain text and picture elements cannot
// make: a group header's background that follows the press, the unread
// count badge and the speech bubble behind a buddy's status message.

#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Ui/Controls/ListItemBase.h"

class CustomBackgroundColor : public Qel::Ui::Controls::ICustomElement {
public:
    explicit CustomBackgroundColor(const Qel::Graphics::Color& color) : color_(color) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    // The colour the status paints (the pressed blue while pressed or highlighted).
    Qel::Graphics::Color ColorFor(Qel::Ui::Controls::ListItemDrawingStatus status) const;

private:
    Qel::Graphics::Color color_;
};

// The count badge; the size hint is the count's digits less one.
class CustomMessageAlert : public Qel::Ui::Controls::ICustomElement {
public:
    CustomMessageAlert(const Qel::Base::String& text, int sizeHint);
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    int FontSize() const { return sizeHint_ < 4 ? 28 : 22; }

    // The badge's width and left shift for a count of `digits` digits.
    static int ExtraWidth(int digits);
    static int BadgeWidth(int digits) { return 44 + ExtraWidth(digits); }

private:
    Qel::Base::String text_;
    int sizeHint_;
};

// The bubble behind a status message (the text is an element of its own).
class CustomMessageBuddies : public Qel::Ui::Controls::ICustomElement {
public:
    explicit CustomMessageBuddies(const Qel::Base::String& message);
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    // The bubble's width for a text `textWidth` wide in a client area `clientWidth` wide.
    static int BubbleWidth(int textWidth, int clientWidth);
    // The message shortened to one line of the rectangle ("..." after the cut).
    static Qel::Base::String updateCustomStatusMsg(Qel::Base::String text, int clientWidth,
                                                   Qel::Graphics::Rectangle rect);
    // The bubble last drawn (empty when none), for tests and dumps.
    const Qel::Graphics::Rectangle& LastBubble() const { return lastBubble_; }

private:
    Qel::Base::String message_;
    Qel::Graphics::Rectangle lastBubble_;
};
