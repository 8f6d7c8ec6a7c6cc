#pragma once
// Loaders of pictures from files and resources, and nine-patch drawing.
// Every result is a new bitmap owned by the caller, or null.

#include "Qel/Base/String.h"
#include "Qel/Graphics/Dimension.h"

namespace Qel { namespace Graphics { class Bitmap; } }

class QMRImageConverter {
public:
    virtual ~QMRImageConverter() = default;

    // Only the lower- and upper-case spellings of the known extensions load:
    // jpg, jpeg, bmp and gif as 16-bit RGB565, png and wbmp as ARGB8888.
    static Qel::Graphics::Bitmap* GetBitmapHomeN(const Qel::Base::String& path);
    static Qel::Graphics::Bitmap* GetBitmapHomeScareN(const Qel::Base::String& path,
                                                      const Qel::Graphics::Dimension& size);
    // Decoded at the file's own size and never scaled to the screen;
    // ARGB8888 for a ".png" path, RGB565 otherwise.
    static Qel::Graphics::Bitmap* GetNonScaleBitmapHomeN(const Qel::Base::String& path);
    static Qel::Graphics::Bitmap* GetNonScaleBitmapN(const Qel::Base::String& path);
    // A chat-background skin, in the format of its extension group.
    static Qel::Graphics::Bitmap* GetBitmapChangeSkinN(const Qel::Base::String& path);
    static Qel::Graphics::Bitmap* GetResourceBitmapN(const Qel::Base::String& name);
    static Qel::Graphics::Bitmap* GetResourceNinePatchedBitmapN(const Qel::Graphics::Dimension& size,
                                                                const Qel::Base::String& name);
    // The images drawn as nine-patches over the whole size, the colours of
    // a 32-bit result divided by their alpha; the images stay the caller's.
    static Qel::Graphics::Bitmap* ApplyNinePatchedBitmap(const Qel::Graphics::Dimension& size,
                                                         Qel::Graphics::Bitmap* image);
    static Qel::Graphics::Bitmap* ApplyNinePatchedBitmap(const Qel::Graphics::Dimension& size,
                                                         Qel::Graphics::Bitmap* first, Qel::Graphics::Bitmap* second);

private:
    static Qel::Graphics::Bitmap* NinePatched(const Qel::Graphics::Dimension& size, Qel::Graphics::Bitmap* first,
                                              Qel::Graphics::Bitmap* second);
    static void Unpremultiply(Qel::Graphics::Bitmap& bitmap);
};
