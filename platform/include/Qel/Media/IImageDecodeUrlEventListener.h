#pragma once
// Receives the outcome of Image::DecodeUrl on the thread that asked for it.
// The bitmap (null on failure) belongs to the listener, which deletes it.

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "Qel/Base/Types.h"
#include "Qel/Graphics/Bitmap.h"

namespace Qel { namespace Media {

class IImageDecodeUrlEventListener {
public:
    virtual ~IImageDecodeUrlEventListener() = default;
    // r: E_SUCCESS, or the failure (E_TIMEOUT, E_CONNECTION_FAILED, E_INVALID_FORMAT,
    // E_USER_CANCELED ...); errorCode and errorMessage describe it ("" on success).
    virtual void OnImageDecodeUrlReceived(Base::RequestId reqId, Graphics::Bitmap* pBitmap, result r,
                                          const Base::String errorCode, const Base::String errorMessage) = 0;
};

}}  // namespace Qel::Media
