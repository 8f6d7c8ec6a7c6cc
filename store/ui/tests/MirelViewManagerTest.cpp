// The view manager with the store client running: the form stack's edge
// cases, one popup at a time and what a closed popup tells the form, the
// nested wait popup, completion routing to every attached form (also when a
// form detaches itself), and the download bookkeeping.

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelFormBase.h"
#include "form/MirelPopupBase.h"
#include "protocol/CMirelReqAppBase.h"
#include "response/CMirelRespXmlBase.h"
#include "view/MirelViewManager.h"

#include "Qel/Base/Collection/ArrayList.h"

using Qel::Base::String;

namespace {

// Exercises the view manager from within a running store. The steps run inside RunStore and first
// wait for form 1003, so that start-up is over before they change stacks, popups or lists. Some
// effects are there when a call returns, such as a popup opening or a form being stacked; others,
// such as switching and removing forms, finish in the event loop and are waited for. Forms built
// as locals only join the callback list and must leave it before their scope ends.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// A form that records the completions it sees and may detach itself.
class RecordingForm : public MirelFormBase {
public:
    // The log is held by reference and has to outlive the form.
    RecordingForm(std::vector<std::string>& log, const char* name, bool detach) : log_(log), name_(name), detach_(detach) {}
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override
    {
        // The name is logged before detaching, so a form that leaves still counts for this
        // completion. Detaching here changes the manager's list while the completion is being
        // handed round.
        log_.push_back(name_);
        if (detach_) Manager().DetachFromCbList(this);
    }
    // Shared by the recording forms of a test, so its order is the order in which the manager
    // called them.
    std::vector<std::string>& log_;
    // Only the pointer is kept; the test passes string literals, which live long enough.
    const char* name_;
    bool detach_;
};

}  // namespace

TEST_F(MirelShellTest, TheFormStackRefusesWhatItCannotDo)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // The tabs have the indexes 0 to 2, so 3 below is the first one to be refused.
        EXPECT_EQ(Manager().TabCount(), 3);
        String caption;
        int formId = 0;
        EXPECT_EQ(Manager().GetTabItemAt(0, caption, formId), E_SUCCESS);
        EXPECT_EQ(formId, 1003);
        EXPECT_NE(Manager().GetTabItemAt(3, caption, formId), E_SUCCESS);

        // The factory has no form 999. The refusal must leave the stack as it was, with a count of
        // 1.
        EXPECT_NE(Manager().StackForm(999), E_SUCCESS);
        EXPECT_EQ(Manager().FormCount(), 1);
        // Both forms are on the stack as soon as the calls return, giving 1003, 1033, 1034 from
        // the bottom up.
        ASSERT_EQ(Manager().StackForm(1033), E_SUCCESS);
        ASSERT_EQ(Manager().StackForm(1034), E_SUCCESS);
        EXPECT_TRUE(Manager().ContainsFormInStack(1033));
        EXPECT_EQ(Manager().LowerForm(Manager().CurrentForm())->FormId(), 1033);

        // Switching: until the second half runs, the current form is the one below.
        ASSERT_EQ(Manager().SwitchForm(1044), E_SUCCESS);
        EXPECT_EQ(Manager().CurrentForm()->FormId(), 1033);
        // Once the second half has run, 1044 stands in the place of 1034 and the stack is 1003,
        // 1033, 1044.
        ASSERT_TRUE(WaitForTopForm(1044));

        // Two removals before the event is handled remove one form.
        EXPECT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        // Refused because the first removal is still pending. Were it accepted, 1033 would go too
        // and the count below would be 1 instead of 2.
        EXPECT_NE(Manager().RemoveForm(false), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1033));
        EXPECT_EQ(Manager().FormCount(), 2);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, RemovingTheOnlyFormEndsTheApplication)
{
    // Stays false when an assertion leaves the lambda early, so the test passes only if the end
    // was really seen.
    bool ended = false;
    RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        ended = WaitForTheEnd();
    });
    EXPECT_TRUE(ended);
}

