// A post to publish: bounded texts and one attachment.

#include "Qel/Social/Services/SnsPostInfo.h"

namespace Qel { namespace Social { namespace Services {

namespace {

bool Fits(const Base::String& text) {
    return text.GetLength() <= MAX_SNS_POST_TEXT_LENGTH;
}

}  // namespace

result SnsPostInfo::SetTarget(const Base::String& targetId) {
    if (!Fits(targetId)) return E_INVALID_ARG;
    target_ = targetId;
    return E_SUCCESS;
}

result SnsPostInfo::SetMessage(const Base::String& message) {
    if (!Fits(message)) return E_INVALID_ARG;
    message_ = message;
    return E_SUCCESS;
}

result SnsPostInfo::SetTitle(const Base::String& text, const Base::String& url) {
    if (!Fits(text) || !Fits(url)) return E_INVALID_ARG;
    titleText_ = text;
    titleUrl_ = url;
    return E_SUCCESS;
}

result SnsPostInfo::SetLink(const Base::String& text, const Base::String& url) {
    if (!Fits(text) || !Fits(url)) return E_INVALID_ARG;
    linkText_ = text;
    linkUrl_ = url;
    return E_SUCCESS;
}

result SnsPostInfo::SetSummary(const Base::String& summary) {
    if (!Fits(summary)) return E_INVALID_ARG;
    summary_ = summary;
    return E_SUCCESS;
}

result SnsPostInfo::AttachImage(const Base::String& source, const Base::String& href) {
    return AttachFlash(source, href, 0, 0, 0, 0) == E_SUCCESS ? (attachment_ = ATTACHMENT_IMAGE, E_SUCCESS)
                                                              : E_INVALID_ARG;
}

result SnsPostInfo::AttachFlash(const Base::String& source, const Base::String& href, int width, int height,
                                int expandedWidth, int expandedHeight) {
    if (!Fits(source) || !Fits(href) || width < 0 || height < 0 || expandedWidth < 0 || expandedHeight < 0)
        return E_INVALID_ARG;
    attachment_ = ATTACHMENT_FLASH;
    attachmentSource_ = source;
    attachmentHref_ = href;
    size_[0] = width;
    size_[1] = height;
    size_[2] = expandedWidth;
    size_[3] = expandedHeight;
    return E_SUCCESS;
}

bool SnsPostInfo::IsEmpty() const {
    return message_.IsEmpty() && titleText_.IsEmpty() && titleUrl_.IsEmpty() && linkUrl_.IsEmpty() &&
           summary_.IsEmpty() && attachment_ == ATTACHMENT_NONE;
}

}}}  // namespace Qel::Social::Services
