#pragma once
// The full-screen map of a location item: a page written to
// "/Home/C/<id>.html" that centres the map service's interactive map on
// the place, shown without header and footer; its back button, and the
// device's back key, return to the location viewer.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Listeners.h"

class WebBrowserPanelFull;

class FormContentViewLocationFull : public Qel::Ui::Controls::Form,
                                    public Qel::Ui::IActionEventListener,
                                    public Qel::Ui::Controls::IFormBackEventListener {
public:
    FormContentViewLocationFull(const Qel::Base::String* contentId, bool unused);
    ~FormContentViewLocationFull() override = default;

    result ReadLocationAndAddress();
    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnActionPerformed(const Qel::Ui::Control&, int) override {}
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    // "{lat,lon}address": false (and 0, 0, "") for any other text.
    static bool ParseLocation(const Qel::Base::String& text, double& latitude, double& longitude,
                              Qel::Base::String& address);
    // The page centring the map of the script library on the place.
    static Qel::Base::String BuildPage(double latitude, double longitude, const Qel::Base::String& scriptUrl);

    const Qel::Base::String& GetPagePath() const { return pagePath_; }
    WebBrowserPanelFull* GetPanel() const { return panel_; }
    result GetInitResult() const { return initResult_; }

private:
    Qel::Base::String contentId_;
    double latitude_ = 0;
    double longitude_ = 0;
    Qel::Base::String address_;
    Qel::Base::String pagePath_;
    WebBrowserPanelFull* panel_ = nullptr;
    result initResult_ = E_SUCCESS;
};
