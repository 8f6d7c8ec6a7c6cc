#pragma once
// Fetches one catalogue picture, decodes it (types 3, 6, 9 and 12 fitted
// into 480 x 480 on black), keeps it in the resource manager's picture
// cache and writes its id into the album, track, artist or player record
// it belongs to. A picture already cached completes at once. A format the
// address does not name, or a picture that does not decode, is error 2;
// a body above the size cap is error 1.

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/ImageTypes.h"
#include "request/BaseRequest.h"

class ImageRequest : public BaseRequest {
public:
    static constexpr int kMaxImageBytes = 8 * 1024 * 1024;

    ImageRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;
    // 480 x 480 for the large types, else 0 x 0 (the picture's own size).
    void GetBitmapSize(int& width, int& height) const;
    // From the address in lower case: .jpg/.jpeg, .png, .gif, .bmp, .tiff, .wbmp.
    static Qel::Media::ImageFormat GetBitmapFormat(const Qel::Base::String& url);

protected:
    bool RequestHeaderCompleted() override { return ReportHeader(); }
    bool RequestProgress(Qel::Base::ByteBuffer*) override { return ReportProgress(); }
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    void RequestErrorOccurred() override;
    bool AnswerFromMemory() override;

private:
    void SetBitmap(Qel::Graphics::Bitmap* bitmap);
    void SetNetBitmapID();
};
