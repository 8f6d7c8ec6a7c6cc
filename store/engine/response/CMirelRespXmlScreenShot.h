#pragma once
// The screenshots of a product: the address of the first one and their count.
// The decoder creates no object for screenShot replies; the class exists for
// callers that build one themselves.

#include "response/CMirelRespXmlBase.h"

class CMirelRespXmlScreenShot : public CMirelRespXmlBase {
public:
    CMirelRespXmlScreenShot() = default;
    CMirelRespXmlScreenShot(const CMirelRespXmlScreenShot& other) = default;
    ~CMirelRespXmlScreenShot() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetScreenShotImgUrl(const MIString& v) { screenShotImgUrl_ = v; }
    void SetImgCount(int v) { imgCount_ = v; }

    MIString GetScreenShotImgUrl() const { return screenShotImgUrl_; }
    int GetImgCount() const { return imgCount_; }

private:
    MIString screenShotImgUrl_;
    int imgCount_ = 0;
};
