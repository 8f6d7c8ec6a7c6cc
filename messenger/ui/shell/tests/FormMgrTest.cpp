/*
 * Drives the form manager through static BaseForm calls inside a running main loop and compares
 * the frame's controls, in index order, with an expected string. Both tests and manager share that
 * one frame: the manager is added first, then the start form, then whatever is pushed or added as
 * a tab. Pushes, pops and tab changes are followed by a 50 ms run of the loop before the frame is
 * looked at, while InitStartForm and AppStartForm are also checked with no wait. The forms can log
 * when they are shown again, which tells a plain return from one that carries a list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BaseForm.h"
#include "FormMgr.h"
#include "InitConst.h"
#include "Qel/App/AppFrame.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Frame.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;
using Qel::Ui::Controls::Frame;

namespace {

// A named form that records what the manager tells it.
class Named : public BaseForm {
public:
    // The name is kept as a bare pointer, so it must outlive the form; the tests pass string
    // literals. The log is borrowed too, and null turns recording off.
    explicit Named(const char* name, std::vector<std::string>* log = nullptr) : name_(name), log_(log) {}
    bool Initialize() override {
        Construct(0);
        // The class sets its name nowhere else, and Names() reads it back from here, so a form
        // shows up under its name only once Initialize has run.
        SetName(String(name_));
        return true;
    }
    // Writes the entry before handing on to the base class, so the log keeps the order in which
    // forms were told.
    void ReInitialize(Qel::Base::Collection::IList* args) override {
        if (log_) log_->push_back(std::string(name_) + (args ? " with list" : " alone"));
        BaseForm::ReInitialize(args);
    }

private:
    const char* name_;
    std::vector<std::string>* log_;
};

Frame* TheFrame() { return Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame(); }

// Gives for example "FormMgr,A current A": the controls from index 0 up, then the form being
// shown. Needs a current form, as the result of GetCurrentForm is used directly.
std::string Names() {
    std::string names;
    for (int i = 0; i < TheFrame()->GetControlCount(); ++i) {
        if (!names.empty()) names += ",";
        names += TheFrame()->GetControl(i)->GetName().ToUtf8();
    }
    return names + " current " + TheFrame()->GetCurrentForm()->GetName().ToUtf8();
}

class FormMgrTest : public qeltest::HostRootTest {};

TEST_F(FormMgrTest, NavigationEventsChangeTheStack) {
    std::vector<std::string> log;
    // E_SUCCESS here is the result of the run itself; the expectations inside the lambda are
    // recorded by gtest on their own.
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  auto* manager = new FormMgr();
                  manager->Initialize();
                  // Added before the first form, the manager holds index 0, so the forms start at
                  // index 1.
                  TheFrame()->AddControl(*manager);
                  BaseForm::InitStartForm(new Named("A", &log));
                  EXPECT_EQ(Names(), "FormMgr,A current A");
                  // The three pushes are made before the loop runs, so the check also covers that
                  // they are handled in the order of the calls.
                  for (const char* name : {"B", "C", "D"}) BaseForm::PushForm(new Named(name, &log));
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
                  EXPECT_EQ(Names(), "FormMgr,A,B,C,D current D");
                  BaseForm::Pop();
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
                  EXPECT_EQ(Names(), "FormMgr,A,B,C current C");
                  // The number is one less than the count of forms removed: with A, B and C at
                  // indexes 1 to 3, a value of 1 takes two and leaves index 1.
                  BaseForm::RemoveForm(1);   // C and B go, A shows
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
                  EXPECT_EQ(Names(), "FormMgr,A current A");
                  BaseForm::Pop();           // the first form above the manager stays
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
                  EXPECT_EQ(Names(), "FormMgr,A current A");
                  BaseForm::PushForm(new Named("E"));
                  qeltest::RunLoopFor(std::chrono::milliseconds(50));
                  BaseForm::AppStartForm(0);   // the buddies tab alone
                  EXPECT_EQ(Names(), "FormMgr,BUDDY current BUDDY");
                  // Event 205 without its number and 204 without a form change nothing.
                  auto* empty = new Qel::Base::Collection::ArrayList();
                  // SwitchToForm is called directly, without the loop, so the list still belongs
                  // to the test and is deleted after its second use.
                  manager->SwitchToForm(FormMgr::EVENT_PUSH, empty);
                  manager->SwitchToForm(FormMgr::EVENT_REMOVE, empty);
                  delete empty;
                  manager->SwitchToForm(206, nullptr);
                  EXPECT_EQ(Names(), "FormMgr,BUDDY current BUDDY");
              }),
              E_SUCCESS);
    // Pop brings C back without a list and RemoveForm brings A back with one. First showings add
    // no entry, nor does the Pop that leaves A in place; E was made without a log.
    EXPECT_EQ(log, (std::vector<std::string>{"C alone", "A with list"}));
}

// Event 205 with n = 2 and four forms above the manager shows the form at
// index 1 and removes the three above it; the tab events raise the tab
// shown above the other tab forms and drop every pushed form.
TEST_F(FormMgrTest, IndexRulesOfSeveralPopsAndTabs) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  auto* manager = new FormMgr();
                  manager->Initialize();
                  TheFrame()->AddControl(*manager);
                  auto step = [] { qeltest::RunLoopFor(std::chrono::milliseconds(50)); };
                  BaseForm::InitStartForm(new Named("A"));
                  for (const char* name : {"B", "C", "D"}) BaseForm::PushForm(new Named(name));
                  step();
                  BaseForm::RemoveForm(2);
                  step();
                  EXPECT_EQ(Names(), "FormMgr,A current A");
                  BaseForm::InitStartForm(new Named("BUDDY"));
                  BaseForm::AddForm(new Named("CHAT"));
                  // Tab 1 is CHAT and tab 0 is BUDDY, wherever they stand in the frame.
                  BaseForm::TabbarSelected(1);
                  step();
                  for (const char* name : {"X", "Y"}) BaseForm::PushForm(new Named(name));
                  step();
                  EXPECT_EQ(Names(), "FormMgr,BUDDY,CHAT,X,Y current Y");
                  // X and Y are dropped and BUDDY moves from index 1 to above CHAT, so a tab's
                  // place in the frame depends on which one was selected last.
                  BaseForm::TabbarSelected(0);
                  step();
                  EXPECT_EQ(Names(), "FormMgr,CHAT,BUDDY current BUDDY");
              }),
              E_SUCCESS);
    // CURRENT_TAB is a static that outlives the forms, so tab 0 is put back for the tests that
    // follow.
    InitConst::CURRENT_TAB = 0;
}

// Forms pushed over a tab return to that tab, whichever tab form the frame
// holds above it.
TEST_F(FormMgrTest, PoppingReturnsToTheTabShownBelowThePushedForms) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  auto* manager = new FormMgr();
                  manager->Initialize();
                  TheFrame()->AddControl(*manager);
                  BaseForm::InitStartForm(new Named("BUDDY"));
                  auto step = [] { qeltest::RunLoopFor(std::chrono::milliseconds(50)); };
                  BaseForm::PushForm(new Named("X"));
                  step();
                  BaseForm::Pop();
                  step();
                  EXPECT_EQ(Names(), "FormMgr,BUDDY current BUDDY");
                  BaseForm::AddForm(new Named("CHAT"));
                  BaseForm::TabbarSelected(1);
                  step();
                  BaseForm::TabbarSelected(0);
                  step();
                  EXPECT_EQ(Names(), "FormMgr,CHAT,BUDDY current BUDDY");
                  BaseForm::PushForm(new Named("X"));
                  step();
                  // BUDDY is at index 2 here, above CHAT. A return that simply took index 1 would
                  // show the wrong tab.
                  BaseForm::Pop();
                  step();
                  EXPECT_EQ(Names(), "FormMgr,CHAT,BUDDY current BUDDY");
                  for (const char* name : {"X", "Y"}) BaseForm::PushForm(new Named(name));
                  step();
                  BaseForm::RemoveForm(1);   // Y and X go, the buddies tab shows
                  step();
                  EXPECT_EQ(Names(), "FormMgr,CHAT,BUDDY current BUDDY");
                  // The same return with the tabs the other way round: CHAT is now on top and must
                  // come back after Z.
                  BaseForm::TabbarSelected(1);
                  step();
                  BaseForm::PushForm(new Named("Z"));
                  step();
                  BaseForm::Pop();
                  step();
                  EXPECT_EQ(Names(), "FormMgr,BUDDY,CHAT current CHAT");
              }),
              E_SUCCESS);
    InitConst::CURRENT_TAB = 0;
}

}  // namespace
