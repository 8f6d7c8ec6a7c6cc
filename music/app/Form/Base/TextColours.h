#pragma once
// Text colours the screens share, chosen to read (4.5:1 or more) on the
// white rows and the light form ground they are drawn on.

#include "Qel/Graphics/Color.h"

namespace TextColours {

// The second line of a row: an artist, a count, a size.
inline const Qel::Graphics::Color kSecondLine(0x6E, 0x6E, 0x6E, 0xFF);
// Captions, prices and the searched text: blue.
inline const Qel::Graphics::Color kCaption(0x2B, 0x6C, 0xC4, 0xFF);

}  // namespace TextColours
