#pragma once
// Base of the settings screens: the area's header (style 25, a title) and
// footer styles (30-34: one or two items with the caller's texts, with or
// without the back button), in the area's colours, and the cutting of a
// picture into the chat backgrounds (SettingBase.SkinCrop.cpp). Every
// action goes to BaseForm's handling (tabs 100-102, back 103); the screens
// handle the rest.

#include "BaseForm.h"

class SettingBase : public BaseForm {
public:
    enum HeaderStyle { HEADER_TITLE = 25 };
    enum FooterStyle { FOOTER_ONE_BACK = 30, FOOTER_TWO_BACK = 31, FOOTER_TWO = 32, FOOTER_BACK = 33, FOOTER_TWO_SAVE = 34 };
    static constexpr int ACTION_ONE = 501, ACTION_TWO_FIRST = 502, ACTION_TWO_SECOND = 503, ACTION_PLAIN_FIRST = 504,
                         ACTION_PLAIN_SECOND = 505, ACTION_SAVE = 506, ACTION_CANCEL = 507;

    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override {
        BaseForm::OnActionPerformed(source, actionId);
    }
    // Rebuilds the header: the title for style 25, empty for any other.
    void SetHeaderStyle(int style, const Qel::Base::String& title);
    // Rebuilds the footer; the colours only when keepColours is false.
    void SetFooterStyle(int style, const Qel::Base::String& t1, const Qel::Base::String& t2, bool keepColours = false);

    // The two chat backgrounds cut from a photo of the user's.
    static constexpr const char* SKIN_FOLDER = "/Home/changeSkin/";
    static constexpr const char* SKIN_CROP_LAND = "/Home/changeSkin/MyCropLandImage.jpg";
    static constexpr const char* SKIN_CROP_PORT = "/Home/changeSkin/MyCropPortImage.jpg";
    // Cuts the picture at path (turned upright by its EXIF orientation)
    // into a landscape and a portrait image that fill the screen, for a
    // form of width x height in that orientation, and points the skin paths
    // at each crop written. Each crop replaces its file in one step, so a
    // failure keeps the crop before. The platform result, 0 on success;
    // the settings are not saved here.
    result MakeSkinCropImage(const Qel::Base::String& path, Qel::Ui::OrientationStatus orientation, int width,
                             int height);
};
