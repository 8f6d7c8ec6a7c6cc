#pragma once
// Bitmap copies for controls that keep their own pictures.

#include <memory>

#include "Qel/Graphics/Bitmap.h"

namespace Qel { namespace Ui {

// A full copy of the bitmap; null for a null or unconstructed bitmap.
std::unique_ptr<Graphics::Bitmap> CopyBitmap(const Graphics::Bitmap* bitmap);

}}  // namespace Qel::Ui
