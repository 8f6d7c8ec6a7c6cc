// The screens' helpers: text shortening with a real font, string and bitmap
// resources with the cache, headers and footers of each kind with their
// action ids, badges kept for later footers, and the back key.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using namespace Nimbo;

namespace {

int Width(const Qel::Graphics::Font& font, const String& text)
{
    Qel::Graphics::Dimension size;
    font.GetTextExtent(text, text.GetLength(), size);
    return size.width;
}

std::vector<int> FooterActions(const Qel::Ui::Controls::Footer& footer)
{
    std::vector<int> ids;
    for (int i = 0; i < footer.GetItemCount(); ++i) ids.push_back(footer.GetItemActionId(i));
    return ids;
}

}  // namespace

TEST_F(PelagoTest, EllipsisedStringTable)
{
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
        Qel::Graphics::Font font;
        ASSERT_EQ(font.Construct(Qel::Graphics::FONT_STYLE_PLAIN, 30), E_SUCCESS);
        String text(L"A rather long title of a content");
        int whole = Width(font, text);
        struct Case { int maxWidth; bool shortened; } cases[] = {{whole + 1, false}, {whole / 2, true}, {1, true}};
        for (const Case& c : cases) {
            String shown(text);
            Util::EllipsisedString(&font, c.maxWidth, shown, 0);
            if (!c.shortened) {
                EXPECT_EQ(shown, text);
                continue;
            }
            EXPECT_TRUE(shown.EndsWith(String(L"..."))) << shown.ToUtf8();
            EXPECT_LE(Width(font, shown), std::max(c.maxWidth, Width(font, String(L"...")))) << shown.ToUtf8();
        }
        String tiny(text);
        Util::EllipsisedString(&font, 1, tiny, 0);
        EXPECT_EQ(tiny, String(L"..."));   // no room for any character
    }), E_SUCCESS);
}

TEST_F(PelagoTest, HeadersFootersAndBadges)
{
    WriteFile("Res/strings.ini", "IDS_AMBR_TAB4_FRIENDS=Friends\nIDS_COM_SK_CANCEL=Cancel\n");
    SetAccount("user-1", "one@example.com");
    ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain& main) {
        EXPECT_EQ(Util::GetStringRes(String(L"IDS_AMBR_TAB4_FRIENDS")), String(L"Friends"));
        EXPECT_TRUE(Util::GetStringRes(String(L"IDS_NOT_THERE")).IsEmpty());
        EXPECT_EQ(Util::CSmartImageResource::GetInstance()->GetResource(String(L"no_such.png")), nullptr);
        Qel::Ui::Controls::Form bare;
        bare.Construct(0);
        EXPECT_EQ(FormHelper::SetFormHeader(&bare, nullptr, FormHelper::HEADER_FRIENDS), E_FAILURE);
        EXPECT_EQ(FormHelper::SetFormFooter(&bare, nullptr, 1, FormHelper::TAB_NONE), E_FAILURE);

        Qel::Ui::Controls::Form form;
        ASSERT_EQ(form.Construct(Qel::Ui::Controls::FORM_STYLE_HEADER | Qel::Ui::Controls::FORM_STYLE_FOOTER), E_SUCCESS);
        EXPECT_EQ(FormHelper::SetFormHeader(&form, nullptr, FormHelper::HEADER_FRIENDS), E_SUCCESS);
        EXPECT_EQ(form.GetHeader()->GetTitleText(), String(L"Friends"));
        EXPECT_TRUE(form.GetHeader()->IsButtonSet(Qel::Ui::Controls::BUTTON_POSITION_LEFT));
        struct Case { unsigned long kind; std::vector<int> actions; bool back; } cases[] = {
            {1, {24577, 24578, 24579}, false}, {2, {24596, 24594}, false}, {4, {}, true}, {5, {24597}, true},
            {6, {24598, 24599}, true}, {7, {24600, 24594}, false}, {8, {24832, 24594}, false},
            {0x101100, {24832, 24833, 24835}, true},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(FormHelper::SetFormFooter(&form, nullptr, c.kind, FormHelper::TAB_MY_CONTENT), E_SUCCESS);
            EXPECT_EQ(FooterActions(*form.GetFooter()), c.actions) << c.kind;
            EXPECT_EQ(form.GetFooter()->IsBackButtonSet(), c.back) << c.kind;
        }
        // A badge set on one form shows on the main footers built later.
        Qel::Ui::Controls::Form other;
        other.Construct(Qel::Ui::Controls::FORM_STYLE_FOOTER);
        FormHelper::SetFormFooter(&other, nullptr, 1, FormHelper::TAB_NONE);
        EXPECT_EQ(FormHelper::UpdateFooterItemNumberedBadge(&other, FormHelper::TAB_FRIENDS, 3), E_SUCCESS);
        FormHelper::SetFormFooter(&form, nullptr, 1, FormHelper::TAB_FRIENDS);
        EXPECT_EQ(form.GetFooter()->GetItemNumberedBadge(1), 3);
        EXPECT_EQ(form.GetFooter()->GetSelectedItemIndex(), 1);
        FormHelper::UpdateFooterItemNumberedBadge(&other, FormHelper::TAB_FRIENDS, 0);
        EXPECT_EQ(FormHelper::GetStoredBadge(FormHelper::TAB_FRIENDS), 0);
        // The back key returns to the main form's previous form.
        main.SwitchForm(4, nullptr, -1, -1);
        main.SwitchForm(7, nullptr, -1, -1);
        FormHelper::ControlBackPage back;
        back.OnFormBackRequested(form);
        EXPECT_EQ(main.GetCurrentFormId(), 4);
    }), E_SUCCESS);
}
