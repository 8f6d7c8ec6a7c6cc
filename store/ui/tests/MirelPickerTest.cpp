// The item picker and the rating picker on a test form, driven through
// touches: the button opens the list popup, a row chooses and closes it and
// tells the listener once; the stars follow the finger and stay within 1-5.

#include <string>
#include <vector>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelFormBase.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewManager.h"
#include "widget/MirelItemPicker.h"
#include "widget/MirelRatingPicker.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/List.h"

using Qel::Base::String;
using Qel::Graphics::Point;
using Qel::Graphics::Rectangle;

namespace {

// A form holding one rating picker where the comment form puts it and an
// item picker with a title below it; it records the picker's reports.
class PickerForm : public MirelFormBase, public IMirelItemPickerEventListener {
public:
    PickerForm() { formStyle_ = 0x3002; }
    // Nothing to fetch: no wait animation over the pickers.
    MIResult Load() override { return E_SUCCESS; }
    MIResult Create() override
    {
        if (IsFailed(MirelFormBase::Create())) return E_FAILURE;
        Rectangle client = ClientRect();
        Rectangle stars(66, 12, client.width - 132, 60);
        rating = new MirelRatingPicker();
        if (IsFailed(rating->Construct(stars)) || IsFailed(AddControl(*rating))) return E_FAILURE;
        Rectangle pick(20, 200, 440, 0);
        picker = new MirelItemPicker();
        if (IsFailed(picker->Construct(pick, String("Notify me"), String("Choose")))) return E_FAILURE;
        pickerHeight = pick.height;
        picker->SetEventListener(this);
        return AddControl(*picker);
    }
    void OnItemChanged(const Qel::Ui::Control& source, int index) override
    {
        EXPECT_EQ(&source, picker);
        changes.push_back(index);
    }
    MirelRatingPicker* rating = nullptr;
    MirelItemPicker* picker = nullptr;
    int pickerHeight = 0;
    std::vector<int> changes;
};

Point StarPoint(MirelRatingPicker& picker, int x)
{
    Rectangle at = picker.StarLabel()->GetAbsoluteBounds();
    return Point(at.x + x, at.y + 30);
}

}  // namespace

TEST_F(MirelShellTest, TheRatingPickerFollowsTheFingerWithinOneToFive)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* form = new PickerForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        MirelRatingPicker& stars = *form->rating;
        EXPECT_EQ(stars.GetWidth(), 348);
        EXPECT_EQ(stars.Rating(), 0);
        EXPECT_EQ(stars.DrawCount(), 1);
        Qel::Ui::UiDriver driver;
        // The stars as drawn: the star picture's width apart by 12 pixels.
        const int width = MirelResourceRepository::Instance()->BitmapById(MIREL_BITMAP_BIG_RATING_ON)->GetWidth();
        const int step = width + 12;
        struct Case { int x; int rating; };
        std::vector<Case> cases;
        for (int n = 1; n <= 5; ++n) {
            const int left = (n - 1) * step;
            // Its left edge, middle and right edge, and the gap after it.
            for (int x : {left, left + width / 2, left + width - 1, left + width + 6}) cases.push_back({x, n});
        }
        cases.push_back({347, 5});
        for (const Case& c : cases) {
            ASSERT_EQ(driver.Tap(StarPoint(stars, c.x)), E_SUCCESS);
            EXPECT_EQ(stars.Rating(), c.rating) << c.x;
        }
        // Within one star nothing is drawn again; into the next it is.
        const int third = 2 * step + width / 2;
        ASSERT_EQ(driver.Tap(StarPoint(stars, third)), E_SUCCESS);
        int draws = stars.DrawCount();
        ASSERT_EQ(driver.Drag(StarPoint(stars, third), StarPoint(stars, third + 5), 2), E_SUCCESS);
        EXPECT_EQ(stars.DrawCount(), draws);
        ASSERT_EQ(driver.Drag(StarPoint(stars, third), StarPoint(stars, third + step), 2), E_SUCCESS);
        EXPECT_EQ(stars.Rating(), 4);
        // A finger that leaves the stars on either side keeps 5 or 1.
        ASSERT_EQ(driver.Drag(StarPoint(stars, 200), StarPoint(stars, 400), 4), E_SUCCESS);
        EXPECT_EQ(stars.Rating(), 5);
        ASSERT_EQ(driver.Drag(StarPoint(stars, 100), StarPoint(stars, -60), 4), E_SUCCESS);
        EXPECT_EQ(stars.Rating(), 1);
        // The three filled stars of rating 3 are the "on" picture.
        ASSERT_EQ(stars.BuildRatingLabel(3), E_SUCCESS);
        EXPECT_EQ(stars.Rating(), 3);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheItemPickerChoosesThroughItsPopup)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* form = new PickerForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        MirelItemPicker& picker = *form->picker;
        EXPECT_EQ(form->pickerHeight, 104);
        EXPECT_EQ(picker.PickerButton()->GetBounds().y, 44);
        EXPECT_EQ(picker.PickerButton()->GetText(), String("Choose"));
        Qel::Ui::UiDriver driver;
        // Without a list the button does nothing.
        ASSERT_EQ(driver.Tap(*picker.PickerButton()), E_SUCCESS);
        EXPECT_EQ(picker.CurrentPopup(), nullptr);

        Qel::Base::Collection::ArrayListT<MIString> none;
        none.Construct();
        picker.SetItemList(&none);
        EXPECT_EQ(picker.SelectedItemIndex(), -1);
        EXPECT_EQ(picker.PickerButton()->GetText(), String("Choose"));

        Qel::Base::Collection::ArrayListT<MIString> items;
        items.Construct();
        for (const char* text : {"Always", "On Wi-Fi", "Never"}) items.Add(String(text));
        picker.SetItemList(&items);
        EXPECT_EQ(picker.SelectedItemIndex(), 0);
        EXPECT_EQ(picker.PickerButton()->GetText(), String("Always"));
        EXPECT_TRUE(form->changes.empty());

        ASSERT_EQ(driver.Tap(*picker.PickerButton()), E_SUCCESS);
        ASSERT_NE(picker.CurrentPopup(), nullptr);
        EXPECT_EQ(picker.CurrentPopup()->GetTitleText(), String("Notify me"));
        EXPECT_EQ(picker.CurrentPopup()->GetBounds().height, 10 + 10 + 240 + 87);
        EXPECT_TRUE(picker.CurrentPopup()->ItemList()->IsItemChecked(0));
        ASSERT_EQ(driver.ChooseListItem(*picker.CurrentPopup()->ItemList(), 2), E_SUCCESS);
        EXPECT_EQ(picker.CurrentPopup(), nullptr);
        EXPECT_EQ(picker.SelectedItemString(), String("Never"));
        EXPECT_EQ(picker.PickerButton()->GetText(), String("Never"));
        EXPECT_EQ(form->changes, std::vector<int>{2});
        // The same index again tells nobody.
        picker.SetSelectedItemIndex(2);
        EXPECT_EQ(form->changes.size(), 1u);

        // Ten texts: the list stops at 300 pixels.
        Qel::Base::Collection::ArrayListT<MIString> many;
        many.Construct();
        for (int i = 0; i < 10; ++i) many.Add(String(std::to_string(i).c_str()));
        picker.SetItemList(&many);
        ASSERT_EQ(picker.OpenPopup(), E_SUCCESS);
        EXPECT_EQ(picker.CurrentPopup()->GetBounds().height, 407);
        EXPECT_EQ(picker.CurrentPopup()->GetBounds().width, 388);
        picker.ClosePopup();
    }), E_SUCCESS);
}
