#include "store/ContactIcon.h"

ContactIconImpl::ContactIconImpl() : image_(new IMByteBuffer()) {}

ContactIconImpl::~ContactIconImpl() { delete image_; }

void ContactIconImpl::SetImageByteBuffer(IMByteBuffer* buffer)
{
    if (buffer == nullptr || buffer == image_) return;
    auto* copy = new IMByteBuffer();
    int length = buffer->GetLimit();
    if (IsFailed(copy->Construct(length > 0 ? length : 1))) {
        delete copy;
        return;
    }
    if (length > 0) copy->SetArray(buffer->GetPointer(), 0, length);
    copy->Flip();
    delete image_;
    image_ = copy;
}
