/*
 * Keeps one slider's state in three groups that its methods share: the numbers (range, value,
 * buffered value), the layout rectangles, and the owned bitmaps, both picture copies and texts
 * already rendered. OnDraw paints from the rectangles and bitmaps and never reads the value
 * itself, so a new value shows only after the rectangles are brought up to date and the control is
 * drawn again. Pictures are looked up by slot number, three in a row for each bar. The slide type
 * decides which side of a rectangle counts as its length.
 */
#pragma once
// The application's slider: a bar of three-piece pictures with a draggable
// button, optional down and up icons at its ends, an optional buffering bar,
// a bubble showing the value while the button is held and an optional area
// with a minimum and a maximum text. Vertical (value grows upwards) or
// horizontal (value grows to the right). It keeps an integer value within a
// range, turns touches into values and reports them to its listeners; it
// changes its value only for a touch on the button or the bar. Main thread.

#include <memory>
#include <vector>

#include "Control/ISlideCtrlEventListener.h"
#include "Control/TextInfo.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Panel.h"

enum SlideType : unsigned char { SLIDE_TYPE_VERTICAL = 0, SLIDE_TYPE_HORIZONTAL = 1 };
// The side also decides which strip of the panel stays free of the background picture:
// DrawBackground cuts the bubble's room off on that side.
enum BubbleType : unsigned char {
    BUBBLE_TYPE_NONE = 0, BUBBLE_TYPE_LEFT = 1, BUBBLE_TYPE_RIGHT = 2, BUBBLE_TYPE_TOP = 3, BUBBLE_TYPE_BOTTOM = 4
};
// The order of the values matters: OnDraw tests for a value up to SLIDE_TEXT_TYPE_RIGHT to stack
// the maximum above the minimum, and puts the two side by side for the values after it.
enum SlideTextType : unsigned char {
    SLIDE_TEXT_TYPE_NONE = 0, SLIDE_TEXT_TYPE_LEFT = 1, SLIDE_TEXT_TYPE_RIGHT = 2,
    SLIDE_TEXT_TYPE_TOP = 3, SLIDE_TEXT_TYPE_BOTTOM = 4
};
// OnDraw checks for pictures as "not LAYOUT" and for outlines as "not IMAGE", so the third value
// passes both tests and gets the outlines on top of the pictures.
enum SlideDrawType : unsigned char {
    SLIDE_DRAW_TYPE_IMAGE = 0, SLIDE_DRAW_TYPE_LAYOUT = 1, SLIDE_DRAW_TYPE_IMAGE_AND_LAYOUT = 2
};

class SlideCtrl : public Qel::Ui::Controls::Panel, public Qel::Ui::ITouchEventListener {
public:
    using Bitmap = Qel::Graphics::Bitmap;
    using Rectangle = Qel::Graphics::Rectangle;
    using Point = Qel::Graphics::Point;

    // Picture slots, numbered as the arguments of Construct.
    enum Slot {
        // The start, middle and end of a bar must stay consecutive and in this order, because
        // DrawThreePiece and DrawFilled get only the first slot and read first + 1 and first + 2.
        // Numbering starts at 1, so SLOT_COUNT is 22 and an array of that size can be indexed by
        // slot directly.
        BAR_BG_START = 1, BAR_BG_MIDDLE, BAR_BG_END, BAR_START, BAR_MIDDLE, BAR_END, BUTTON, EXTRA, BACKGROUND,
        BUBBLE, BUFFERING_START, BUFFERING_MIDDLE, BUFFERING_END, DOWN_ICON, DOWN_ICON_PRESSED, UP_ICON,
        UP_ICON_PRESSED, DOWN_ICON_MIN, DOWN_ICON_MIN_PRESSED, UP_ICON_MAX, UP_ICON_MAX_PRESSED, SLOT_COUNT
    };

    // The bitmaps are held by unique_ptr, so a slider cannot be copied.
    SlideCtrl() = default;
    ~SlideCtrl() override;

    // Pictures 1 to 7 are required, 8 to 21 may be null; every one is copied.
    // False (with the reason logged) when the types, sizes or room do not fit.
    bool Construct(SlideType slideType, BubbleType bubbleType, SlideTextType textType, const Rectangle& rect,
                   int textWidth, int textHeight, const Bitmap& barBgStart, const Bitmap& barBgMiddle,
                   const Bitmap& barBgEnd, const Bitmap& barStart, const Bitmap& barMiddle, const Bitmap& barEnd,
                   const Bitmap& button, const Bitmap* extra, const Bitmap* background, const Bitmap* bubble,
                   const Bitmap* bufferingStart, const Bitmap* bufferingMiddle, const Bitmap* bufferingEnd,
                   const Bitmap* downIcon, const Bitmap* downIconPressed, const Bitmap* upIcon,
                   const Bitmap* upIconPressed, const Bitmap* downIconMin, const Bitmap* downIconMinPressed,
                   const Bitmap* upIconMax, const Bitmap* upIconMaxPressed);

    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;

