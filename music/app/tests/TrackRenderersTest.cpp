/*
 * Checks the arithmetic behind the progress bar in a track row and the choice of the basket
 * picture, without launching the application or drawing. BarWidths turns buffering and playing
 * time into two widths, and FullBar and PartialBar turn a width into the rectangles of the left
 * end, middle and right end. The basket renderers choose a picture key from the row's drawing
 * state and their own enabled flag.
 */
#include <gtest/gtest.h>

#include "Form/MyMusic/TrackRenderers.h"

using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

TEST(TrackRenderersTest, BarWidthsFollowBufferingAndProgress) {
    // A width of -1 means that part is not drawn. The buffer width is W * buffering / 100, so 354
    // at 1 percent gives 3.54, cut to 3. The progress width is W * position / duration, so 284 * 1
    // / 3 gives 94, and it appears only once buffering has reached 100 and both position and
    // duration are above 0.
    struct Case {
        int W, buffering, position, duration, bufferWidth, progressWidth;
    } cases[] = {
        {254, 0, 5000, 10000, -1, -1},     // nothing fetched: the empty background only
        {254, 50, 5000, 10000, 127, -1},   // still fetching: no progress
        {254, 100, 0, 10000, 254, -1},     // fetched, not started
        {254, 100, 5000, 0, 254, -1},      // no duration
        {254, 100, 5000, 10000, 254, 127},
        {284, 100, 1, 3, 284, 94},         // truncated toward zero
        {354, 1, 0, 0, 3, -1},
    };
    for (const Case& c : cases) {
        // No case expects 0, so an output that BarWidths leaves unset fails.
        int buffer = 0, progress = 0;
        TrackRenderer::BarWidths(c.W, c.buffering, c.position, c.duration, buffer, progress);
        EXPECT_EQ(buffer, c.bufferWidth) << c.buffering << " " << c.position;
        EXPECT_EQ(progress, c.progressWidth) << c.buffering << " " << c.position;
    }
}

// The bar starts at x = 114. For the full width of 254 the middle is 254 - 4 - 6 = 244 wide, and
// the right end starts at 114 + 254 - 6 = 362.
TEST(TrackRenderersTest, BarPiecesSpanTheBarOrSqueezeTheEnds) {
    // pieces: left 4 wide, right 6 wide, 8 high
    EXPECT_EQ(TrackRenderer::FullBar(254, 85, 4, 8, 6, 8, 8),
              (std::vector<BarPiece>{{0, Rectangle(114, 85, 4, 8)}, {1, Rectangle(118, 85, 244, 8)},
                                     {2, Rectangle(362, 85, 6, 8)}}));
    // The second argument is the filled width: 100 leaves 100 - 4 - 6 = 90 for the middle, and the
    // right end starts at 114 + 100 - 6 = 208.
    EXPECT_EQ(TrackRenderer::PartialBar(254, 100, 85, 4, 8, 6, 8, 8),
              (std::vector<BarPiece>{{0, Rectangle(114, 85, 4, 8)}, {1, Rectangle(118, 85, 90, 8)},
                                     {2, Rectangle(208, 85, 6, 8)}}));
    // not wider than the two ends: each end squeezed to half
    EXPECT_EQ(TrackRenderer::PartialBar(254, 10, 85, 4, 8, 6, 8, 8),
              (std::vector<BarPiece>{{0, Rectangle(114, 85, 5, 8)}, {2, Rectangle(119, 85, 5, 8)}}));
    // Half of 3 is cut to 1, so the two ends cover 2 of the 3 pixels; there is no middle piece.
    EXPECT_EQ(TrackRenderer::PartialBar(254, 3, 85, 4, 8, 6, 8, 8),
              (std::vector<BarPiece>{{0, Rectangle(114, 85, 1, 8)}, {2, Rectangle(115, 85, 1, 8)}}));
    EXPECT_TRUE(TrackRenderer::PartialBar(254, 255, 85, 4, 8, 6, 8, 8).empty());   // beyond the bar
}

TEST(TrackRenderersTest, BasketPicturesByStateAndFamily) {
    AllTracksBasketRenderer all;
    MyAlbumBasketRenderer album;
    RecentlyPlayedBasketRenderer recent;
    // Held as a std::u16string, so comparisons with it go by text and not by pointer.
    const std::u16string normal = u"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML";
    EXPECT_EQ(all.PictureKey(LIST_ITEM_DRAWING_STATUS_NORMAL), normal);
    EXPECT_EQ(std::u16string(all.PictureKey(LIST_ITEM_DRAWING_STATUS_PRESSED)),
              u"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED");
    EXPECT_EQ(std::u16string(all.PictureKey(LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED)), u"");
    EXPECT_EQ(std::u16string(recent.PictureKey(LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED)), u"");
    // The families differ here: a highlighted row of a play list keeps the normal picture, while
    // the other two give an empty key.
    EXPECT_EQ(album.PictureKey(LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED), normal);
    album.SetEnable(false);   // in the basket already: disabled in every state
    for (auto s : {LIST_ITEM_DRAWING_STATUS_NORMAL, LIST_ITEM_DRAWING_STATUS_PRESSED,
                   LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED})
        EXPECT_EQ(std::u16string(album.PictureKey(s)), u"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED");
    // These are the bar widths used as W in the first test, so a change here calls for new cases
    // there.
    EXPECT_EQ(AllTracksRenderer().GetBarWidth(), 254);
    EXPECT_EQ(MyAlbumTracksRenderer().GetBarWidth(), 284);
    EXPECT_EQ(DownloadedTracksRenderer().GetBarWidth(), 354);
}
