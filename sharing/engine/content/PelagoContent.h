#pragma once
// One stored content as a list item of the content box and the selection
// screen: its row, the derived shown URL, its selection element, and the
// format it is laid out with. Formats are shared through the content
// manager's cache. The part of the thumbnail box a picture shows is
// ThumbnailSource; the drawing of each type is PelagoContent.Draw.cpp.

#include <cstring>
#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Ui/Controls/CustomListItem.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"

namespace Qel { namespace Io { class DbEnumerator; } }
namespace Qel { namespace Graphics { class Bitmap; class Font; } }

// A list-item format: type, height, large layout, selection mode.
class PelagoContentFormat : public Qel::Ui::Controls::CustomListItemFormat {
public:
    PelagoContentFormat(int typeId, int height, bool large, bool select)
        : typeId(typeId), height(height), large(large), select(select) {}
    static int Key(bool large, bool select, int typeId, int height)
    {
        return (static_cast<int>(large) << 28) | (static_cast<int>(select) << 24) | (typeId << 16) | height;
    }
    const int typeId;
    const int height;
    const bool large;
    const bool select;
};

class PelagoContent : public Qel::Ui::Controls::CustomListItem, public Qel::Ui::Controls::ICustomListElement {
public:
    using String = Qel::Base::String;
    static constexpr int kItemElement = 100;
    static constexpr int kSelectElement = 150;

    // A content id in a fixed buffer of 50 16-bit characters: at most 49
    // are kept (a longer id is cut), the rest is zero.
    class ID {
    public:
        ID() { std::memset(text_, 0, sizeof text_); }
        explicit ID(const String& id);
        String ToString() const { return String(text_); }
        bool operator==(const String& other) const { return Compare(other) == 0; }
        bool operator!=(const String& other) const { return Compare(other) != 0; }
        bool operator<(const String& other) const { return Compare(other) < 0; }
        bool operator<(const ID& other) const { return Compare(other.ToString()) < 0; }
        bool operator==(const ID& other) const { return Compare(other.ToString()) == 0; }

    private:
        int Compare(const String& other) const;
        char16_t text_[50];
    };

    class SelectElement : public Qel::Ui::Controls::ICustomListElement {
    public:
        result DrawElement(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                           Qel::Ui::Controls::CustomListItemStatus status) override;
        bool selected = false;
    };

    // The columns of a contents row that an item shows, with its rowid.
    struct Row {
        String id, pageUrl, imageUrl, title, text, groupDirectory, extra;
        int typeId = 0, timestamp = 0, listHeight = 0, viewcnt = 0;
        bool typeRead = false, listHeightRead = false;
        long long rowId = 0;
        // From an enumerator on "SELECT *, rowid FROM contents ...".
        void Read(const Qel::Io::DbEnumerator& row);
    };

    // The item shows `row`, which it shares with the page it was read in.
    PelagoContent(int index, std::shared_ptr<const Row> row, PelagoContentFormat* format);
    result Construct();
    result DrawElement(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                       Qel::Ui::Controls::CustomListItemStatus status) override;
    // True while the item still waits for its thumbnail.
    bool IsAsynch() const;
    // The extra text, or null when it is empty.
    const String* GetExinfo() const { return extra.IsEmpty() ? nullptr : &extra; }
    bool HasRemoteImage() const { return type == 5 || !imageUrl.IsEmpty(); }
    // "hrefpage" without "http://" or "https://"; empty for other schemes.
    static String ShownUrl(const String& pageUrl);
    String GetShownUrl() const { return ShownUrl(pageUrl); }
    // The part (x, y, width, height) of a bw x bh picture that a box of
    // inner size W x H shows; `big` is the large layout's box.
    static Qel::Graphics::Rectangle ThumbnailSource(int bw, int bh, int W, int H, bool big);
    // Text in the size-36 font and the canvas colour over rect.height lines
    // of rect.width, broken at blanks (a word too wide by characters); the
    // last line ends with "..." when text remains.
    void DrawText(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect, const String& text) const;
    // The lines DrawText draws in that font.
    static std::vector<String> LayoutLines(const Qel::Graphics::Font& font, const String& text, int width, int lines);
    // The failure picture of a thumbnail box (a small one, or the large panel).
    void DrawDWFailed(const Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& box) const;

    SelectElement selection;
private:
    using Canvas = Qel::Graphics::Canvas;
    // The thumbnail, loading animation or failure picture in a box.
    void DrawThumbnailBox(const Canvas& canvas, const Qel::Graphics::Rectangle& box, bool big);
    String TimeText() const;
    Qel::Graphics::Color TypeColour() const;
    const Qel::Graphics::Bitmap* TypePicture() const;
    // Pressed background, separator, type picture, time and title of the
    // large text layouts; leaves the body colour on the canvas.
    void DrawLargeFrame(const Canvas& canvas, int h, bool pressed, int pictureY, const wchar_t* pressedPicture,
                        int titleY, int leftBar) const;
    void DrawThumbTextItem(const Canvas& canvas, int h, bool pressed) const;
    void DrawTextItem(const Canvas& canvas, int h, bool pressed) const;
    void DrawNumberItem(const Canvas& canvas, int h, bool pressed) const;
    void DrawThumbnailItem(const Canvas& canvas, int h, bool pressed);
    // The compact URL, text and number rows.
    void DrawCompact(const Canvas& canvas, int h, bool pressed, int timeY, int reserve, int titleWidth,
                     int secondWidth, bool urlItem) const;
    void DrawThumbnailElement(const Canvas& canvas, int h, bool pressed);

public:
    bool failed = false;
    int index;
    int type;

private:
    std::shared_ptr<const Row> row_;

public:
    // The row's texts.
    const String& id;
    int timestamp = 0;
    int viewcnt = 0;
    const String &pageUrl, &imageUrl, &title, &text, &groupDirectory, &extra;
    PelagoContentFormat* format;
};
