/*
 * Plays a listener adding a payment card: the tests tap and type through the UI driver while an
 * emulated service answers and counts the requests. The fixture signs in, opens the screen over my
 * music and waits for its popup to go; from there a test fills the fields, picks a card type on a
 * second screen and taps the footer to submit. A BoxAnswerer must exist before that tap, since it
 * answers the message boxes and keeps their texts in order. What a test then checks is the boxes,
 * the screen shown and the request log.
 */
#include <gtest/gtest.h>

#include <map>

#include "AppHarness.h"
#include "BoxAnswerer.h"
#include "Control/SimplePopup.h"
#include "Form/MyPage/AddCardForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/UiDriver.h"
#include "data/DataManager.h"

using Qel::Base::String;
using sonaratest::BoxAnswerer;

namespace {

// Null while a form of another class is current, so a non-null result also proves that the
// add-card screen is up. It is looked up afresh on each call, because the current form changes as
// the tests move between screens.
AddCardForm* Shown() { return dynamic_cast<AddCardForm*>(Qel::Ui::UiDriver().GetFrame()->GetCurrentForm()); }

class AddCardFormTest : public sonaratest::CatalogueAppTest {
protected:
    static DataManager& Data() { return *DataManager::ms_this; }
    // Runs the event loop until no global popup is left, for at most 20 seconds; false means the
    // popup outlived that time.
    static bool Settled() {
        return qeltest::RunLoopUntil([] { return !SimplePopup::ms_pGlobalSimplePopup; }, std::chrono::milliseconds(20000));
    }
    // Signs in from my music, then opens the add-card screen over it.
    AddCardForm& Open(FormManager& forms) {
        // My music goes first because signing in leads back to the screen beneath it. It then also
        // lies under the add-card screen, which is why the tests wait for it after a successful
        // add.
        forms.SetCurrentForm(FORM_MY_MUSIC, true, false);
        // The checks here are EXPECT because an ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_SIGN_IN, true, false);
        EXPECT_TRUE(WaitForm(FORM_SIGN_IN));
        TypeSignIn("listener@example.com", "pa ss&word");
        EXPECT_TRUE(WaitForm(FORM_MY_MUSIC));
        forms.SetCurrentForm(FORM_ADD_CARD, true, false);
        EXPECT_TRUE(WaitForm(FORM_ADD_CARD));
        EXPECT_TRUE(Settled());   // the card types
        return *Shown();
    }
    // A failed ASSERT leaves just this helper, not the calling test; the field name in the message
    // tells which entry was refused.
    static void Type(const char16_t* field, const char* text) {
        ASSERT_EQ(Qel::Ui::UiDriver().Type(String(field), String(text)), E_SUCCESS) << String(field).ToUtf8();
    }
    // Null when the control found under the name is not an edit field. Callers use the result
    // directly, so the add-card screen must be current.
    static auto* Field(const char16_t* name) {
        return dynamic_cast<Qel::Ui::Controls::EditField*>(Qel::Ui::UiDriver().FindByName(String(name)));
    }
    static void Add() { ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS); }
    // Fills what an add needs except the card type, which has its own screen. The name holds a
    // space, an ampersand and an equals sign, and the month is one digit, so the request body
    // shows how each is written.
    void FillCard() {
        Type(u"IDC_ADD_CARD_NAME", "Jo & Co=1");
        Type(u"IDC_ADD_CARD_NUMBER", "4111222233334444");
        Type(u"IDC_ADD_CARD_POSTCODE", "1234");
        Type(u"IDC_ADD_CARD_EXPIRY_MONTH", "7");
        Type(u"IDC_ADD_CARD_EXPIRY_YEAR", "2031");
        Type(u"IDC_ADD_CARD_VALIDATION", "987");
    }
    // Chooses card type index on the card-type screen; it goes back.
    void ChooseType(int index) {
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_ADD_CARD_TYPE")), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_CARD_TYPE));
        auto* list = dynamic_cast<Qel::Ui::Controls::ListView*>(Qel::Ui::UiDriver().FindByName(String(u"IDC_CARD_TYPE_LIST")));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, index), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_ADD_CARD));
    }
};

}  // namespace

