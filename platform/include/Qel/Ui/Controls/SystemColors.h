#pragma once
// Colours of the toolkit's own look that applications reuse for their rows
// and forms.

#include "Qel/Graphics/Color.h"

namespace Qel { namespace Ui { namespace Controls {

inline constinit const Graphics::Color SYSTEM_COLOR_LIST_ITEM_TEXT{0x20, 0x20, 0x20, 0xFF};
inline constinit const Graphics::Color SYSTEM_COLOR_LIST_ITEM_PRESSED_TEXT{0xFF, 0xFF, 0xFF, 0xFF};
inline constinit const Graphics::Color SYSTEM_COLOR_FORM_BACKGROUND{0xF4, 0xF4, 0xF4, 0xFF};

}}}  // namespace Qel::Ui::Controls