TEST_F(MirelShellTest, OnePopupAtATimeAndItsCloseReachesTheForm)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // 2004 is a gap in the popup ids. Nothing opens, and -1 stands for no current popup.
        EXPECT_NE(Manager().OpenPopup(2004), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);
        // Only a code is given, without a text, so the box has to find the message for 3001
        // itself; the tree dump below is searched for it.
        ASSERT_EQ(Manager().OpenErrorMessageBox(3001, String()), E_SUCCESS);
        EXPECT_FALSE(Manager().CurrentPopup()->ViewParam().HasParam(100042));
        Qel::Ui::UiDriver driver;
        EXPECT_NE(driver.DumpTree().find("already in use"), std::string::npos);
        // Closing by an id that is not the open popup's is refused and leaves 2003 open. The id -1
        // further down closes whichever popup is open.
        EXPECT_NE(Manager().ClosePopup(2005), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), 2003);
        // Opening another popup closes the open one.
        ASSERT_EQ(Manager().OpenErrorMessageBox(0, String("Hello")), E_SUCCESS);
        EXPECT_NE(driver.DumpTree().find("\"Information\""), std::string::npos);
        EXPECT_EQ(Manager().ClosePopup(-1), E_SUCCESS);
        EXPECT_EQ(CurrentPopupId(), -1);

        // The closed popup's value reaches the form: 7016 returns to the bottom form.
        Manager().StackForm(1033);
        // With two forms above 1003, a return to the bottom differs from a single step back: the
        // count has to fall from 3 to 1.
        Manager().StackForm(1034);
        MirelViewParam params;
        // Parameter 100040 sets the value that the popup hands to the form when OK is tapped.
        params.AddParam(100040, 7016);
        ASSERT_EQ(Manager().OpenPopup(2003, &params), E_SUCCESS);
        Qel::Ui::Control* ok = driver.FindByText(String("OK"));
        ASSERT_NE(ok, nullptr);
        ASSERT_EQ(driver.Tap(*ok), E_SUCCESS);
        // Checked without a wait: the popup's value is delivered and the forms are removed before
        // Tap returns.
        EXPECT_EQ(Manager().FormCount(), 1);
        EXPECT_EQ(TopFormId(), 1003);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheWaitPopupNestsWithTheFormsRequests)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelFormBase* form = Manager().CurrentForm();
        // Calls are counted: true, true, false, false gives 1, 2, 1, 0. The popup opens with the
        // first true, stays the same object for the second and closes only when the count is back
        // at 0.
        form->SetShowProcessing(true);
        MirelPopupBase* first = Manager().CurrentPopup();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->PopupId(), 2000);
        form->SetShowProcessing(true);
        EXPECT_EQ(Manager().CurrentPopup(), first);
        form->SetShowProcessing(false);
        EXPECT_EQ(CurrentPopupId(), 2000);
        form->SetShowProcessing(false);
        EXPECT_EQ(CurrentPopupId(), -1);
        // One false too many must not take the count to -1, or the next true would no longer start
        // from 0.
        form->SetShowProcessing(false);
        EXPECT_EQ(form->ProcessingCount(), 0);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, CompletionsReachEveryAttachedFormOnceEvenWhenOneDetachesItself)
{
    std::vector<std::string> log;
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // a and c detach themselves and b stands between them. Walking the live list by index
        // would skip b once a has left, as b would move into its place.
        RecordingForm a(log, "a", true), b(log, "b", false), c(log, "c", true);
        Manager().AttachToFormCbList(&a);
        Manager().AttachToFormCbList(&b);
        Manager().AttachToFormCbList(&c);
        CMirelRespImgBase image(String(""), 77);
        // The forms are called before this returns, which is why a can no longer be found in the
        // list two lines further on.
        Manager().RequestComplete(EMirelInterface_Img, &image);
        // b has not detached itself and is a local, so it must leave the list here or the manager
        // would keep a pointer to a dead object.
        Manager().DetachFromCbList(&b);
        EXPECT_EQ(Manager().DetachFromCbList(&a), E_OBJ_NOT_FOUND);
    }), E_SUCCESS);
    // Three entries for three forms, with none skipped or called twice, in the order of attaching.
    // The size is asserted first because the next lines index the vector.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "a");
    EXPECT_EQ(log[1], "b");
    EXPECT_EQ(log[2], "c");
}

