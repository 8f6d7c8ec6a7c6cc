#pragma once
// The custom elements of the two basket screens: a basket track row's
// picture, price and bar; the album detail's header texts, track bars and
// basket buttons; and their play buttons, whose state is 0 idle, 1 playing
// (a pause button) or 2 paused (a play button). Pictures belong to the
// resource manager. Main thread.

#include <cstdint>

#include "Form/MyMusic/TrackRenderers.h"

// A basket track row: picture, price and, while it plays, the bar.
class BasketTrackRenderer : public TrackRenderer {
public:
    BasketTrackRenderer() : TrackRenderer(280, kBarX, true) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    void SetPrice(const Qel::Base::String& price) { m_strPrice = price; }
    const Qel::Base::String& GetPrice() const { return m_strPrice; }

private:
    Qel::Base::String m_strPrice;
};

// A play button of a row; which picture each state and drawing state shows
// is the family member's (empty: nothing).
class PlayStateRenderer : public Qel::Base::Object, public Qel::Ui::Controls::ICustomElement {
public:
    enum : std::uint8_t { IDLE = 0, PLAYING = 1, PAUSED = 2 };
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    void SetState(std::uint8_t state) { m_state = state; }
    std::uint8_t GetState() const { return m_state; }
    virtual const char16_t* PictureKey(Qel::Ui::Controls::ListItemDrawingStatus status) const = 0;

private:
    std::uint8_t m_state = IDLE;
};

// Idle draws nothing; playing a pause button, paused a play button.
class BasketTrackPlayRenderer : public PlayStateRenderer {
public:
    const char16_t* PictureKey(Qel::Ui::Controls::ListItemDrawingStatus status) const override;
};

// The album header's button: a play button also when idle.
class BasketAlbumPlayRenderer : public PlayStateRenderer {
public:
    const char16_t* PictureKey(Qel::Ui::Controls::ListItemDrawingStatus status) const override;
};

// The small button of an album track: the same picture in every drawing state.
class BasketAlbumDetailTrackPlayRenderer : public PlayStateRenderer {
public:
    const char16_t* PictureKey(Qel::Ui::Controls::ListItemDrawingStatus status) const override;
};

// The album header's texts: artist, price, and the label and release date lines.
class BasketAlbumDetailRenderer : public Qel::Base::Object, public Qel::Ui::Controls::ICustomElement {
public:
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    void SetArtist(const Qel::Base::String& text) { m_strArtist = text; }
    void SetPrice(const Qel::Base::String& text) { m_strPrice = text; }
    void SetDate(const Qel::Base::String& text) { m_strDate = text; }
    void SetLabel(const Qel::Base::String& text) { m_strLabel = text; }
    const Qel::Base::String& GetDate() const { return m_strDate; }
    const Qel::Base::String& GetLabel() const { return m_strLabel; }
    // The width of the caption column: 174, or the wider caption when a line is shown.
    int CaptionWidth() const;

private:
    Qel::Base::String m_strArtist, m_strPrice, m_strDate, m_strLabel;
};

// The bar of an album track while it plays (no picture).
class BasketAlbumDetailTrackRenderer : public TrackRenderer {
public:
    BasketAlbumDetailTrackRenderer() : TrackRenderer(347, 51, true) {}
};

// The basket button of an album track, with its price.
class BasketAlbumDetailTrackBasketRenderer : public BasketRenderer {
public:
    BasketAlbumDetailTrackBasketRenderer();
};
