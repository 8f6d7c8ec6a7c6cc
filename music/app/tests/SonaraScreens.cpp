/*
 * Two tables that drive the application's forms: one lists screens with the opener that reaches
 * each, the other lists messages with the screen they appear over and the way they are put up. A
 * row holds callables, not results, so building a table touches neither the application nor the
 * catalogue; the work happens when a caller hands a row the running SonaraScreens fixture. Openers
 * lean on the fixture's methods, which set the current album, genre, artist, basket or play list
 * in the shared managers before showing a form. ShowMessage ties a message row together: it runs
 * the host opener, turns the device if asked, then brings the message up or checks the one already
 * there.
 */
#include "SonaraScreens.h"

#include <gtest/gtest.h>

#include "CatalogueFrame.h"
#include "Form/Base/BaseForm.h"
#include "Form/Base/FormText.h"
#include "Form/MyPage/BasketPurchase.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

// Each row gives a name, an opener and the name of a control, which the form tour receives
// together with the opener; the last is empty for rows that name no control. The tour also builds
// a second stop from each row by appending ", device turned" to its name, so names need to stay
// distinct. A path given to Through is walked in order: {FORM_ARTIST_DETAIL, 31, 32} shows the
// artist page, waits for it to settle, then 31, then 32, so each later form finds what the earlier
// ones loaded.
const std::vector<Screen>& Screens() {
    // Built on the first call and kept until the program ends, so callers may hold references to
    // rows. The openers capture nothing and reach the fixture only through their parameter, which
    // lets one table serve a fresh fixture in each test.
    static const std::vector<Screen> screens = {
        {"the featured tab", [](SonaraScreens&) { ASSERT_TRUE(SonaraScreens::Featured()); }, "IDC_TOP_ALBUMS_PANEL"},
        {"the featured tab with the renewed-basket notice", [](SonaraScreens& t) { t.RenewedBasketNotice(); },
         "IDC_TOP_TRACKS_PANEL"},
        {"the genres", [](SonaraScreens& t) { t.Show(FORM_GENRES); }, "IDC_GENRE_LIST"},
        {"a genre page", [](SonaraScreens& t) { t.Genre(GENRE_ELECTRONICA); }, "IDC_NEW_ALBUMS"},
        {"a genre without albums", [](SonaraScreens& t) { t.Genre(GENRE_COMEDY); }, "IDC_TOP_ALBUMS"},
        {"my music", [](SonaraScreens& t) { t.Show(FORM_MY_MUSIC); }, "IDC_MY_MUSIC_LIST"},
        {"my page", [](SonaraScreens& t) { t.Show(FORM_MY_PAGE); }, "IDC_MY_PAGE_SIGN_UP"},
        {"the sign-in", [](SonaraScreens& t) { t.Show(FORM_SIGN_IN); }, "IDC_SIGN_IN_LOGIN"},
        {"the sign-in with the renewed-basket notice", [](SonaraScreens& t) { t.FootNotice(FORM_SIGN_IN); },
         "IDC_SIGN_IN_LOGIN"},
        {"the sign-up", [](SonaraScreens& t) { t.Show(FORM_SIGN_UP); }, "IDC_SIGN_UP_DESC"},
        {"the sign-up scrolled",
         [](SonaraScreens& t) {
             // The form has to be up before the lookup below, because the panel is searched for by
             // name among the controls of the running application.
             t.Show(FORM_SIGN_UP);
             // The cast gives null for a control of another type and keeps a null lookup result
             // null, so the single check below covers both cases.
             auto* panel = dynamic_cast<Qel::Ui::Controls::ScrollPanel*>(
                 Qel::Ui::UiDriver().FindByName(String(u"IDC_SIGN_UP_PANEL")));
             // ASSERT_NE returns from this lambda alone, and only works here because the lambda
             // returns void. It keeps the scroll from going through a null pointer.
             ASSERT_NE(panel, nullptr);
             panel->ScrollToBottom();
             // Waits for the interface to come to rest after the scroll, so the terms control
             // named by this row is looked for at the scrolled position and not midway.
             t.Settle();
         },
         "IDC_SIGN_UP_TERMS"},
        {"the add-card screen", [](SonaraScreens& t) { t.Show(FORM_ADD_CARD); }, "IDC_ADD_CARD_NUMBER"},
        {"the card types",
         [](SonaraScreens& t) {
             // The card types are opened over the add-card screen, so that form is shown and
             // settled first and the second Show starts from it.
             t.Show(FORM_ADD_CARD);
             t.Show(FORM_CARD_TYPE);
         },
         "IDC_CARD_TYPE_LIST"},
        {"the basket", [](SonaraScreens& t) { t.Show(FORM_BASKET); }, ""},
        {"the search", [](SonaraScreens& t) { t.Show(FORM_SEARCH); }, ""},
        {"the search with the renewed-basket notice", [](SonaraScreens& t) { t.FootNotice(FORM_SEARCH); }, ""},
        {"the track information", [](SonaraScreens& t) { t.TrackInformation(); }, "IDC_TRACK_INFO_LIST"},
        {"the player", [](SonaraScreens& t) { t.Player(); }, "IDC_PLAYER_INFO"},
        {"the device tracks", [](SonaraScreens& t) { t.Show(FORM_MY_DEVICE); }, ""},
        {"the downloaded tracks", [](SonaraScreens& t) { t.Show(FORM_DOWNLOADED); }, ""},
        {"the recently played", [](SonaraScreens& t) { t.Show(FORM_RECENTLY_PLAYED); }, ""},
        {"all tracks", [](SonaraScreens& t) { t.Show(FORM_ALL_TRACKS); }, ""},
        {"a new play list", [](SonaraScreens& t) { t.Show(FORM_CREATE_MY_ALBUM); }, ""},
        {"an album page", [](SonaraScreens& t) { t.Album(FORM_ALBUM_DETAIL); }, "IDC_ALBUM_DETAIL_LIST"},
        {"an album's information", [](SonaraScreens& t) { t.Album(FORM_ALBUM_INFO); }, ""},
        {"the disclaimer", [](SonaraScreens& t) { t.Show(FORM_DISCLAIMER); }, ""},
        {"an artist page",
         [](SonaraScreens& t) {
             // Set before Show, since the artist page takes no argument and the id travels through
             // the shared DataManager. It is the same artist that Through selects.
             DataManager::ms_this->SetCurrentArtistID(String("202"));
             t.Show(FORM_ARTIST_DETAIL);
         },
         ""},
        {"the payment cards", [](SonaraScreens& t) { t.SignedIn(FORM_PAYMENT_INFO); }, "IDC_PAYMENT_CARD_LIST"},
        {"removing cards", [](SonaraScreens& t) { t.SignedIn(FORM_PAYMENT_INFO); t.Show(FORM_REMOVE_CARD); }, ""},
        {"the purchased music", [](SonaraScreens& t) { t.SignedIn(FORM_PURCHASED_LIST); }, "IDC_PURCHASED_LIST"},
        {"a purchased album", [](SonaraScreens& t) { t.PurchasedAlbum(); }, ""},
        {"adding tracks by genre", [](SonaraScreens& t) { t.Show(FORM_ADD_TRACK_GENRES); }, ""},
        {"a genre's albums to add from",
         [](SonaraScreens& t) {
             // WithPlayList ends by showing the form, so the genre must be chosen before the call.
             // Unlike Genre(), this leaves the stored genre album lists as they are.
             DataManager::ms_this->SetSelectedGenre(GENRE_JAZZ);
             t.WithPlayList(FORM_ADD_TRACK_GENRE_ALBUMS);
         },
         ""},
        {"an album's tracks to add",
         [](SonaraScreens& t) {
             // WithPlayList changes the play lists but not the current album, so the id set here
             // still holds when it shows the form. Album() would replace it with 1002.
             DataManager::ms_this->SetCurrentAlbumID(String("1005"));
             t.WithPlayList(FORM_ADD_TRACK_TO_MY_ALBUM);
         },
         ""},
        {"choosing a play list", [](SonaraScreens& t) { t.WithPlayList(FORM_SELECT_MY_ALBUM); }, ""},
        {"a play list", [](SonaraScreens& t) { t.WithPlayList(FORM_MY_ALBUM); }, ""},
        {"renaming a play list", [](SonaraScreens& t) { t.WithPlayList(FORM_EDIT_MY_ALBUM); }, ""},
        {"deleting play lists", [](SonaraScreens& t) { t.WithPlayList(FORM_DELETE_MY_ALBUM); }, ""},
        {"deleting a play list's tracks", [](SonaraScreens& t) { t.WithPlayList(FORM_DELETE_MY_ALBUM_TRACKS); }, ""},
        {"a play list's tracks to the basket", [](SonaraScreens& t) { t.WithPlayList(FORM_MY_ALBUM_TRACKS_TO_BASKET); }, ""},
        {"all tracks to the basket", [](SonaraScreens& t) { t.WithPlayList(FORM_ALL_TRACKS_TO_BASKET); }, ""},
        {"search tracks to a play list", [](SonaraScreens& t) { t.Show(FORM_SEARCH_TRACK_TO_MY_ALBUM); }, ""},
        {"search tracks to the basket", [](SonaraScreens& t) { t.Show(FORM_SEARCH_TRACK_TO_BASKET); }, ""},
        {"search albums to a play list", [](SonaraScreens& t) { t.Show(FORM_SEARCH_ALBUM_TO_MY_ALBUM); }, ""},
        {"search albums to the basket", [](SonaraScreens& t) { t.Show(FORM_SEARCH_ALBUM_TO_BASKET); }, ""},
        {"the basket's album", [](SonaraScreens& t) { t.BasketAlbum(); }, ""},
        {"the basket's remove-all question", [](SonaraScreens& t) { t.RemoveAllQuestion(); }, "IDC_POPUP_BUTTON_0"},
        // The chart lists, the artist's top tracks and the pick screens of
        // the catalogue lists, each over the screen that reads its list.
        {"the top albums", [](SonaraScreens& t) { t.Through({5}); }, ""},
        {"the top tracks", [](SonaraScreens& t) { t.Through({8}); }, ""},
        {"the new releases", [](SonaraScreens& t) { t.Through({11}); }, ""},
        {"the featured albums", [](SonaraScreens& t) { t.Through({14}); }, ""},
        {"an artist's top tracks", [](SonaraScreens& t) { t.Through({FORM_ARTIST_DETAIL, 31}); }, ""},
        {"top albums to a play list", [](SonaraScreens& t) { t.Through({5, 6}); }, ""},
        {"top albums to the basket", [](SonaraScreens& t) { t.Through({5, 7}); }, ""},
        {"top tracks to a play list", [](SonaraScreens& t) { t.Through({8, 9}); }, ""},
        {"top tracks to the basket", [](SonaraScreens& t) { t.Through({8, 10}); }, ""},
        {"new releases to a play list", [](SonaraScreens& t) { t.Through({11, 12}); }, ""},
        {"new releases to the basket", [](SonaraScreens& t) { t.Through({11, 13}); }, ""},
        {"featured albums to a play list", [](SonaraScreens& t) { t.Through({14, 15}); }, ""},
        {"featured albums to the basket", [](SonaraScreens& t) { t.Through({14, 16}); }, ""},
        {"a genre's albums to a play list", [](SonaraScreens& t) { t.Through({FORM_GENRE_ALBUMS, 23}); }, ""},
        {"a genre's albums to the basket", [](SonaraScreens& t) { t.Through({FORM_GENRE_ALBUMS, 24}); }, ""},
        {"an album's tracks to a play list", [](SonaraScreens& t) { t.Through({FORM_ALBUM_DETAIL, 26}); }, ""},
        {"an album's tracks to the basket", [](SonaraScreens& t) { t.Through({FORM_ALBUM_DETAIL, 27}); }, ""},
        {"an artist's albums to a play list", [](SonaraScreens& t) { t.Through({FORM_ARTIST_DETAIL, 29}); }, ""},
        {"an artist's albums to the basket", [](SonaraScreens& t) { t.Through({FORM_ARTIST_DETAIL, 30}); }, ""},
        {"an artist's top tracks to a play list", [](SonaraScreens& t) { t.Through({FORM_ARTIST_DETAIL, 31, 32}); }, ""},
        {"an artist's top tracks to the basket", [](SonaraScreens& t) { t.Through({FORM_ARTIST_DETAIL, 31, 33}); }, ""},
    };
    return screens;
}

