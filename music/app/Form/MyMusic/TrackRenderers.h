#pragma once
// The custom elements of the library's track rows: the track renderer
// draws the album picture and, on the playing row, the buffering and
// progress bar under the texts; the basket renderer draws the basket button
// with the track's price. The families differ only in bar width and in the
// basket button's highlighted picture and price colour. Pictures belong to
// the resource manager. Main thread.

#include <vector>

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/ListItemBase.h"

// One piece of a three-piece bar as drawn: 0 left, 1 middle, 2 right.
struct BarPiece {
    int piece;
    Qel::Graphics::Rectangle rect;
    bool operator==(const BarPiece& o) const { return piece == o.piece && rect == o.rect; }
};

class TrackRenderer : public Qel::Base::Object, public Qel::Ui::Controls::ICustomElement {
public:
    static constexpr int kBarX = 114;   // where the bar and the texts start

    // The bar starts at barX; with barAtZero a buffering below 1 still draws
    // an empty buffering bar (the basket screens) instead of none.
    explicit TrackRenderer(int barWidth, int barX = kBarX, bool barAtZero = false)
        : m_nBarWidth(barWidth), m_nBarX(barX), m_bBarAtZero(barAtZero) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;

    void SetAlbumBitmap(Qel::Graphics::Bitmap* bitmap) { m_pAlbumBitmap = bitmap; }
    Qel::Graphics::Bitmap* GetAlbumBitmap() const { return m_pAlbumBitmap; }
    void SetPosition(int position) { m_nPosition = position; }
    int GetPosition() const { return m_nPosition; }
    void SetDuration(int duration) { m_nDuration = duration; }
    int GetDuration() const { return m_nDuration; }
    void SetBuffering(int percent) { m_nBuffering = percent; }
    int GetBuffering() const { return m_nBuffering; }
    void SetPlay(bool play) { m_bPlay = play; }
    bool GetPlay() const { return m_bPlay; }
    int GetBarWidth() const { return m_nBarWidth; }

    int GetBarX() const { return m_nBarX; }

    // Widths of the buffering and progress bars for the row's values
    // (-1: that bar is not drawn).
    static void BarWidths(int barWidth, int buffering, int position, int duration, int& bufferWidth,
                          int& progressWidth, bool barAtZero = false);
    // The pieces of a bar at full width, and of one filled to `width`.
    static std::vector<BarPiece> FullBar(int barWidth, int y, int leftW, int middleH, int rightW, int leftH,
                                         int rightH, int x = kBarX);
    static std::vector<BarPiece> PartialBar(int barWidth, int width, int y, int leftW, int middleH, int rightW,
                                            int leftH, int rightH, int x = kBarX);

private:
    Qel::Graphics::Bitmap* m_pAlbumBitmap = nullptr;
    int m_nPosition = 0;
    int m_nDuration = 0;
    int m_nBuffering = 0;
    bool m_bPlay = false;
    int m_nBarWidth;
    int m_nBarX;
    bool m_bBarAtZero;
};

class AllTracksRenderer : public TrackRenderer {
public:
    AllTracksRenderer() : TrackRenderer(254) {}
    void SetGroupIndex(int group) { m_nGroupIndex = group; }
    int GetGroupIndex() const { return m_nGroupIndex; }
    void SetItemIndex(int item) { m_nItemIndex = item; }
    int GetItemIndex() const { return m_nItemIndex; }

private:
    int m_nGroupIndex = 0;
    int m_nItemIndex = 0;
};

class RecentlyPlayedTracksRenderer : public TrackRenderer {
public:
    RecentlyPlayedTracksRenderer() : TrackRenderer(284) {}
};

class MyAlbumTracksRenderer : public TrackRenderer {
public:
    MyAlbumTracksRenderer() : TrackRenderer(284) {}
};

class MyDeviceTracksRenderer : public TrackRenderer {
public:
    MyDeviceTracksRenderer() : TrackRenderer(354) {}
};

class DownloadedTracksRenderer : public TrackRenderer {
public:
    DownloadedTracksRenderer() : TrackRenderer(354) {}
};

class BasketRenderer : public Qel::Base::Object, public Qel::Ui::Controls::ICustomElement {
public:
    // With allPictures the button draws nothing unless its three pictures all exist.
    BasketRenderer(bool normalWhenHighlighted, const Qel::Graphics::Color& priceColor, int priceHeight = 25,
                   bool allPictures = false)
        : m_bNormalWhenHighlighted(normalWhenHighlighted), m_priceColor(priceColor), m_nPriceHeight(priceHeight),
          m_bAllPictures(allPictures) {}
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    void SetEnable(bool enable) { m_bEnable = enable; }
    bool GetEnable() const { return m_bEnable; }
    void SetPrice(const Qel::Base::String& price) { m_strPrice = price; }
    const Qel::Base::String& GetPrice() const { return m_strPrice; }
    // The key of the picture drawn in the state (empty: none).
    const char16_t* PictureKey(Qel::Ui::Controls::ListItemDrawingStatus status) const;

private:
    bool m_bEnable = true;
    Qel::Base::String m_strPrice;
    bool m_bNormalWhenHighlighted;
    Qel::Graphics::Color m_priceColor;
    int m_nPriceHeight;
    bool m_bAllPictures;
};

class AllTracksBasketRenderer : public BasketRenderer {
public:
    AllTracksBasketRenderer();
};

class RecentlyPlayedBasketRenderer : public BasketRenderer {
public:
    RecentlyPlayedBasketRenderer() : BasketRenderer(false, Qel::Graphics::Color::COLOR_WHITE) {}
};

class MyAlbumBasketRenderer : public BasketRenderer {
public:
    MyAlbumBasketRenderer() : BasketRenderer(true, Qel::Graphics::Color::COLOR_WHITE) {}
};