TEST_F(MirelShellTest, DownloadBookkeepingFollowsProgressCompletionsAndJobReports)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelViewManager& m = Manager();
        // Links transaction 41 and P-1 for lookups in both directions and starts the product with
        // status 0.
        m.AddProductIdByTransactionId(41, String("P-1"));
        EXPECT_EQ(m.RequestStatus(String("P-1")), 0);
        EXPECT_EQ(m.TransactionIdByProductId(String("P-1")), 41);
        String product("P-1");
        // The reported 101 is kept as it is, unlike the job percentage further down. The type of
        // the report sets the status: 1 while downloading, 6 while installing.
        m.ReportAppDownloadProgress(EMirelProgress_Downloading, product, 101);
        EXPECT_EQ(m.ScaledProgress(product), 101);
        EXPECT_EQ(m.RequestStatus(product), 1);
        m.ReportAppDownloadProgress(EMirelProgress_Installing, product, 40);
        EXPECT_EQ(m.RequestStatus(product), 6);

        // The response carries the transaction id, through which the manager finds P-1. Completion
        // drops the link, so the status becomes -1 and 41 leads to no product.
        CMirelRespAppBase done(String(""), String("app"), 41);
        m.RequestComplete(EMirelInterface_App, &done);
        EXPECT_EQ(m.RequestStatus(product), -1);
        EXPECT_EQ(m.ProductIdByTransactionId(41), String(""));

        // One download of ten million bytes without an install size.
        m.AddProductIdByTransactionId(42, String("P-2"));
        Qel::Base::Collection::ArrayList jobs;
        jobs.Construct(2);
        // The job is only borrowed by the manager; the list frees it through RemoveAll(true) after
        // the last check that needs it.
        auto* job = new CMirelReqAppBase();
        String p2("P-2");
        job->SetProductId(p2);
        // P-2 was entered under 42. The job's own id replaces that, so the lookup below gives 43.
        job->SetTransactionId(43);
        job->SetContentSize(10000000.0);
        job->SetReqStatus(static_cast<CMirelReqAppBase::ERequestStatus>(4));
        job->SetDownloadPercentage(80);
        jobs.Add(job);
        m.ReportPendingJobs(&jobs);
        EXPECT_EQ(m.TransactionIdByProductId(p2), 43);
        EXPECT_EQ(m.ScaledProgress(p2), 40);   // agent state 4: its own percentage, halved
        // P-1 has completed, so only P-2 counts. Its total is 10000000 x 2.5 + 1048576 = 26048576,
        // while max is the plain content size.
        long long total = 0, max = 0;
        EXPECT_EQ(m.GetTotalAndMaxContentSize(total, max), E_SUCCESS);
        // No install size: 2.5 times the size plus 1 MiB, the same estimate
        // as the download checks of the forms.
        EXPECT_EQ(total, 1048576LL + 25000000LL);
        EXPECT_EQ(max, 10000000LL);
        jobs.RemoveAll(true);

        // A report lists whatever is still pending, so an empty one has to drop P-2.
        Qel::Base::Collection::ArrayList none;
        none.Construct(1);
        m.ReportPendingJobs(&none);
        EXPECT_FALSE(m.ContainsProductIdByTransactionId(p2));
    }), E_SUCCESS);
}

namespace {

// A form that records the platform sign-in results it is told.
class SignInForm : public MirelFormBase {
public:
    void OnQelLoginSucceeded() override { ++succeeded; }
    void OnQelLoginFailed() override { ++failed; }
    // Counters instead of flags, so that a result told twice does not look like one.
    int succeeded = 0;
    int failed = 0;
};

}  // namespace

TEST_F(MirelShellTest, ThePlatformSignInControlReportsToTheCurrentForm)
{
    // Prepares one answer per operation before the store runs. The first text of an answer decides
    // which of the form's two callbacks is called.
    qeltest::AppControlProviders providers;
    providers.Answer(String("qel.appcontrol.SIGNIN"), String("qel.appcontrol.operation.SIGNIN"), {String("Succeeded")});
    providers.Answer(String("qel.appcontrol.SIGNIN"), String("qel.appcontrol.operation.TWO_PHASE_SIGNIN_UXB"),
                     {String("Failed")});
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // This form is never stacked; it hears the sign-in results through the callback list
        // alone.
        SignInForm form;
        Manager().AttachToFormCbList(&form);
        ASSERT_EQ(Manager().StartQelLoginControl(String("qel.appcontrol.operation.SIGNIN")), E_SUCCESS);
        // The answer arrives through the event loop. Waiting for it before the next start keeps
        // the two results apart.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form.succeeded == 1; }));
        ASSERT_EQ(Manager().StartQelLoginControl(String("qel.appcontrol.operation.TWO_PHASE_SIGNIN_UXB")), E_SUCCESS);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return form.failed == 1; }));
        // No such control: nothing starts.
        EXPECT_NE(Manager().StartQelLoginControl(String("qel.appcontrol.operation.UNKNOWN")), E_SUCCESS);
        // The form is a local and has to leave the list before it is destroyed.
        Manager().DetachFromCbList(&form);
    }), E_SUCCESS);
    // Two of the three starts reached a provider; the refused one leaves no trace.
    EXPECT_EQ(providers.Started().size(), 2u);
}