namespace {

// Wraps a text key in a function that looks the text up when called, so building the message table
// reads no text and the lookup happens with the application running. Only the pointer is kept, so
// the key must outlive the returned function; the string literals in the table do.
std::function<String()> Key(const char16_t* key) {
    return [key] { return FormText::Text(key); };
}

}  // namespace

// Each row pairs a host opener with a text function, a way of showing and, for popups, a type.
// Texts that the application composes itself come from its own functions, such as
// BasketPurchase::ErrorText and CatalogueFrame::BasketErrorMessage, so a change of wording there
// reaches these rows without an edit. Formatted texts take their number here: the same
// STR_MAXIMUM_NUMBER_OF_TRACKS is filled with 1000 for the play list limit and 400 for the basket
// limit.
const std::vector<Message>& Messages() {
    // Makes an opener for a form that needs nothing prepared. The type is captured by value
    // because the opener runs long after this call has returned, when a reference to the parameter
    // would dangle.
    auto over = [](FormType type) -> Open { return [type](SonaraScreens& t) { t.Show(type); }; };
    // Like the helper above, but goes through Album(), which makes 1002 the current album first,
    // so the album forms have one to read.
    auto album = [](FormType type) -> Open { return [type](SonaraScreens& t) { t.Album(type); }; };
    // Only waits for the featured tab and does not navigate to it, so it relies on the application
    // being at or on its way to that tab. Featured() returns a bool, which would be lost without
    // the ASSERT_TRUE.
    const Open featured = [](SonaraScreens&) { ASSERT_TRUE(SonaraScreens::Featured()); };
    const Open player = [](SonaraScreens& t) { t.Player(); };
    // Creates the play list "Evening" with two tracks and selects it, so the message lies over a
    // filled list.
    const Open playList = [](SonaraScreens& t) { t.WithPlayList(FORM_MY_ALBUM); };
    // Puts album 1002 in the basket, waits until the basket counts one item, then opens the album
    // from its row.
    const Open basketAlbum = [](SonaraScreens& t) { t.BasketAlbum(); };
    // Signs in with the demo account before showing the cards.
    const Open cards = [](SonaraScreens& t) { t.SignedIn(FORM_PAYMENT_INFO); };
    // Presses the sign-in with the given fields and waits for the popup the form raises itself.
    // Two empty strings lead to the address popup; an address with an empty password leads to the
    // password popup. Rows using it are therefore Shows::BY_SCREEN.
    auto signInWith = [](const char* login, const char* password) -> Open {
        // Captures the two pointers, not copies of the characters, so the arguments have to be
        // string literals or otherwise outlive the table.
        return [login, password](SonaraScreens& t) { t.SignInWith(login, password); };
    };
    // Filled on the first call only. The rows hold their own copies of the openers above, so
    // nothing in the table refers to those locals after the function returns. A row that leaves
    // out the fifth value gets E_POPUP_TYPE_OK from the default in Message; the type has no effect
    // on how a box is shown.
    static const std::vector<Message> messages = {
        {"the disk-full box", playList, Key(u"STR_DOWNLOAD_MSG_DISK_FULL"), Shows::BOX},
        {"the play list name taken box", over(FORM_CREATE_MY_ALBUM),
         [] { return String(u"Evening ") + FormText::Text(u"STR_ALREADY"); }, Shows::BOX},
        {"the same name box", over(FORM_CREATE_MY_ALBUM), Key(u"STR_SAME"), Shows::BOX},
        {"the play list limit box", playList, [] { return FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", 1000); },
         Shows::BOX},
        {"the basket limit box", album(FORM_ALBUM_DETAIL),
         [] { return FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", 400); }, Shows::BOX},
        {"the request-failed box", playList, Key(u"STR_REQUEST_FAILED"), Shows::BOX},
        {"the play list too large box", playList, Key(u"STR_PLAYLIST_TOO_LARGE"), Shows::BOX},
        {"the clock box", featured, Key(u"STR_TIME_SET_MSG"), Shows::BOX},
        {"the search keyword box", over(FORM_SEARCH), Key(u"STR_ENTER_KEYWORD"), Shows::BOX},
        {"the connection box", over(FORM_SEARCH), Key(u"STR_NETWORK_CONNECTION_ERROR"), Shows::BOX},
        {"the basket in doubt box", album(FORM_ALBUM_DETAIL), Key(u"STR_BASKET_MSG_CHANGE_UNKNOWN"), Shows::BOX},
        {"the basket in doubt, unread box", over(FORM_BASKET), Key(u"STR_BASKET_MSG_CHANGE_UNKNOWN_UNREAD"), Shows::BOX},
        {"the stopped-waiting box", [](SonaraScreens& t) { t.BasketHolding(); }, Key(u"STR_STOPPED_WAITING"),
         Shows::BOX},
        {"the card holder box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_GUIDETEXT_CARDHOLDER"), Shows::BOX},
        {"the card type box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_CARDTYPE"), Shows::BOX},
        {"the card number box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_CARDNUMBER"), Shows::BOX},
        {"the post code box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_POSTCODE"), Shows::BOX},
        {"the expiry box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_EXPIRY_DATE"), Shows::BOX},
        {"the validation number box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_ENTER_VAL_NUM"), Shows::BOX},
        {"the card added box", over(FORM_ADD_CARD), Key(u"STR_ADDED"), Shows::BOX},
        {"the card in doubt box", over(FORM_ADD_CARD), Key(u"STR_ADDCARD_MSG_UNKNOWN"), Shows::BOX},
        {"the card removal in doubt box", over(FORM_REMOVE_CARD), Key(u"STR_REMOVECARD_MSG_UNKNOWN"), Shows::BOX},
        {"the default card in doubt box", cards, Key(u"STR_PAYMENT_MSG_SELECT_UNKNOWN"), Shows::BOX},
        {"the default card in doubt, list unread box", cards, Key(u"STR_PAYMENT_MSG_SELECT_UNKNOWN_UNREAD"),
         Shows::BOX},
        {"the signed-up box", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_SUCCESS"), Shows::BOX},
        {"the address taken box", over(FORM_SIGN_UP), Key(u"STR_EMAIL_ADDRESS_ALREADY_REGISTERED"), Shows::BOX},
        {"the sign-up in doubt box", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_UNKNOWN"), Shows::BOX},
        {"the sign-up connection box", over(FORM_SIGN_UP), Key(u"STR_NETWORK_CONNECTION_ERROR_MSG"), Shows::BOX},
        {"the preview not found box", album(FORM_ALBUM_DETAIL),
         [] { return BasketPurchase::PlayerErrorText(0xA0000643UL); }, Shows::TIMED_BOX},
        {"the preview disk-full box", album(FORM_ALBUM_DETAIL),
         [] { return BasketPurchase::PlayerErrorText(0xA00009C9UL); }, Shows::TIMED_BOX},
        {"the preview connection box", album(FORM_ALBUM_DETAIL), [] { return BasketPurchase::PlayerErrorText(0); },
         Shows::TIMED_BOX},
        {"the basket not saved box", featured,
         [] { return CatalogueFrame::BasketErrorMessage(REQUEST_TYPE_CREATE_BASKET, REQUEST_ERROR_BASKET_NOT_SAVED); },
         Shows::END_BOX},
        {"the no basket box", featured,
         [] { return CatalogueFrame::BasketErrorMessage(REQUEST_TYPE_CREATE_BASKET, REQUEST_ERROR_ABORTED); },
         Shows::END_BOX},
        {"the loading popup", featured, Key(u"STR_LOADING"), Shows::POPUP, E_POPUP_TYPE_LOADING},
        {"the player's not found popup", player, Key(u"STR_FILE_NOT_FOUND"), Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the player's disk-full popup", player, Key(u"STR_DOWNLOAD_MSG_DISK_FULL"), Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the player's connection popup", player, Key(u"STR_NETWORK_CONNECTION_ERROR"), Shows::POPUP,
         E_POPUP_TYPE_CLOSE},
        {"the sign-in's address popup", signInWith("", ""), Key(u"STR_SIGN_IN_MSG_ENTER_EMAIL"), Shows::BY_SCREEN},
        {"the sign-in's password popup", signInWith("listener@example.com", ""), Key(u"STR_ENTER_PASSWD"),
         Shows::BY_SCREEN},
        {"the sign-in's wrong password popup", over(FORM_SIGN_IN), Key(u"STR_INCORRECT_EMAIL_PASSWD"), Shows::POPUP},
        {"the sign-in's clock popup", over(FORM_SIGN_IN), Key(u"STR_TIME_SET_MSG"), Shows::POPUP},
        {"the sign-in's connection popup", over(FORM_SIGN_IN), Key(u"STR_NETWORK_CONNECTION_ERROR_MSG"), Shows::POPUP},
        {"the sign-in's failure popup", over(FORM_SIGN_IN), Key(u"STR_SIGN_IN_MSG_ERROR"), Shows::POPUP},
        {"the sign-up's address popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_ENTER_EMAIL"), Shows::POPUP},
        {"the sign-up's bad address popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_EMAIL_NOT_VALID"), Shows::POPUP},
        {"the sign-up's confirm popup", over(FORM_SIGN_UP), Key(u"STR_ENTER_AND_CONFIRM_PASSWORD"), Shows::POPUP},
        {"the sign-up's passwords differ popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_PASSWD_NOT_MATCH"),
         Shows::POPUP},
        {"the sign-up's terms popup", over(FORM_SIGN_UP), Key(u"STR_SIGN_UP_MSG_AGREE_TERMS"), Shows::POPUP},
        {"the download error popup", [](SonaraScreens& t) { t.PurchasedAlbum(); },
         [] { return FormText::Text(u"STR_DOWNLOAD_ERROR") + String(u", ") + FormText::Text(u"STR_TRY_AGAIN"); },
         Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the pre-order popup", basketAlbum, Key(u"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
        {"the pre-order-only popup", [](SonaraScreens& t) { t.BasketHolding(); }, Key(u"STR_PRE_ORDER_ONLY_MSG"),
         Shows::POPUP, E_POPUP_TYPE_CONTINUE_CANCEL},
        {"the buy-now popup", basketAlbum, Key(u"STR_BASKET_MSG_BUY_NOW"), Shows::POPUP, E_POPUP_TYPE_OK_CANCEL},
        {"the purchase error popup", basketAlbum, [] { return BasketPurchase::ErrorText(REQUEST_ERROR_ABORTED); },
         Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the purchase not written down popup", basketAlbum,
         [] { return BasketPurchase::ErrorText(REQUEST_ERROR_STORAGE_FULL); }, Shows::POPUP, E_POPUP_TYPE_CLOSE},
        {"the purchase in doubt popup", basketAlbum, Key(u"STR_BASKET_MSG_PURCHASE_UNKNOWN"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
        {"the register a card popup", basketAlbum, Key(u"STR_REGISTER_CARD_FIRST"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
        {"the purchase complete popup", basketAlbum, Key(u"STR_BASKET_MSG_PURCHASE_COMPLETE"), Shows::POPUP,
         E_POPUP_TYPE_OK_CANCEL},
    };
    return messages;
}

// True when the message ends up as a SimplePopup, whether ShowMessage creates it or the screen has
// already raised it. The tour uses this to judge such a message as a screen instead of a message
// box, and to expect IDC_POPUP_BUTTON_0 on it unless it is the loading popup. A new value of Shows
// that leads to a popup has to be added here as well.
bool Popup(const Message& m) { return m.shows == Shows::POPUP || m.shows == Shows::BY_SCREEN; }

// Needs t.forms to be set, which the tour does right after launch. It returns void because the
// ASSERT macros leave a function with a plain return.
void ShowMessage(SonaraScreens& t, const Message& m, bool turned) {
    // Comes first because the host screen must be current before a message can lie over it. For a
    // BY_SCREEN row this call also brings up the popup.
    m.host(t);
    // The turn happens before a box or popup is created, so those are laid out on a screen already
    // in landscape. A BY_SCREEN popup is up by now and is turned together with its screen.
    if (turned) ASSERT_EQ(Qel::Ui::UiDriver().Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
    // Read after the host has run, so it is the form the message belongs to. Only the POPUP case
    // uses the pointer, but the check below applies to each way of showing, and a current form
    // that is not a BaseForm fails the test.
    auto* form = dynamic_cast<BaseForm*>(t.forms->m_pFrame->GetCurrentForm());
    ASSERT_NE(form, nullptr);
    // m.text() is called inside the cases, after the host has opened, so the text is looked up in
    // the running application. There is no default label, which lets a compiler warn when a value
    // is added to Shows and not handled here.
    switch (m.shows) {
    case Shows::BOX: FormText::ShowMessage(m.text()); break;
    case Shows::TIMED_BOX: BasketPurchase::ShowTimedMessage(m.text()); break;
    case Shows::END_BOX: CatalogueFrame::EndWithMessage(m.text()); break;
    // Nothing is created here: the popup came from the host opener, and m.text() serves as the
    // expected wording, not as text to show.
    case Shows::BY_SCREEN:
        // Guards the GetText() call below, which would otherwise go through a null pointer if the
        // popup had closed.
        ASSERT_NE(SimplePopup::ms_pGlobalSimplePopup, nullptr);
        // EXPECT and not ASSERT: a wrong wording is recorded as a failure while the function runs
        // on to its normal end.
        EXPECT_EQ(SimplePopup::ms_pGlobalSimplePopup->GetText(), m.text());
        break;
    case Shows::POPUP:
        // The only case that passes m.type on, so a row's fifth value decides the kind of popup
        // made here.
        SimplePopup::CreateAndShow(form, form, 0, String(), m.text(), m.type);
        // SonaraScreens::Settle() first waits until no loading popup is up. With the loading popup
        // as the message itself, that wait would run its full 20000 ms and then fail, so this case
        // settles the driver directly. Other popup types pass that wait at once.
        if (m.type == E_POPUP_TYPE_LOADING) Qel::Ui::UiDriver().Settle();   // it stays till closed
        else SonaraScreens::Settle();
        break;
    }
}
