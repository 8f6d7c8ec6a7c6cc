/*
 * Saves the screen to a PNG, decodes it into a bitmap and counts the pixels of an area that stand
 * out from its commonest colour. The picture is taken once, in the constructor; RowBounds asks the
 * live list instead, so its answer fits the picture while the list has not scrolled since. A
 * failed save or decode leaves no bitmap, and counting then gives 0.
 */
#include "ScreenPixels.h"

#include <map>

#include "Qel/Media/Image.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/Contrast.h"

using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;

namespace sonaratest {

ScreenPixels::ScreenPixels(const std::string& hostPath, const char16_t* phonePath) {
    if (Qel::Ui::UiDriver().SavePng(hostPath) != E_SUCCESS) return;
    Qel::Media::Image decoder;
    if (decoder.Construct() != E_SUCCESS) return;
    screen_.reset(decoder.DecodeN(Qel::Base::String(phonePath), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
}

int ScreenPixels::StandingOut(const Rectangle& area, double ratio) const {
    if (!screen_) return 0;
    std::map<unsigned, int> counts;
    auto at = [&](int x, int y) {
        Color c;
        screen_->GetPixel(x, y, c);
        return c;
    };
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) ++counts[at(x, y).GetRGB32()];
    if (counts.empty()) return 0;
    unsigned ground = counts.begin()->first;
    // On equal counts the smaller RGB value stays the ground: the map runs in key order and the
    // comparison is strict.
    for (const auto& [rgb, n] : counts)
        if (n > counts[ground]) ground = rgb;
    Color groundColour;
    groundColour.SetRGB32(ground);
    int standing = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            standing += qeltest::ContrastRatio(at(x, y), groundColour) >= ratio;
    return standing;
}

Rectangle ScreenPixels::RowBounds(Qel::Ui::Controls::GroupedListView& list, int group, int item) {
    Rectangle l = list.GetAbsoluteBounds();
    int top = -1, bottom = -1;
    for (int y = l.y; y < l.y + l.height; ++y) {
        int g = -1, i = -1;
        bool on = list.GetItemIndexFromPosition(Qel::Graphics::Point(l.width / 2, y - l.y), g, i) == E_SUCCESS &&
                  g == group && i == item;
        if (on && top < 0) top = y;
        if (on) bottom = y;
    }
    return top < 0 ? Rectangle() : Rectangle(l.x, top, l.width, bottom - top + 1);
}

}  // namespace sonaratest
