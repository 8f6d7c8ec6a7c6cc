/*
 * Listens to the window judge and fails the running test when a window it opened has unreadable
 * texts that are not expected. One process-wide state holds the deliverable, the screen name and
 * the count of suspensions. JudgeWindowsFor installs the listener, and a GoogleTest listener
 * installs it again at each test start. The scoped classes change the name or suspend judging for
 * their lifetime, so they must end in reverse order of their creation.
 */
#include "include/qeltest/WindowJudging.h"

#include <gtest/gtest.h>

#include <cctype>
#include <utility>

#include "Qel/Ui/UiDriver.h"
#include "Qel/Ui/WindowJudge.h"
#include "include/qeltest/ExpectedFindings.h"
#include "include/qeltest/QelTest.h"

namespace qeltest {

namespace {

struct Judging {
    std::string deliverable;
    std::string screen;   // a tour case's, or empty: the window's own
    int off = 0;
    Qel::Ui::WindowJudge::Listener suspended;
    int pictures = 0;
};

// A function-local static, because JudgeWindowsFor may be called while other files' globals are
// initialised, before main.
Judging& TheJudging() {
    static Judging judging;
    return judging;
}

std::string PictureName(const std::string& screen, int number, const std::string& deliverable) {
    std::string name;
    for (char ch : screen)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        else if (!name.empty() && name.back() != '-') name += '-';
    return ArtifactFolder(deliverable) + "window-" + name + "-" + std::to_string(number) + ".png";
}

void Judge(const Qel::Ui::WindowJudgement& judgement) {
    Judging& judging = TheJudging();
    if (judgement.UnreadableCount() == 0) return;
    // A tour sets the stop's bare name, so the orientation is added here in the form
    // TourCase::Screen uses: "Main in landscape". Both ways of judging then look up the same
    // expected findings.
    const std::string screen =
        judging.screen.empty() ? judgement.Screen() : judging.screen + (judgement.landscape ? " in landscape" : "");
    std::string lines, listed;
    size_t count = 0;
    for (const Qel::Ui::TextFinding& f : judgement.findings) {
        if (f.IsReadable() || IsExpectedFinding(f, screen, judging.deliverable)) continue;
        ++count;
        lines += "\n  " + f.ToLine();
        // Collected so that the message can offer lines ready for the expected findings file.
        listed += "\n  " + ExpectedFindingLine(f, screen);
    }
    if (count == 0) return;
    // The counter runs on through the whole program, so two pictures of the same screen in one
    // test get different names.
    const std::string picture = PictureName(screen, ++judging.pictures, judging.deliverable);
    const bool saved = Qel::Ui::UiDriver().SavePng(picture) == E_SUCCESS;
    ADD_FAILURE() << "the " << judgement.kind << " this test opened, " << (judgement.landscape ? "landscape" : "portrait")
                  << (judgement.afterTurn ? " after the turn" : "")
                  << (judgement.afterChange ? " after its texts or controls changed" : "") << ": " << count << " of "
                  << judgement.findings.size() << " of its texts are unreadable on the screen \"" << screen << "\":"
                  << lines << (saved ? "\n  (the screen: " + picture + ")" : "") << "\n  "
                  << (judging.deliverable.empty() ? std::string("a deliverable's") : judging.deliverable + "/")
                  << "expected-findings.txt would name them so:" << listed;
}

// Each test judges afresh what an earlier test of the program judged.
class AfreshEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // Skipped while an UnjudgedWindows is alive, which would otherwise be undone by the next
        // test's start.
        if (TheJudging().off == 0) Qel::Ui::WindowJudge::SetListener(&Judge);
    }
};

}  // namespace

std::string JudgeWindowsFor(const std::string& deliverable) {
    Judging& judging = TheJudging();
    std::string previous = std::exchange(judging.deliverable, deliverable);
    if (judging.off == 0) Qel::Ui::WindowJudge::SetListener(&Judge);
    // A static initialiser runs once, so repeated calls do not append more listeners. GoogleTest
    // takes ownership of the object.
    static const bool afresh = (::testing::UnitTest::GetInstance()->listeners().Append(new AfreshEachTest), true);
    (void)afresh;
    return previous;
}

WindowsJudgedAs::WindowsJudgedAs(const std::string& screen) : previous_(std::exchange(TheJudging().screen, screen)) {}

WindowsJudgedAs::~WindowsJudgedAs() { TheJudging().screen = previous_; }

// Nothing is judged, or turned to be judged, meanwhile.
UnjudgedWindows::UnjudgedWindows() {
    Judging& judging = TheJudging();
    // Only the outermost object takes the listener away. With two nested, off goes 0, 1, 2; a
    // second take would overwrite suspended with an empty listener.
    if (judging.off++ == 0) judging.suspended = Qel::Ui::WindowJudge::SetListener(nullptr);
}

UnjudgedWindows::~UnjudgedWindows() {
    Judging& judging = TheJudging();
    // The listener returns when the last suspension ends, as off gets back to 0.
    if (--judging.off == 0) Qel::Ui::WindowJudge::SetListener(std::move(judging.suspended));
}

}  // namespace qeltest