TEST_F(AddCardFormTest, MissingFieldsAreAskedForInOrderAndTheTypeTripKeepsEverything) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        // Opening the screen asks for the card types once; the same count after the trip to the
        // type screen shows that they were not fetched again.
        EXPECT_EQ(Hits("/1.2/payment/card/type"), 1);
        BoxAnswerer boxes;
        // Nothing is filled in yet and no type is chosen, but a single box comes, for the name:
        // the check stops at the first gap.
        Add();
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Please enter the card holder's name.");
        EXPECT_TRUE(Field(u"IDC_ADD_CARD_NAME")->IsKeypadOpen());
        FillCard();
        Add();
        ASSERT_EQ(boxes.texts.size(), 2u);
        EXPECT_EQ(boxes.texts[1], "Please choose the card type.");
        // The card type is a button without a keypad, so the scroll position is what shows that
        // the screen went to it.
        EXPECT_EQ(Shown()->GetScrollPanel()->GetScrollPosition(), Shown()->GetCardTypePosY());

        ChooseType(1);
        // Looked up after the trip to the type screen, so that the checks read the form that is
        // current now.
        AddCardForm& form = *Shown();
        EXPECT_EQ(form.GetCardTypeButton()->GetText(), String("Mastercard"));
        EXPECT_EQ(Field(u"IDC_ADD_CARD_NAME")->GetText(), String("Jo & Co=1"));
        // The field itself still gives the real code, while the dump of the screen's text must not
        // contain it.
        EXPECT_EQ(Field(u"IDC_ADD_CARD_VALIDATION")->GetText(), String("987"));
        EXPECT_EQ(Qel::Ui::UiDriver().DumpTree().find("987"), std::string::npos);   // the code stays masked
        EXPECT_EQ(Hits("/1.2/payment/card/type"), 1);   // the types were known

        // The month stays filled, so the keypad has to open on the year, the half of the date that
        // is missing.
        Field(u"IDC_ADD_CARD_EXPIRY_YEAR")->Clear();
        Add();
        ASSERT_EQ(boxes.texts.size(), 3u);
        EXPECT_EQ(boxes.texts[2], "Please enter the expiry date.");
        EXPECT_TRUE(Field(u"IDC_ADD_CARD_EXPIRY_YEAR")->IsKeypadOpen());
        // Three taps on add were each stopped by a box, so no card may have reached the service.
        EXPECT_EQ(Hits("/1.2/user/payment/card/add"), 0);
        Qel::Ui::UiDriver driver;
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-add-card.png"), E_SUCCESS);   // an artifact
    });
}

// The back key on the box that says what is missing does what its OK does:
// the screen goes to the field, its keypad open, or to the card type.
TEST_F(AddCardFormTest, TheBackKeyOnAMissingFieldBoxLeadsWhereItsOkDoes) {
    struct Case {
        const char* box;
        const char16_t* empty;   // the field left empty; null: no card type chosen
    };
    // The type first: once chosen, the next screens show it.
    const Case cases[] = {{"Please choose the card type.", nullptr},
                          {"Please enter the card holder's name.", u"IDC_ADD_CARD_NAME"},
                          {"Please enter the expiry date.", u"IDC_ADD_CARD_EXPIRY_YEAR"}};
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box);
            // Indexed by the bool: 0 holds where OK led, 1 where the back key led.
            std::string outcome[2];
            for (bool byBackKey : {false, true}) {
                SCOPED_TRACE(byBackKey ? "the back key" : "OK");
                // A fresh add-card screen, filled but for what the case leaves out.
                forms.HistoryBack();
                ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
                forms.SetCurrentForm(FORM_ADD_CARD, true, false);
                ASSERT_TRUE(WaitForm(FORM_ADD_CARD));
                ASSERT_TRUE(Settled());
                // The case without a type must skip this, and it works only while no earlier case
                // has chosen one.
                if (c.empty) ChooseType(1);
                FillCard();
                if (c.empty) Field(c.empty)->Clear();
                BoxAnswerer boxes;
                // Set before the tap, because the box is answered while the add is being handled.
                boxes.byBackKey = byBackKey;
                Add();
                EXPECT_EQ(boxes.texts, std::vector<std::string>{c.box});
                AddCardForm* form = Shown();
                ASSERT_NE(form, nullptr);
                // Position and keypad state are joined into one text, so a single comparison
                // covers both and a failure prints both. The two ways are compared with each
                // other, not with a fixed position.
                outcome[byBackKey] = "scrolled to " + std::to_string(form->GetScrollPanel()->GetScrollPosition());
                if (c.empty) outcome[byBackKey] += Field(c.empty)->IsKeypadOpen() ? ", keypad open" : ", keypad closed";
            }
            EXPECT_EQ(outcome[true], outcome[false]);
        }
    });
}

