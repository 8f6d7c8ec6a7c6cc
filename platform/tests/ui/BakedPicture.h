#pragma once
// A picture with a text baked into it: "Baked" at (10, 20) of a 200 x 80
// picture of the background, in the font size given.

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Font.h"

namespace UiTest {

inline std::unique_ptr<Qel::Graphics::Bitmap> BakedPicture(const Qel::Graphics::Color& background,
                                                           const Qel::Graphics::Color& text, int size = 30) {
    Qel::Graphics::Canvas canvas;
    canvas.Construct(Qel::Graphics::Rectangle(0, 0, 200, 80));
    canvas.SetBackgroundColor(background);
    canvas.Clear();
    Qel::Graphics::Font font;
    font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, size);
    canvas.SetFont(font);
    canvas.SetForegroundColor(text);
    canvas.DrawText(Qel::Graphics::Point(10, 20), Qel::Base::String("Baked"));
    auto bitmap = std::make_unique<Qel::Graphics::Bitmap>();
    bitmap->Construct(canvas, Qel::Graphics::Rectangle(0, 0, 200, 80));
    return bitmap;
}

}  // namespace UiTest
