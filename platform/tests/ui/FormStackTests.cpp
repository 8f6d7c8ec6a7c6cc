// The frame's form stack: order, current form, deletion on removal, and
// the lifecycle calls forms receive.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "Qel/Host/EventLoop.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"

using namespace Qel::Ui;
using namespace Qel::Ui::Controls;

namespace {

// Checks how a frame stacks its forms by letting each form write its lifecycle calls into a shared
// list of lines, which a test then compares in order. The fixture constructs the frame, tests give
// it forms made with new, and the frame deletes them on removal or when it is destroyed itself.
// Two further tests stand apart from the stack: one works out the client area from the style bits,
// the other reads the process's resident memory before and after a large form is removed.
struct Journal {
    std::vector<std::string> lines;
};

// Constructs itself, so a test can add it straight away. It holds the journal by reference and
// writes to it even from its destructor, so the journal must outlive the form.
class JournalForm : public Form {
public:
    JournalForm(Journal& j, std::string name) : journal_(j), name_(std::move(name)) { Construct(FORM_STYLE_NORMAL); }
    ~JournalForm() override { journal_.lines.push_back("deleted " + name_); }
    result OnInitializing() override {
        journal_.lines.push_back("init " + name_);
        return E_SUCCESS;
    }
    result OnTerminating() override {
        journal_.lines.push_back("term " + name_);
        return E_SUCCESS;
    }

private:
    Journal& journal_;
    std::string name_;
};

class FormStackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(E_SUCCESS, frame.Construct()); }
    // Declared before the frame and so destroyed after it: forms still in the frame at the end
    // write their last lines into a live journal.
    Journal journal;
    Frame frame;
};

TEST_F(FormStackTest, FirstAddedFormBecomesCurrentAndLaterOnesStackAbove) {
    auto* a = new JournalForm(journal, "a");
    auto* b = new JournalForm(journal, "b");
    ASSERT_EQ(E_SUCCESS, frame.AddControl(*a));
    ASSERT_EQ(E_SUCCESS, frame.AddControl(*b));
    EXPECT_EQ(2, frame.GetControlCount());
    // Adding b puts it above a at index 1 but does not make it current; that takes SetCurrentForm.
    EXPECT_EQ(a, frame.GetCurrentForm());
    EXPECT_EQ(b, frame.GetControl(1));
    ASSERT_EQ(E_SUCCESS, frame.SetCurrentForm(*b));
    EXPECT_EQ(b, frame.GetCurrentForm());
    EXPECT_EQ((std::vector<std::string>{"init a", "init b"}), journal.lines);
}

TEST_F(FormStackTest, RemovingTheTopFormDeletesItAndTheOneBelowBecomesCurrent) {
    auto* a = new JournalForm(journal, "a");
    auto* b = new JournalForm(journal, "b");
    frame.AddControl(*a);
    frame.AddControl(*b);
    frame.SetCurrentForm(*b);
    // Drops the two init lines, so the comparison below sees just what the removal caused.
    journal.lines.clear();
    ASSERT_EQ(E_SUCCESS, frame.RemoveControl(*b));
    // OnTerminating runs while the form is whole, the destructor after it. From here on b dangles
    // and must not be used.
    EXPECT_EQ((std::vector<std::string>{"term b", "deleted b"}), journal.lines);
    EXPECT_EQ(1, frame.GetControlCount());
    EXPECT_EQ(a, frame.GetCurrentForm());
}

TEST_F(FormStackTest, MakingAFormCurrentMovesItToTheTop) {
    JournalForm* forms[3];
    for (int i = 0; i < 3; ++i) {
        forms[i] = new JournalForm(journal, std::string(1, static_cast<char>('a' + i)));
        ASSERT_EQ(E_SUCCESS, frame.AddControl(*forms[i]));
    }
    // The order from bottom to top goes from a b c to b c a here, then to b a c when c is made
    // current. Removing c leaves b a, with a current.
    ASSERT_EQ(E_SUCCESS, frame.SetCurrentForm(*forms[0]));
    EXPECT_EQ(forms[1], frame.GetControl(0));
    EXPECT_EQ(forms[2], frame.GetControl(1));
    EXPECT_EQ(forms[0], frame.GetControl(2));
    ASSERT_EQ(E_SUCCESS, frame.SetCurrentForm(*forms[2]));
    ASSERT_EQ(E_SUCCESS, frame.SetCurrentForm(*forms[2]));   // already on top: no change
    EXPECT_EQ(forms[0], frame.GetControl(1));
    EXPECT_EQ(forms[2], frame.GetControl(2));
    // Removing the current form brings back the one made current before it.
    ASSERT_EQ(E_SUCCESS, frame.RemoveControl(*forms[2]));
    EXPECT_EQ(forms[0], frame.GetCurrentForm());
    EXPECT_EQ(forms[1], frame.GetControl(0));
    EXPECT_EQ(2, frame.GetControlCount());
}

TEST_F(FormStackTest, RemovingALowerFormKeepsTheCurrentOne) {
    auto* a = new JournalForm(journal, "a");
    auto* b = new JournalForm(journal, "b");
    frame.AddControl(*a);
    frame.AddControl(*b);
    frame.SetCurrentForm(*b);
    // Removing below the top deletes a and moves b from index 1 to index 0, without a change of
    // current form.
    ASSERT_EQ(E_SUCCESS, frame.RemoveControl(*a));
    EXPECT_EQ(b, frame.GetCurrentForm());
    EXPECT_EQ(b, frame.GetControl(0));
}

