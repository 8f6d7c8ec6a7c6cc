/*
 * Visits the screens and message boxes of a form tour and checks that their texts can be read, in
 * portrait and landscape. TourCases expands the stops into test parameters, and VisitTourStop
 * opens one and hands it to Judge. A plain screen is judged after its opener returns, while a
 * message box is judged from an open hook, since its opener does not return until the box is
 * answered. Judge turns the screen if needed, checks what is shown and saves a picture on failure.
 */
#include "include/qeltest/FormTour.h"

#include <cctype>

#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/UiDriver.h"
#include "include/qeltest/WindowJudging.h"

namespace qeltest {

using Qel::Ui::UiDriver;
using Qel::Ui::Controls::MessageBox;

namespace {

// A square screen counts as portrait.
bool ShownInLandscape(UiDriver& driver) {
    Qel::Graphics::Dimension screen = driver.GetFrame()->GetScreenSize();
    return screen.width > screen.height;
}

// Success when no readable text of the report is partly scrolled out of its
// viewport; else the report lines of those that are.
::testing::AssertionResult TextsWhole(const std::vector<Qel::Ui::TextFinding>& report, const std::string& screen) {
    std::string lines;
    size_t scrolled = 0;
    for (const Qel::Ui::TextFinding& f : report) {
        // Unreadable texts are left to ScreenReadable; those still in the report when this runs
        // are expected findings.
        if (!f.IsReadable() || f.IsWhole()) continue;
        ++scrolled;
        lines += "\n  " + f.ToLine();
    }
    if (scrolled == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << scrolled << " of " << report.size() << " texts of the screen \"" << screen
                                         << "\" are partly scrolled out of their viewport, where all are meant to show whole:"
                                         << lines;
}

// The case's screen as it is now, in its orientation: turned there when the
// stop turns, then judged; the screen is turned back after.
void Judge(const TourCase& c, UiDriver& driver, const std::string& deliverable) {
    const std::string label = c.Label();
    driver.Settle();
    // Stops that turn are assumed to start in portrait. A LANDSCAPE_ONLY stop is not rotated here:
    // it must already show in landscape, which the check below confirms.
    const bool turn = c.landscape && c.stop.turns == Turns::BOTH;
    if (turn) ASSERT_EQ(E_SUCCESS, driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE)) << label;
    // Turns the screen back on each way out below, so the next case starts in portrait. It is set
    // up after the rotation succeeded, so a failed turn is not undone.
    struct TurnBack {
        UiDriver& driver;
        bool turned;
        ~TurnBack() {
            if (turned) driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
        }
    } turnBack{driver, turn};
    if (ShownInLandscape(driver) != c.landscape) {
        ADD_FAILURE() << label << ": the screen shows it in " << (c.landscape ? "portrait" : "landscape")
                      << (turn ? " after the turn (a stop that is not meant to turn is Turns::PORTRAIT_ONLY)" : "");
        return;
    }
    // The expected mark may be a control's name or a text on the screen; either one is enough.
    if (!c.stop.shows.empty()) {
        const Qel::Base::String shows = Qel::Base::String::FromUtf8(c.stop.shows);
        EXPECT_TRUE(driver.FindByName(shows) || driver.FindByText(shows))
            << label << ": no control or text \"" << c.stop.shows << "\" on the screen:\n"
            << driver.DumpTree();
    }
    // An empty report must fail by itself: ScreenReadable finds nothing unreadable in it and would
    // pass a blank screen.
    const std::vector<Qel::Ui::TextFinding> report = driver.TextReport();
    ::testing::AssertionResult readable = report.empty() ? ::testing::AssertionFailure()
                                                               << "the report finds no text on the screen at all"
                                                         : ScreenReadable(driver, c.Screen(), deliverable);
    if (readable && c.stop.texts == Texts::WHOLE) readable = TextsWhole(report, c.Screen());
    if (readable) return;
    // Each run of other characters becomes one dash, so "Main form, landscape" gives
    // form-tour-Main-form-landscape.png.
    std::string name;
    for (char ch : label)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        else if (!name.empty() && name.back() != '-') name += '-';
    const std::string picture = ArtifactFolder(deliverable) + "form-tour-" + name + ".png";
    // Saved before turnBack runs, so the picture shows the orientation that failed.
    const bool saved = driver.SavePng(picture) == E_SUCCESS;
    ADD_FAILURE() << label << ": " << readable.message() << (saved ? "\n  (the screen: " + picture + ")" : "");
}

}  // namespace

std::string TourCase::Screen() const { return landscape ? stop.name + " in landscape" : stop.name; }

std::string TourCase::Label() const { return stop.name + (landscape ? ", landscape" : ", portrait"); }

std::vector<TourCase> TourCases(const std::vector<TourStopInfo>& stops) {
    std::vector<TourCase> cases;
    for (size_t i = 0; i < stops.size(); ++i) {
        // A stop that turns gives two cases with the same index, portrait first.
        if (stops[i].turns != Turns::LANDSCAPE_ONLY) cases.push_back(TourCase{stops[i], false, i});
        if (stops[i].turns != Turns::PORTRAIT_ONLY) cases.push_back(TourCase{stops[i], true, i});
    }
    return cases;
}

// GoogleTest accepts only letters, digits and underscores here, and names must be unique: "Main
// form" gives Main_form_portrait, so stops must differ in more than their punctuation.
std::string TourCaseName(const ::testing::TestParamInfo<TourCase>& info) {
    std::string name;
    for (char ch : info.param.stop.name) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    if (!name.empty() && name.back() != '_') name += '_';
    return name + (info.param.landscape ? "landscape" : "portrait");
}

// GoogleTest finds this by argument-dependent lookup and prints the label instead of the object's
// bytes.
void PrintTo(const TourCase& c, std::ostream* os) { *os << '"' << c.Label() << '"'; }

void VisitTourStop(const TourCase& c, const std::function<void()>& open, Qel::Ui::Controls::Frame* frame,
                   const std::string& deliverable) {
    UiDriver driver(frame);
    ASSERT_NE(nullptr, driver.GetFrame()) << c.Label() << ": no frame to judge";
    // The windows the stop opens are judged as its screen, too.
    WindowsJudgedAs judgedAs(c.stop.name);
    if (c.stop.opens == Opens::SCREEN) {
        open();
        // An ASSERT inside open leaves only that function, so its failure has to be looked for
        // here before judging.
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << c.Label() << ": not opened";
        Judge(c, driver, deliverable);
        return;
    }
    // The box is judged inside its wait, then answered as the back key would.
    bool judged = false;
    // The hook captures locals by reference, so it must be replaced before this function returns;
    // that happens right after open.
    MessageBox::OpenHook previous = MessageBox::SetOpenHook([&](MessageBox& box) {
        MessageBox::SetOpenHook(nullptr);   // only the first box is the stop's
        judged = true;
        Judge(c, driver, deliverable);
        // A box with a cancel button gets that answer, others the close result. Without an answer
        // the box would keep waiting and open would not return.
        bool cancels = false;
        for (int r : box.GetButtonResults()) cancels = cancels || r == Qel::Ui::Controls::MSGBOX_RESULT_CANCEL;
        box.Close(cancels ? Qel::Ui::Controls::MSGBOX_RESULT_CANCEL : Qel::Ui::Controls::MSGBOX_RESULT_CLOSE);
    });
    open();
    MessageBox::SetOpenHook(previous);
    // Without this check a stop that opened no box would pass unjudged.
    EXPECT_TRUE(judged) << c.Label() << ": no message box opened";
}

}  // namespace qeltest
