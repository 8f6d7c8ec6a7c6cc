// AppResource::GetBitmapN: pictures of the package's resource folder ("/Res").
// A picture made for the high-density screen ("screen-density-xhigh/<name>")
// is preferred to the plain one ("<name>"). Nine-patch pictures ("*.9.png")
// keep their marker frame; Canvas::DrawNinePatchedBitmap reads it.

#include "Qel/App/AppResource.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Media/Image.h"

namespace Qel { namespace App {

namespace {

const char* const kDensityFolder = "screen-density-xhigh/";

Base::String ResourcePath(const char* folder, const Base::String& name) {
    Base::String path("/Res/");
    path.Append(folder);
    // Names come with or without a leading "/" ("/common/x.png", "x.png").
    if (name.StartsWith(Base::String("/"))) {
        Base::String rest;
        name.SubString(1, rest);
        path.Append(rest);
    } else {
        path.Append(name);
    }
    return path;
}

}  // namespace

Graphics::Bitmap* AppResource::GetBitmapN(const Base::String& imageFileName) {
    if (imageFileName.IsEmpty()) {
        SetLastResult(E_INVALID_ARG);
        return nullptr;
    }
    Media::Image image;
    image.Construct();
    result firstFailure = E_SUCCESS;
    for (const char* folder : {kDensityFolder, ""}) {
        Graphics::Bitmap* bitmap = image.DecodeN(ResourcePath(folder, imageFileName), Graphics::BITMAP_PIXEL_FORMAT_ARGB8888);
        if (bitmap != nullptr) return bitmap;
        result r = GetLastResult();
        // A refused name (one that would leave the folder) is not tried again.
        if (r == E_ILLEGAL_ACCESS || r == E_INVALID_STATE) {
            SetLastResult(r);
            return nullptr;
        }
        // A picture that is there but broken is the more telling failure.
        if (firstFailure == E_SUCCESS || firstFailure == E_FILE_NOT_FOUND) firstFailure = r;
    }
    SetLastResult(firstFailure);
    return nullptr;
}

}}  // namespace Qel::App
