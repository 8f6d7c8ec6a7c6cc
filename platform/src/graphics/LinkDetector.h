#pragma once
// Finds web addresses, e-mail addresses and telephone numbers in text for
// automatic link detection. Pure function; any thread.

#include <string>
#include <vector>

#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {

struct DetectedLink {
    LinkType type = LINK_TYPE_NONE;
    int start = 0;    // UTF-16 index
    int length = 0;
    std::u16string link;   // the address to open: "http://" is put in front of "www." addresses
};

// Links of the kinds in mask (LinkType bits), in text order, never
// overlapping; web addresses win over e-mail addresses over numbers.
std::vector<DetectedLink> DetectLinks(const std::u16string& text, unsigned long mask);

}}  // namespace Qel::Graphics