    // The listener is kept by address and not owned, so it must outlive its registration: remove
    // it before it is destroyed.
    void AddListener(const ISlideCtrlEventListener& listener);
    void RemoveListener(const ISlideCtrlEventListener& listener);

    void SetRange(int min, int max);
    void SetPos(int value);
    void SetPosBuffer(int value);
    void SetPosBufferPercent(float percent);
    void SetShowBuffering(bool show);
    void SetDrawType(SlideDrawType type);
    void SetMinText(const Qel::Base::String& text, bool force);
    void SetMaxText(const Qel::Base::String& text, bool force);
    void SetBubbleTextInfo(const TextInfo& info);
    void SetMinTextInfo(const TextInfo& info);
    void SetMaxTextInfo(const TextInfo& info);
    void SetVerticalBarTouchError(int error);
    void SetHorizontalBarTouchError(int error);
    void SetSlidePaddingWithUpIcon(int padding);
    void SetSlidePaddingWithDownIcon(int padding);
    void SetVerticalSlidePadding(int padding);
    void SetHorizontalSlidePadding(int padding);

    // The value a point on the bar stands for (control coordinates).
    int GetPosOnTouch(const Point& point) const;
    int GetMin() const { return m_ptRange.x; }
    int GetMax() const { return m_ptRange.y; }
    int GetPos() const { return m_nPos; }
    int GetPosBuffer() const { return m_nPosBuffer; }
    bool IsButtonPressed() const { return m_bButtonPressed; }
    bool IsDownIconPressed() const { return m_bDownIconPressed; }
    bool IsUpIconPressed() const { return m_bUpIconPressed; }
    bool IsShowBuffering() const { return m_bShowBuffering; }
    // The text getters return references into the control; copy the string if it has to outlive
    // the slider or a later change of text.
    const Qel::Base::String& GetBubbleText() const { return m_strBubbleText; }
    const Qel::Base::String& GetMinText() const { return m_strMinText; }
    const Qel::Base::String& GetMaxText() const { return m_strMaxText; }
    // The control keeps ownership of the bitmap. Do not delete it or hold the pointer across a
    // call that may render the text again.
    const Bitmap* GetMinTextBitmap() const { return m_pBmpMinText.get(); }
    const Bitmap* GetMaxTextBitmap() const { return m_pBmpMaxText.get(); }
    // Layout, for the owner and for geometry checks (control coordinates but the panel).
    Rectangle GetPanelRect() const { return m_rcPanel; }
    // The rectangles are handed out as copies, so changing one has no effect on the layout.
    Rectangle GetSlideRect() const { return m_rcSlide; }
    Rectangle GetTextRect() const { return m_rcText; }
    Rectangle GetBarRect() const { return m_rcBar; }
    Rectangle GetBarPosRect() const { return m_rcBarPos; }
    Rectangle GetBarBufferRect() const { return m_rcBarBuffer; }
    Rectangle GetBarTouchRect() const { return m_rcBarTouch; }
    Rectangle GetButtonRect() const { return m_rcButton; }
    Rectangle GetBubbleRect() const { return m_rcBubble; }
    Rectangle GetBubbleTextRect() const { return m_rcBubbleText; }
    Rectangle GetUpIconRect() const { return m_rcUpIcon; }
    Rectangle GetDownIconRect() const { return m_rcDownIcon; }
    // The picture the down or up icon shows now (null when it has none).
    const Bitmap* GetDownIconBitmap() const;
    const Bitmap* GetUpIconBitmap() const;

