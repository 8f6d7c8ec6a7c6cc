// The music application's screens and messages (SonaraScreens.h) opened on
// the running application against the demo catalogue and judged by the
// readable-text report (the form tour). The application stays upright when
// the device turns: each screen is judged once as opened and once with the
// device turned to landscape. music/README.md lists each form type and the
// stop or test that opens it.

#include <gtest/gtest.h>

#include "SonaraScreens.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/FormTour.h"

using qeltest::Opens;
using qeltest::Turns;

class SonaraTour : public qeltest::FormTour<SonaraTour, SonaraScreens> {};

namespace {

const std::vector<SonaraTour::Stop>& Stops() {
    static const std::vector<SonaraTour::Stop> stops = [] {
        std::vector<SonaraTour::Stop> out;
        for (const Screen& f : Screens()) {
            out.push_back({f.name, f.open, Turns::PORTRAIT_ONLY, f.shows});
            Open open = f.open;
            out.push_back({f.name + ", device turned",
                           [open](SonaraTour& t) {
                               open(t);
                               ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
                               t.Settle();
                           },
                           Turns::PORTRAIT_ONLY, f.shows});
        }
        for (bool turned : {false, true})
            out.push_back({std::string("the network-error box") + (turned ? ", device turned" : ""),
                           [turned](SonaraTour& t) { t.NetworkErrorBox(turned); }, Turns::PORTRAIT_ONLY, "",
                           Opens::MESSAGE_BOX});
        for (const Message& m : Messages())
            for (bool turned : {false, true})
                out.push_back({m.name + (turned ? ", device turned" : ""),
                               [m, turned](SonaraTour& t) { ShowMessage(t, m, turned); }, Turns::PORTRAIT_ONLY,
                               Popup(m) && m.type != E_POPUP_TYPE_LOADING ? "IDC_POPUP_BUTTON_0" : "",
                               Popup(m) ? Opens::SCREEN : Opens::MESSAGE_BOX});
        return out;
    }();
    return stops;
}

}  // namespace

TEST_P(SonaraTour, IsReadable) {
    UseDemoCatalogue();
    Launch({}, [&](Sonara&, FormManager& fm) {
        forms = &fm;
        ASSERT_TRUE(WaitFeatured());
        Visit();
    });
    Qel::Content::MetadataFixtures::Clear();
}

QELTEST_FORM_TOUR(SonaraTour, Stops());
