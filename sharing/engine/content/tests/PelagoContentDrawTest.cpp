// List items drawn into a real canvas: pressed backgrounds and side bars,
// separators, the failure panel of an image without address, the loading
// box of a map still waiting, both layouts; the line breaking of DrawText;
// the per-type tables the drawing reads.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"
#include "content/PelagoContent.h"
#include "content/PelagoContentManager.h"

using Qel::Base::String;
using Qel::Graphics::Canvas;
using Qel::Graphics::Rectangle;
using Qel::Ui::Controls::CUSTOM_LIST_ITEM_STATUS_NORMAL;
using Qel::Ui::Controls::CUSTOM_LIST_ITEM_STATUS_SELECTED;

namespace {

// 0xRRGGBB of an opaque canvas pixel.
unsigned Rgb(const Canvas& canvas, int x, int y) { return canvas.GetRawPixel(x, y) & 0xFFFFFFu; }

}  // namespace

class PelagoContentDrawTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        WriteFile("Res/strings.ini", "IDS_DLNA_POP_FAILED_TO_DOWNLOAD=Failed\n");
        qeltest::RunShell(
            "mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
            "' \"CREATE TABLE contents ( cntid VARCHAR(40) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, timestamp "
            "INTEGER NOT NULL, hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, listheight INTEGER, filepath "
            "TEXT, viewcnt INTEGER NOT NULL, sender VARCHAR(256) NOT NULL, exinfo TEXT ); INSERT INTO contents VALUES "
            "('u1',1,50,'https://a.example/x','','A page','',143,'/Home/C/000000',0,'s',NULL),"
            "('i1',2,40,'http://c.example/p','','No picture','',325,'/Home/C/000000',0,'s',NULL),"
            "('m1',5,30,'http://d','','A place','{1,2}x',325,'/Home/C/000000',0,'s','more'),"
            "('t1',3,20,'','','A note','some words to wrap over the lines',179,'/Home/C/000000',1,'s',NULL);\"");
    }
    // Draws row `index` of all contents into a white canvas of its height.
    static std::unique_ptr<Canvas> Draw(PelagoContentManager& m, int index, bool large, bool pressed,
                                        std::unique_ptr<PelagoContent>* keep = nullptr)
    {
        std::unique_ptr<PelagoContent> item(m.FetchContentItem(index, large, false));
        EXPECT_NE(item, nullptr);
        if (!item) return nullptr;
        auto canvas = std::make_unique<Canvas>();
        EXPECT_EQ(canvas->Construct(Rectangle(0, 0, 480, item->format->height)), E_SUCCESS);
        canvas->FillRectangle(Qel::Graphics::Color(255, 255, 255), Rectangle(0, 0, 480, item->format->height));
        item->DrawElement(*canvas, Rectangle(0, 0, 480, item->format->height),
                          pressed ? CUSTOM_LIST_ITEM_STATUS_SELECTED : CUSTOM_LIST_ITEM_STATUS_NORMAL);
        if (keep) *keep = std::move(item);
        return canvas;
    }
};

TEST_F(PelagoContentDrawTest, LayoutsAndStates)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain&) {
        PelagoContentManager& m = *PelagoContentManager::GetInstance();
        // A pressed URL row: blue behind, white bars at both sides; a normal one: white with its separator.
        auto pressed = Draw(m, 0, true, true);
        EXPECT_EQ(Rgb(*pressed, 200, 132), 0x6C99FFu);
        EXPECT_EQ(Rgb(*pressed, 5, 60), 0xFFFFFFu);
        EXPECT_EQ(Rgb(*pressed, 472, 60), 0xFFFFFFu);
        auto normal = Draw(m, 0, true, false);
        EXPECT_EQ(Rgb(*normal, 200, 132), 0xFFFFFFu);
        EXPECT_EQ(Rgb(*normal, 100, 142), 0xD6D6D6u);
        EXPECT_EQ(Rgb(*normal, 470, 142), 0xFFFFFFu);   // the large separator is 456 long
        // An image without address: the (light) failure panel, and the item remembers it failed.
        std::unique_ptr<PelagoContent> image;
        auto failed = Draw(m, 1, true, false, &image);
        EXPECT_EQ(Rgb(*failed, 40, 40), 0xF4F4F4u);
        EXPECT_TRUE(image->failed);
        // A map waits for its thumbnail: the loading box, big and small.
        auto loading = Draw(m, 2, true, false);
        EXPECT_EQ(Rgb(*loading, 40, 40), 0xEAEAEAu);
        auto small = Draw(m, 2, false, false);
        EXPECT_EQ(Rgb(*small, 20, 20), 0xEAEAEAu);
        EXPECT_EQ(Rgb(*small, 100, 99), 0xD6D6D6u);
        EXPECT_EQ(Rgb(*small, 467, 99), 0xFFFFFFu);   // the compact separator is 454 long
        // A read text row, pressed.
        auto text = Draw(m, 3, true, true);
        EXPECT_EQ(Rgb(*text, 10, 60), 0xFFFFFFu);
        EXPECT_EQ(Rgb(*text, 12, 170), 0x6C99FFu);
    }), E_SUCCESS);
}

TEST_F(PelagoContentDrawTest, LinesBreakAtBlanksThenByCharacters)
{
    Qel::Graphics::Font font;
    ASSERT_EQ(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 36), E_SUCCESS);
    auto lines = [&](const char* text, int width, int count) {
        std::vector<std::string> out;
        for (const String& line : PelagoContent::LayoutLines(font, String::FromUtf8(text), width, count))
            out.push_back(line.ToUtf8());
        return out;
    };
    Qel::Graphics::Dimension one;
    ASSERT_EQ(font.GetTextExtent(String(L"aaaa bbbb"), 9, one), E_SUCCESS);
    int width = one.width + 11;   // "aaaa bbbb" fits, "aaaa bbbb cccc" does not
    EXPECT_EQ(lines("aaaa bbbb", width, 2), (std::vector<std::string>{"aaaa bbbb"}));
    EXPECT_EQ(lines("aaaa bbbb cccc", width, 2), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
    EXPECT_EQ(lines("aaaa bbbb cccc dddd eeee ffff", width, 2), (std::vector<std::string>{"aaaa bbbb", "cccc dddd..."}));
    // One word wider than the line breaks by characters.
    std::vector<std::string> word = lines("aaaaaaaaaaaaaaaaaaaaaaaa", width, 3);
    ASSERT_EQ(word.size(), 3u);
    EXPECT_EQ(word[0].size(), word[1].size());
    EXPECT_LT(word[0].size(), 24u);
    EXPECT_TRUE(lines("", width, 2).empty());
}

TEST_F(PelagoContentDrawTest, TypeTables)
{
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain&) {
        PelagoContentManager& m = *PelagoContentManager::GetInstance();
        const unsigned colours[] = {0x000000, 0x00B1EB, 0xEB3200, 0x00B4BB, 0x7FAE1A, 0xFF9000, 0x7E6B5A};
        for (int i = 0; i < PelagoContentManager::kTypeCount; ++i) {
            EXPECT_EQ(m.categoryColours[i].GetRGB32() & 0xFFFFFFu, colours[i]) << i;
            EXPECT_EQ(m.categoryColours[i].GetAlpha(), 255) << i;
        }
        EXPECT_EQ(m.categoryIcons[0], nullptr);   // "all" has no icon
    }), E_SUCCESS);
}