TEST_F(AddCardFormTest, AddSendsTheEncodedBodySignedAndRestoresTheDefaultCard) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        // The card that is the default before the add. As the new card is not to take its place, a
        // select request with cardId=c2 has to follow the add.
        Data().SetCurrentCardID(String("c2"));
        Open(forms);
        ChooseType(1);
        FillCard();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_ADD_CARD_DEFAULT")), E_SUCCESS);   // not the default
        BoxAnswerer boxes;
        Add();
        ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Added.");
        // A successful add puts the chosen type back to -1, meaning none.
        EXPECT_EQ(Data().GetSelectedCardType(), -1);
        std::string requests = Emulator().Requests();
        EXPECT_EQ(Hits("/1.2/user/payment/card/add"), 1);
        EXPECT_EQ(Hits("/1.2/user/payment/card/select"), 1);
        EXPECT_EQ(requests.find("\"verified\": false"), std::string::npos);   // every account call signed
        // Worked through: "Jo & Co=1" becomes Jo%20%26%20Co%3D1, so its ampersand and equals sign
        // cannot be read as separators of the body. Year 2031 and month 7 become 20317, the year
        // first and the month without a leading zero.
        for (const char* part : {"cardNumber=4111222233334444", "cardType=MC", "cardHolderName=Jo%20%26%20Co%3D1",
                                 "cardExpiryDate=20317", "cardVerificationCode=987",
                                 "cardPostCode=1234", "cardId=c2"})
            EXPECT_NE(requests.find(part), std::string::npos) << part << " in " << requests;
        // Nothing of the card is kept in the history.
        EXPECT_EQ(Qel::Ui::UiDriver().DumpTree().find("4111222233334444"), std::string::npos);
    });
}

