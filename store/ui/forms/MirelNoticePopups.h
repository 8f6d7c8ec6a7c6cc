#pragma once
// The operator's notices: the fixed store notice of start-up (2011) and the
// server's notices that the notification popup manager shows in turn (2012).

#include "form/MirelPopupBase.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class CheckButton; } } }
class MirelDescriptionPanel;

// Popup 2011: a fixed text, Confirm and "do not show again"; Confirm
// stores the box in the configuration and reports 7043.
class MirelNorwendAppsNotiPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_CONFIRM = 5004;
    MirelNorwendAppsNotiPopup();
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }

    int BackKeyAction() const override { return ACTION_CONFIRM; }

private:
    Qel::Ui::Controls::CheckButton* check_ = nullptr;
};

// Popup 2012: one server notice, read from 100078 (id), 100079 (type),
// 100080 (title), 100081 (text), 100082 (image URL), 100083 (button layout:
// 1 OK, 2 OK and cancel), 100084/100085 (each button's action) and
// 100086/100087 (each button's web page). A pressed button's action gives
// the return value (1: 7044, 2: 7046, 3: 7045, 4 and 5: 7047, 6: its page
// opened, then 7046 for the first button and 7000 for the second); notice
// type 1 returns 7048 and 7049. Types 3 and 4 offer "do not show again",
// stored per type in the configuration's show set. A notice without buttons
// is dismissed by the back key: closed with the default value, so that the
// next notice follows as after a plain OK.
class MirelNotificationPopup : public MirelPopupBase {
public:
    static constexpr int ACTION_FIRST = 5004;
    static constexpr int ACTION_SECOND = 5005;
    static constexpr int ACTION_DISMISS = 5006;   // the back key on a notice without buttons
    MIResult CreateDetail() override;
    MIResult CreateButton() override;
    void HandleButtonAction(int actionId) override;
    MIResult Load() override { return E_SUCCESS; }
    MIResult FillImage(CMirelRespImgBase* image) override;
    virtual MIResult SetNotificationPopupShowSet();
    virtual MIResult GetParams();
    virtual void LaunchBrowserPage(MIString url);

    // Where an image of w x h pixels is shown in a popup of content width W.
    static Qel::Graphics::Rectangle ImageBounds(int w, int h, int contentWidth);

    // Cancel of OK and cancel, the OK alone; without buttons, the dismissal.
    int BackKeyAction() const override
    {
        return layout_ == 2 ? ACTION_SECOND : layout_ == 1 ? ACTION_FIRST : ACTION_DISMISS;
    }

private:
    MIString id_;
    int type_ = 0;
    MIString noticeTitle_;
    MIString contentText_;
    MIString imageUrl_;
    int layout_ = 0;
    int firstAction_ = 0;
    int secondAction_ = 0;
    MIString firstUrl_;
    MIString secondUrl_;
    Qel::Ui::Controls::Button* imageButton_ = nullptr;
    Qel::Ui::Controls::CheckButton* check_ = nullptr;
    MirelDescriptionPanel* contentPanel_ = nullptr;
};
