#pragma once
// A decoded video frame (Player::CaptureVideo), on the player's loop. The
// buffer belongs to the player and is valid during the call only; with a
// failure it is null and size still tells the clip's frame size.

#include "Qel/Base/Result.h"
#include "Qel/Base/Runtime/IEventListener.h"
#include "Qel/Base/Types.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Media {

class Player;

class IPlayerVideoEventListener : public Base::Runtime::IEventListener {
public:
    ~IPlayerVideoEventListener() override = default;
    virtual void OnVideoFrameDecoded(Player& src, Graphics::BitmapPixelFormat bitmapPixelFormat,
                                     const Graphics::Dimension& dim, const byte* pBuffer, int sizeOfBuffer,
                                     result r) = 0;
};

}}  // namespace Qel::Media
