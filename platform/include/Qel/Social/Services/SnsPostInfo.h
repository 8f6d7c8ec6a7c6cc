#pragma once
// A post to publish on a social network (SnsGateway::PublishPost): a
// message, an optional title and link (each a text with the URL it points
// to), a summary, an attached picture or flash item, and a target (empty:
// the user's own wall). Texts are capped at MAX_SNS_POST_TEXT_LENGTH
// characters by the setters (E_INVALID_ARG beyond). A plain value.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Social { namespace Services {

constexpr int MAX_SNS_POST_TEXT_LENGTH = 5000;

class SnsPostInfo : public Base::Object {
public:
    enum AttachmentType { ATTACHMENT_NONE = 0, ATTACHMENT_IMAGE = 1, ATTACHMENT_FLASH = 2 };

    SnsPostInfo() = default;
    SnsPostInfo(const SnsPostInfo& other) = default;
    SnsPostInfo& operator=(const SnsPostInfo& other) = default;

    result SetTarget(const Base::String& targetId);
    result SetMessage(const Base::String& message);
    result SetTitle(const Base::String& text, const Base::String& url);
    result SetLink(const Base::String& text, const Base::String& url);
    result SetSummary(const Base::String& summary);
    // One attachment at a time; a new one replaces the last.
    result AttachImage(const Base::String& source, const Base::String& href);
    result AttachFlash(const Base::String& source, const Base::String& href, int width, int height,
                       int expandedWidth, int expandedHeight);

    const Base::String& GetTarget() const { return target_; }
    const Base::String& GetMessage() const { return message_; }
    const Base::String& GetTitleText() const { return titleText_; }
    const Base::String& GetTitleUrl() const { return titleUrl_; }
    const Base::String& GetLinkText() const { return linkText_; }
    const Base::String& GetLinkUrl() const { return linkUrl_; }
    const Base::String& GetSummary() const { return summary_; }
    AttachmentType GetAttachmentType() const { return attachment_; }
    const Base::String& GetAttachmentSource() const { return attachmentSource_; }
    const Base::String& GetAttachmentHref() const { return attachmentHref_; }
    // Width, height, expanded width, expanded height of a flash item.
    const int* GetAttachmentSize() const { return size_; }

    // Nothing to post: no message, title, link, summary or attachment.
    bool IsEmpty() const;

private:
    Base::String target_;
    Base::String message_;
    Base::String titleText_;
    Base::String titleUrl_;
    Base::String linkText_;
    Base::String linkUrl_;
    Base::String summary_;
    AttachmentType attachment_ = ATTACHMENT_NONE;
    Base::String attachmentSource_;
    Base::String attachmentHref_;
    int size_[4] = {0, 0, 0, 0};
};

}}}  // namespace Qel::Social::Services
