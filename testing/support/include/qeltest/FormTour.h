#pragma once
// The form tour: every form and popup of a deliverable opened by a test, in
// portrait and in landscape, each judged by the readable-text report. The
// deliverable gives a table, one stop a row (a name and how to open it on
// the running application, with its fixture); the tour makes one test case
// per stop and orientation:
//
//   class MusicTour : public qeltest::FormTour<MusicTour, sonaratest::AppTest> {
//   public:
//       FormManager* forms = nullptr;   // what the openers need, set by the body
//   };
//   const std::vector<MusicTour::Stop>& MusicStops() {
//       static const std::vector<MusicTour::Stop> stops = {
//           {"the terms", [](MusicTour& t) { ASSERT_TRUE(t.WaitForm(FORM_DISCLAIMER)); }},
//           {"the card types", [](MusicTour& t) { t.forms->Show(FORM_CARD_TYPES); },
//            qeltest::Turns::PORTRAIT_ONLY, "IDC_CARD_TYPES"},
//           {"the sign-out question", [](MusicTour& t) { t.Tap("IDC_SIGN_OUT"); },
//            qeltest::Turns::BOTH, "", qeltest::Opens::MESSAGE_BOX},
//       };
//       return stops;
//   }
//   TEST_P(MusicTour, IsReadable) {
//       Launch({}, [&](Sonara&, FormManager& fm) {
//           forms = &fm;
//           Visit();                      // opens this case's stop, turns, judges
//       });
//   }
//   QELTEST_FORM_TOUR(MusicTour, MusicStops());
//
// The cases are named Forms/MusicTour.IsReadable/the_card_types_portrait and
// so on. A case opens its stop in portrait; in landscape it then turns the
// screen, the way a person meets it, so the form and every popup open over
// it are laid out again. It then fails when the screen is not in the case's
// orientation, when `shows` (a control's name or a text) is not on it, when
// the report finds no text at all, or when a text is unreadable (cut,
// covered, low contrast, small) and the deliverable's expected-findings.txt
// does not name it for the screen "<name>" (portrait) or "<name> in
// landscape"; a stop of Texts::WHOLE fails, too, when a text is partly
// scrolled out of its viewport (a short popup that makes its message
// scroll). Each failure starts with the stop's name and orientation and
// lists the report lines, and a picture of the screen is written beside the
// test's temporary files. A stop that Opens::MESSAGE_BOX brings up a modal
// box from open(): the tour judges the box while it is open (turning inside
// its wait), then answers it as the back key would, and open() returns.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "QelTest.h"

namespace Qel { namespace Ui { class UiDriver; namespace Controls { class Frame; } } }

namespace qeltest {

// The orientations a stop is judged in.
enum class Turns { BOTH, PORTRAIT_ONLY, LANDSCAPE_ONLY };
// What open() brings up: a form or popup that stays, or a modal message box.
enum class Opens { SCREEN, MESSAGE_BOX };
// What its texts must be: readable (one partly scrolled out of its viewport
// is, as a person scrolls to it), or whole as well, none needing a scroll.
enum class Texts { READABLE, WHOLE };

// What the tour knows of a stop besides how to open it.
struct TourStopInfo {
    TourStopInfo(std::string name = std::string(), Turns turns = Turns::BOTH, std::string shows = std::string(),
                 Opens opens = Opens::SCREEN, Texts texts = Texts::READABLE)
        : name(std::move(name)), turns(turns), shows(std::move(shows)), opens(opens), texts(texts) {}

    std::string name;          // names the test case, its failures and its screen in expected-findings.txt
    Turns turns = Turns::BOTH;
    std::string shows;         // a control's name or a text on the screen once open; empty: not checked
    Opens opens = Opens::SCREEN;
    Texts texts = Texts::READABLE;
};

// One case of the tour: a stop in one orientation.
struct TourCase {
    TourStopInfo stop;
    bool landscape = false;
    size_t index = 0;          // the stop's row in its table

    // The screen name the report is checked under: "<name>" or "<name> in landscape".
    std::string Screen() const;
    // "the card types, portrait": how failures name the case.
    std::string Label() const;
};

// Every stop in portrait, and in landscape, as its Turns say.
std::vector<TourCase> TourCases(const std::vector<TourStopInfo>& stops);
// The case's test name: its stop's name in letters, digits and _, then the orientation.
std::string TourCaseName(const ::testing::TestParamInfo<TourCase>& info);
void PrintTo(const TourCase& c, std::ostream* os);

// Runs open() on the main loop the calling test turns, then judges the
// case's screen on the frame (the active one when null) as described above.
void VisitTourStop(const TourCase& c, const std::function<void()>& open, Qel::Ui::Controls::Frame* frame = nullptr,
                   const std::string& deliverable = QEL_EXPECTED_FINDINGS);

// A stop of a deliverable's table: what the tour knows of it and how to open
// it on the running application, given the test (its fixture and members).
template <class Test>
struct FormTourStop : TourStopInfo {
    FormTourStop(std::string name, std::function<void(Test&)> open, Turns turns = Turns::BOTH,
                 std::string shows = std::string(), Opens opens = Opens::SCREEN, Texts texts = Texts::READABLE)
        : TourStopInfo(std::move(name), turns, std::move(shows), opens, texts), open(std::move(open)) {}
    std::function<void(Test&)> open;
};

// The fixture of a tour: Derived is the deliverable's tour class itself,
// Base the deliverable's own fixture (the one that launches its
// application); its test body launches the application and calls Visit.
template <class Derived, class Base = ::testing::Test>
class FormTour : public Base, public ::testing::WithParamInterface<TourCase> {
public:
    using Stop = FormTourStop<Derived>;

    // The table the cases come from; kept for the openers.
    static std::vector<TourCase> Cases(const std::vector<Stop>& stops) {
        Table() = stops;
        return TourCases(std::vector<TourStopInfo>(stops.begin(), stops.end()));
    }

protected:
    void Visit(Qel::Ui::Controls::Frame* frame = nullptr, const std::string& deliverable = QEL_EXPECTED_FINDINGS) {
        const TourCase& c = this->GetParam();
        const Stop& stop = Table().at(c.index);
        VisitTourStop(c, [&] { stop.open(static_cast<Derived&>(*this)); }, frame, deliverable);
    }

private:
    static std::vector<Stop>& Table() {
        static std::vector<Stop> table;
        return table;
    }
};

}  // namespace qeltest

// One case per stop of the table and orientation, in the suite "Forms".
#define QELTEST_FORM_TOUR(Tour, stops) \
    INSTANTIATE_TEST_SUITE_P(Forms, Tour, ::testing::ValuesIn(Tour::Cases(stops)), ::qeltest::TourCaseName)
