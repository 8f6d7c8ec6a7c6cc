#pragma once
// What the two basket screens share on the way to a purchase: the popups
// they show, the purchase error text, the card the user pays with, the
// message of a preview that failed to open and the play-list record of a
// basket track. Main thread.

#include "Control/SimplePopup.h"
#include "Player/Mp3Records.h"
#include "Qel/Base/String.h"
#include "request/RequestData.h"

class Track;

namespace BasketPurchase {

constexpr int kLoadingPopup = 1000;

// The global popup of the form with an empty title and no ask-show box.
void Show(Qel::Ui::Controls::Form& form, IPopupEventListener& listener, int popupId, const Qel::Base::String& text,
          PopupType type);
// The loading popup with the text of "STR_LOADING".
void ShowLoading(Qel::Ui::Controls::Form& form, IPopupEventListener& listener, int popupId = kLoadingPopup);
// The text of a failed card list or purchase: with the connection's text
// when it failed; a purchase not sent for want of storage says so.
Qel::Base::String ErrorText(RequestError error);
// The text for a preview that failed to open with the player's result.
Qel::Base::String PlayerErrorText(unsigned long result);
// Shows the text for 3000 ms in a message box without buttons and waits.
void ShowTimedMessage(const Qel::Base::String& text);
// The card confirmation of the user's default card ("type(1234)" as the
// argument); false when no card is the default. Of several defaults the
// first or the last that the card map gives is named.
bool DefaultCardText(bool lastWins, int maxLength, Qel::Base::String& text);
// The preview-list record of a catalogue track.
StreamingMp3AddInfo PreviewInfo(const Track& track);

}  // namespace BasketPurchase