    void OnTouchPressed(const Qel::Ui::Control& source, const Point& point,
                        const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Qel::Ui::Control& source, const Point& point,
                      const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Qel::Ui::Control& source, const Point& point,
                         const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchFocusOut(const Qel::Ui::Control& source, const Point& point,
                         const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchLongPressed(const Qel::Ui::Control& source, const Point& point,
                            const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchDoublePressed(const Qel::Ui::Control& source, const Point& point,
                              const Qel::Ui::TouchEventInfo& info) override;
    void OnTouchFocusIn(const Qel::Ui::Control& source, const Point& point,
                        const Qel::Ui::TouchEventInfo& info) override;

private:
    // Null for an empty slot. The index is not checked: pass a Slot value below SLOT_COUNT.
    const Bitmap* Bmp(int slot) const { return m_pBmp[slot].get(); }
    // An absent picture measures 0, so optional pictures can enter size sums without a null test
    // of their own.
    int WidthOf(int slot) const { return Bmp(slot) ? Bmp(slot)->GetWidth() : 0; }
    int HeightOf(int slot) const { return Bmp(slot) ? Bmp(slot)->GetHeight() : 0; }
    // Vertical bars are measured by height and start at the bottom edge of their rectangle;
    // horizontal ones are measured by width and start at the left.
    bool Vertical() const { return m_eSlideType == SLIDE_TYPE_VERTICAL; }
    // An array parameter is really a pointer, so the compiler does not check the length: the
    // caller must supply SLOT_COUNT entries, indexed by slot.
    bool CopyBitmaps(const Bitmap* const source[SLOT_COUNT]);
    void ReleaseBitmaps();
    bool CheckMinimumSize(const Rectangle& rect);
    bool LayoutPanel(const Rectangle& rect, int textWidth, int textHeight);
    void LayoutSlide();
    void LayoutMovingParts();
    int Offset(int value) const;
    int ValueAt(const Point& point);
    void Relayout();
    void RefreshBubbleText(bool force);
    // The caller owns the returned bitmap. The method is const, so storing the result in one of
    // the text bitmaps is left to the caller.
    std::unique_ptr<Bitmap> RenderText(const Qel::Base::String& text, int width, int height,
                                       const TextInfo& info) const;
    void DrawBackground(Qel::Graphics::Canvas& canvas) const;
    void DrawThreePiece(Qel::Graphics::Canvas& canvas, int first, const Rectangle& area) const;
    // The last argument is the filled length along the track in pixels, not a slider value.
    void DrawFilled(Qel::Graphics::Canvas& canvas, int first, const Rectangle& area, int filled) const;
    void DrawLayout(Qel::Graphics::Canvas& canvas) const;
    // A member template without a body here can be used only in a source file that also sees its
    // definition.
    template <class Call> void Notify(Call call);

    SlideType m_eSlideType = SLIDE_TYPE_VERTICAL;
    BubbleType m_eBubbleType = BUBBLE_TYPE_NONE;
    SlideTextType m_eSlideTextType = SLIDE_TEXT_TYPE_NONE;
    SlideDrawType m_eDrawType = SLIDE_DRAW_TYPE_IMAGE;
    // Setting this is not enough to show the buffering bar: DrawFilled also needs all three
    // buffering pictures and a filled length above 0.
    bool m_bShowBuffering = false;
    // Also controls the bubble, which OnDraw paints only while this is set.
    bool m_bButtonPressed = false;
    bool m_bBarPressed = false;
    bool m_bDownIconPressed = false;
    bool m_bUpIconPressed = false;
    // Not a position: x holds the minimum and y the maximum. It starts as 0 to 0, a range with the
    // single value 0.
    Point m_ptRange{0, 0};
    Point m_ptTouch{0, 0};
    int m_nPos = 0;
    int m_nPosBuffer = 0;
    Qel::Base::String m_strBubbleText, m_strMinText, m_strMaxText;
    TextInfo m_bubbleTextInfo, m_minTextInfo, m_maxTextInfo;
    // m_rcBar is the whole track, while m_rcBarPos and m_rcBarBuffer supply the filled lengths
    // that OnDraw passes on. m_rcBarTouch is separate from the drawn track, so the touch area can
    // differ from what is visible.
    Rectangle m_rcPanel, m_rcSlide, m_rcText, m_rcBar, m_rcBarPos, m_rcBarBuffer, m_rcBarTouch;
    Rectangle m_rcButton, m_rcBubble, m_rcBubbleText, m_rcUpIcon, m_rcDownIcon;
    int m_nDownIconWidth = 0, m_nDownIconHeight = 0, m_nUpIconWidth = 0, m_nUpIconHeight = 0;
    int m_nMinWidth = 0, m_nMinHeight = 0;
    int m_nVerticalSlidePadding = 10;
    int m_nHorizontalSlidePadding = 10;
    int m_nSlidePaddingWithDownIcon = 10;
    int m_nSlidePaddingWithUpIcon = 10;
    int m_nHorizontalBarTouchError = 10;
    int m_nVerticalBarTouchError = 10;
    std::unique_ptr<Bitmap> m_pBmp[SLOT_COUNT];   // by slot number; 0 unused
    // Images of the three strings above. OnDraw uses these and not the strings, so a changed
    // string needs a new image to become visible; null draws no text.
    std::unique_ptr<Bitmap> m_pBmpBubbleText, m_pBmpMinText, m_pBmpMaxText;
    std::vector<const ISlideCtrlEventListener*> m_listeners;
};