TEST_F(FormStackTest, RemovingTheLastFormLeavesNoCurrentForm) {
    auto* a = new JournalForm(journal, "a");
    frame.AddControl(*a);
    ASSERT_EQ(E_SUCCESS, frame.RemoveControl(*a));
    EXPECT_EQ(0, frame.GetControlCount());
    EXPECT_EQ(nullptr, frame.GetCurrentForm());
    // An empty frame still has to draw without a current form to ask.
    EXPECT_EQ(E_SUCCESS, frame.Redraw());
}

TEST_F(FormStackTest, ForeignFormsAreRefused) {
    // Lives on the stack and was not added to the frame, so a refused removal must leave it
    // undeleted.
    JournalForm stranger(journal, "x");
    EXPECT_EQ(E_OBJ_NOT_FOUND, frame.RemoveControl(stranger));
    EXPECT_EQ(E_INVALID_ARG, frame.SetCurrentForm(stranger));
}

TEST_F(FormStackTest, FramesDeleteTheirFormsTopFirst) {
    {
        // The inner scope ends this frame's life before the journal is compared, so the lines come
        // from its destructor.
        Frame other;
        other.Construct();
        other.AddControl(*new JournalForm(journal, "a"));
        other.AddControl(*new JournalForm(journal, "b"));
        journal.lines.clear();
    }
    EXPECT_EQ((std::vector<std::string>{"term b", "deleted b", "term a", "deleted a"}), journal.lines);
}

TEST_F(FormStackTest, ClientAreaFollowsTheStyleBits) {
    struct Case {
        unsigned long style;
        int top;
        int height;
    } cases[] = {
        {FORM_STYLE_NORMAL, 0, 800},
        {FORM_STYLE_INDICATOR, Form::INDICATOR_HEIGHT, 800 - Form::INDICATOR_HEIGHT},
        {FORM_STYLE_INDICATOR | FORM_STYLE_HEADER, Form::INDICATOR_HEIGHT + Form::HEADER_HEIGHT,
         800 - Form::INDICATOR_HEIGHT - Form::HEADER_HEIGHT},
        {0x3002, Form::INDICATOR_HEIGHT + Form::HEADER_HEIGHT,
         800 - Form::INDICATOR_HEIGHT - Form::HEADER_HEIGHT - Form::FOOTER_HEIGHT},
    };
    // The indicator and header push the client area down and shorten it; the footer shortens it
    // but leaves its top alone.
    for (const Case& c : cases) {
        Form form;
        form.Construct(c.style);
        Qel::Graphics::Rectangle client = form.GetClientAreaBounds();
        EXPECT_EQ(c.top, client.y) << c.style;
        EXPECT_EQ(c.height, client.height) << c.style;
        // A bar's getter gives null exactly when its style bit is off.
        EXPECT_EQ((c.style & FORM_STYLE_HEADER) != 0, form.GetHeader() != nullptr);
        EXPECT_EQ((c.style & FORM_STYLE_FOOTER) != 0, form.GetFooter() != nullptr);
    }
}

// A form holding 12 MB in small heap blocks, each followed by a small block
// the test keeps, so that the freed blocks cannot join the heap's top (which
// the allocator gives back by itself).
class HeavyForm : public Form {
public:
    // Makes 1536 blocks of 8192 bytes, which is 12 MiB. The caller owns the pins, and they have to
    // stay alive past the form's removal to keep the heap split up.
    explicit HeavyForm(std::vector<std::unique_ptr<char[]>>& pins) {
        Construct(FORM_STYLE_NORMAL);
        for (int i = 0; i < 1536; ++i) {
            blocks_.emplace_back(new char[8192]);
            // Writing to the block makes the system back it with real pages; untouched memory
            // would not count as resident.
            std::memset(blocks_.back().get(), 1, 8192);
            pins.emplace_back(new char[16]);
        }
    }

private:
    std::vector<std::unique_ptr<char[]>> blocks_;
};

// Reads the second number of statm, the resident pages, and turns it into KiB: 5000 pages of 4096
// bytes give 20000. If the file cannot be read the result is 0, and the test's comparison then
// fails.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro for this, while Clang is asked through __has_feature. That question sits in
// an #if of its own because a preprocessor without __has_feature could not parse it.
#define QEL_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_OWN_ALLOCATOR 1
#endif
#endif

TEST(FormMemoryTest, TheMemoryAClosedFormFreedGoesBackToTheSystem) {
#if defined(QEL_OWN_ALLOCATOR) || !defined(__GLIBC__)
    // Returns from the test at once. The skip is also taken where the C library is not glibc.
    GTEST_SKIP() << "the sanitizers' allocator keeps freed pages by design";
#endif
    Qel::Host::EventLoop loop;
    loop.BindToCurrentThread();
    Frame frame;
    ASSERT_EQ(E_SUCCESS, frame.Construct());
    frame.AddControl(*new Form());
    std::vector<std::unique_ptr<char[]>> pins;
    auto* heavy = new HeavyForm(pins);
    frame.AddControl(*heavy);
    frame.SetCurrentForm(*heavy);
    const long held = ResidentKiB();
    ASSERT_EQ(E_SUCCESS, frame.RemoveControl(*heavy));
    // The memory is measured after the loop has run its pending work, not straight after the
    // removal.
    loop.RunPending();
    // At least 8 of the 12 MiB must be gone, which leaves 4 MiB of slack for other use in the
    // process.
    EXPECT_LT(ResidentKiB(), held - 8 * 1024);
}

}  // namespace
