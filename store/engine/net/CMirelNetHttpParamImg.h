#pragma once
// An image download: GETs the image URL into the image folder, under the
// URL's last path segment made safe as a file name. That file is the image
// cache: images with the same last segment share it. Owned like every
// transaction parameter (engine, dispatcher queue, connection). Main thread.

#include "net/CMirelNetHttpParamBase.h"

class CMirelNetHttpParamImg : public CMirelNetHttpParamBase {
public:
    // The image host of the production store and the staging image server
    // that replaces it when staging is on.
    static const char* const PRODUCTION_IMG_HOST;
    static const char* const STAGING_IMG_BASE_URL;

    CMirelNetHttpParamImg(TransactionId tId, const MIString& imageUrl);
    CMirelNetHttpParamImg(const CMirelNetHttpParamImg& other);
    ~CMirelNetHttpParamImg() override = default;

    CMirelNetHttpParamBase* CloneN() const override { return new CMirelNetHttpParamImg(*this); }

    // Image folder + safe last segment; E_FAILURE (path unchanged) when the
    // URL is empty or gives no usable file name.
    MIResult DecideRespPath();
    MIString GetImgUrl() const { return imgUrl_; }

    // The last path segment of `url` as a file name that stays inside its
    // folder: characters other than letters, digits, '.', '-' and '_' become
    // '_'; "", "." and ".." give an empty result.
    static MIString SafeFileName(const MIString& url);

private:
    MIString imgUrl_;
};