TEST_F(AddCardFormTest, PostCodesWithLettersAndASpaceAreTakenAndSent) {
    struct Case {
        const char* code;
        const char* sent;
    };
    const Case cases[] = {{"SW1A 1AA", "cardPostCode=SW1A%201AA"},   // the UK
                          {"90210", "cardPostCode=90210"},            // the US
                          {"K1A 0B1", "cardPostCode=K1A%200B1"}};     // Canada
    Launch({}, [&](Sonara&, FormManager& forms) {
        Open(forms);
        ChooseType(1);
        FillCard();
        // The fields that are numbers keep their digit keypad.
        for (const char16_t* number : {u"IDC_ADD_CARD_NUMBER", u"IDC_ADD_CARD_EXPIRY_MONTH", u"IDC_ADD_CARD_EXPIRY_YEAR",
                                       u"IDC_ADD_CARD_ISSUE", u"IDC_ADD_CARD_START_MONTH", u"IDC_ADD_CARD_START_YEAR"})
            EXPECT_NE(Qel::Ui::UiDriver().Type(String(number), String("12a")), E_SUCCESS) << String(number).ToUtf8();
        // The refused "12a" left no trace: not even its digits were added to the number typed
        // before.
        EXPECT_EQ(Field(u"IDC_ADD_CARD_NUMBER")->GetText(), String("4111222233334444"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            ASSERT_NE(Shown(), nullptr);
            // FillCard has put 1234 here, which must go before the case's own code is typed.
            Field(u"IDC_ADD_CARD_POSTCODE")->Clear();
            Type(u"IDC_ADD_CARD_POSTCODE", c.code);
            EXPECT_EQ(Field(u"IDC_ADD_CARD_POSTCODE")->GetText(), String(c.code));
            // A new one for each case, so its texts start empty and the count of one holds every
            // time.
            BoxAnswerer boxes;
            Add();
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            ASSERT_EQ(boxes.texts.size(), 1u);
            EXPECT_EQ(boxes.texts[0], "Added.");
            EXPECT_NE(Emulator().Requests().find(c.sent), std::string::npos) << c.sent;
            // Compares addresses to spot the last case, so c must stay a reference. The others
            // need a new filled screen, because a successful add has left this one.
            if (&c != &cases[2]) {
                forms.SetCurrentForm(FORM_ADD_CARD, true, false);
                ASSERT_TRUE(WaitForm(FORM_ADD_CARD));
                ASSERT_TRUE(Settled());
                ChooseType(1);
                FillCard();
            }
        }
        EXPECT_EQ(Hits("/1.2/user/payment/card/add"), 3);
        EXPECT_EQ(Emulator().Requests().find("\"verified\": false"), std::string::npos);   // each signed as sent
    });
}

TEST_F(AddCardFormTest, FailuresKeepTheValuesOrTellTheCardWasAdded) {
    Launch({}, [&](Sonara&, FormManager& forms) {
        Data().SetCurrentCardID(String("c2"));
        Open(forms);
        ChooseType(0);
        FillCard();
        BoxAnswerer boxes;
        Emulator().Behave(R"({"path": "/1.2/user/payment/card/add", "mode": "status", "code": 403})");
        Add();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !boxes.texts.empty(); }, std::chrono::milliseconds(20000)));
        EXPECT_EQ(boxes.texts[0], "The request failed.");
        // A refused add must not cost the listener the typing: the screen stays open with its
        // values.
        EXPECT_EQ(Field(u"IDC_ADD_CARD_NUMBER")->GetText(), String("4111222233334444"));
        ASSERT_NE(Shown(), nullptr);

        // The card is added but the old default cannot be restored (refused):
        // both are said; when the restoring may have been made (a 500), the
        // card added and that the default may have changed (the card list,
        // read again, shows it).
        Emulator().Behave(R"({"path": "/1.2/user/payment/card/add"})");
        // The texts are compared in order. After a 403 the failure is told before the card's
        // success; after a 500 the success comes first, then the warning about the default card.
        const std::map<int, std::vector<std::string>> told = {
            {403, {"The network connection failed. Try again later.", "Added."}},
            {500, {"Added.", "The answer was lost: your default card may have been changed. Your card list shows what "
                             "your account holds."}}};
        for (int status : {403, 500}) {
            // The 403 round goes on with the form that the refused add left filled. It ends on my
            // music, so the 500 round has to open and fill a new one.
            if (status == 500) {
                Data().SetCurrentCardID(String("c2"));
                Open(forms);
                ChooseType(0);
                FillCard();
            }
            Emulator().Behave(R"({"path": "/1.2/user/payment/card/select", "mode": "status", "code": )" +
                              std::to_string(status) + "}");
            // The answerer lives through the whole test and already holds the first failure's box,
            // so each round looks only at the texts from this position on.
            const size_t before = boxes.texts.size();
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(String(u"IDC_ADD_CARD_DEFAULT")), E_SUCCESS);
            Add();
            ASSERT_TRUE(WaitForm(FORM_MY_MUSIC));
            // My music can be current before the second box has come, so the count is waited for
            // as well.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return boxes.texts.size() >= before + 2; }));
            EXPECT_EQ(std::vector<std::string>(boxes.texts.begin() + before, boxes.texts.end()), told.at(status))
                << status;
        }
    });
}
