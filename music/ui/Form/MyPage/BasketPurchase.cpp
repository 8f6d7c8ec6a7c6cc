/*
 * Stateless helpers for a purchase: popups, error texts, the card confirmation and the track data
 * for a preview. Popups carry the caller's listener and popup id, so the answer is handled there
 * and not here. The card text is built from the data manager's card list as it stands at the call,
 * so the cards must be loaded before it is asked for.
 */
#include "Form/MyPage/BasketPurchase.h"

#include "Form/Base/FormText.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "data/DataManager.h"

using Qel::Base::String;
using FormText::Text;

namespace BasketPurchase {

void Show(Qel::Ui::Controls::Form& form, IPopupEventListener& listener, int popupId, const String& text,
          PopupType type) {
    SimplePopup::CreateAndShow(&form, &listener, popupId, String(), text, type, false, String());
}

void ShowLoading(Qel::Ui::Controls::Form& form, IPopupEventListener& listener, int popupId) {
    Show(form, listener, popupId, Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
}

String ErrorText(RequestError error) {
    // The purchase could not be written down, and so was not sent.
    if (error == REQUEST_ERROR_STORAGE_FULL) return Text(u"STR_BASKET_MSG_PURCHASE_NO_STORAGE");
    // Only an aborted request gets two lines, the connection message above the general purchase
    // error.
    if (error != REQUEST_ERROR_ABORTED) return Text(u"STR_BASKET_MSG_PURCHASE_ERROR");
    String text = Text(u"STR_NETWORK_CONNECTION_ERROR_MSG");
    text.Append(u"\n");
    text.Append(Text(u"STR_BASKET_MSG_PURCHASE_ERROR"));
    return text;
}

String PlayerErrorText(unsigned long result) {
    switch (result) {
    case 0xA0000643UL: return Text(u"STR_FILE_NOT_FOUND");
    case 0xA00009C9UL: return Text(u"STR_DOWNLOAD_MSG_DISK_FULL");
    default: return Text(u"STR_NETWORK_CONNECTION_ERROR");
    }
}

void ShowTimedMessage(const String& text) {
    Qel::Ui::Controls::MessageBox box;
    box.Construct(String(), text, Qel::Ui::Controls::MSGBOX_STYLE_NONE, 3000);
    int answer = 0;
    box.ShowAndWait(answer);
}

// Returns false and leaves text untouched when there is no data manager, no card or no default
// among them. Should several cards be marked default, lastWins picks between them: with cards 0
// and 2 marked, false gives card 0 and true gives card 2.
bool DefaultCardText(bool lastWins, int maxLength, String& text) {
    DataManager* data = DataManager::ms_this;
    if (!data || data->GetUserCardCount() < 1) return false;
    const Card* chosen = nullptr;
    for (int i = 0; i < data->GetUserCardCount(); ++i) {
        const Card* card = data->GetUserCard(i);
        if (!card || !card->m_bDefault) continue;
        chosen = card;
        if (!lastWins) break;
    }
    if (!chosen) return false;
    String card = chosen->m_strType;
    card.Append(u"(");
    card.Append(chosen->m_strLast4Digits);
    card.Append(u")");
    // The card goes into the translated pattern as type and digits, such as TYPE(1234).
    text.Format(maxLength, Text(u"STR_BASKET_MSG_PAY_CARD_CONFIRM").GetPointer(), card.GetPointer());
    return true;
}

StreamingMp3AddInfo PreviewInfo(const Track& track) { return TracksToPlaylist::FromTrack(track); }

}  // namespace BasketPurchase
