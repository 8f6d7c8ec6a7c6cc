#pragma once
// Writes the pixels of a canvas as an 8-bit RGBA PNG file (libpng).

#include <string>

#include "Qel/Base/Result.h"
#include "Qel/Graphics/Canvas.h"

namespace Qel { namespace Ui {

// E_IO when the file cannot be written.
result WriteCanvasPng(Graphics::Canvas& canvas, const std::string& hostPath);

}}  // namespace Qel::Ui
