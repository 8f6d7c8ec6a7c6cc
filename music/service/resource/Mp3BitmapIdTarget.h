#pragma once
// What the image requests need of the music player: storing the network
// image id of a downloaded track picture in the player's entries (image
// types 10 to 12 for small, middle and large). The player registers itself
// as ms_pTarget while it exists.

#include "Qel/Base/String.h"
#include "request/RequestData.h"

class Mp3BitmapIdTarget {
public:
    static Mp3BitmapIdTarget* ms_pTarget;
    virtual ~Mp3BitmapIdTarget() = default;
    // Stores the id in every entry whose track id equals trackId; true.
    virtual bool SetMp3BitmapID(ImageType type, const Qel::Base::String& trackId,
                                const Qel::Base::String& imageId) = 0;
};
