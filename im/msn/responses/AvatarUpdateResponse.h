#pragma once
// Avatars: a change notice (4048) queues on the picture thread the fetch of
// a picture that is not stored yet (or removes a removed one), and the
// picture data (4050) is stored for the contact or the own account together
// with its stamp, with the other pictures of its round (PictureRound): a
// picture whose fetch failed keeps its old stamp and is fetched again at
// the next notice (the next sign-in's lists).

#include <memory>

#include "Qel/Base/ByteBuffer.h"
#include "responses/BaseResponse.h"

class AvatarUpdateResponse : public BaseResponse {
public:
    using BaseResponse::BaseResponse;
    result Respond() override;
    // Keeps a copy of the whole buffer (0 to its limit).
    void CopyByteBuffer(Qel::Base::ByteBuffer* buffer);

private:
    result ProcessAvatarUpdateNotification();
    result ProcessAvatarResponse();
    // The owner of a picture: the user name for the own one.
    Qel::Base::String Owner(bool own, const Qel::Base::String& contactId);

    std::unique_ptr<Qel::Base::ByteBuffer> binary_;
};
