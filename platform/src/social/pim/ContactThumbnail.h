#pragma once
// Internal: what a contact stores as its thumbnail. Only a picture that
// decodes, within the decoder's limits, is taken; one larger than
// kThumbnailSide on a side (or heavier than kThumbnailKeptBytes) is stored
// as a reduced copy - JPEG, or PNG when it has transparency - so a stored
// thumbnail, and the bitmap GetThumbnailN makes of it, stay small.

#include <string>

#include "Qel/Base/Result.h"

namespace Qel { namespace Social {

constexpr int kThumbnailSide = 256;
constexpr std::size_t kThumbnailKeptBytes = 256 * 1024;

// Replaces bytes by what to store. E_INVALID_ARG for bytes that are no
// picture; the decoder's result (E_INVALID_FORMAT for a damaged picture,
// E_OUT_OF_MEMORY for one too large to decode) for a picture that does not
// decode; bytes are then left as they were.
result MakeThumbnail(std::string& bytes);

}}  // namespace Qel::Social
