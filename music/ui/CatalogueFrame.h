#pragma once
// What every catalogue screen shares on top of the base form: the loading
// popup, the header with its now-playing and go-to-basket buttons, the text
// footer, pictures of list items, the frame's reaction to request errors,
// and the request log lines (the one-shot tool-tip is the base form's). Main thread.

#include <initializer_list>
#include <utility>

#include "Form/Base/BaseForm.h"
#include "Player/IMusicPlayerEventListener.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "request/RequestData.h"

namespace CatalogueFrame {

constexpr int kLoadingPopup = 1000;
constexpr int kPlayerAction = 100;

// A packaged picture, or a downloaded one by its id (null when not held).
Qel::Graphics::Bitmap* Picture(const char16_t* key);
Qel::Graphics::Bitmap* NetPicture(const Qel::Base::String& id);

// The loading popup: no buttons, the processing animation and "STR_LOADING".
void ShowLoading(Qel::Ui::Controls::Form& form, IPopupEventListener& listener, int popupId = kLoadingPopup);

// The header: title, the now-playing button on the left (shown while the
// main player is busy; with keepWhilePreview only the stopped main player
// removes it) and, with a basket action, the go-to-basket button on the right.
void SetUpHeader(Qel::Ui::Controls::Header& header, Qel::Ui::IActionEventListener& listener,
                 const Qel::Base::String& title, int basketAction, bool keepWhilePreview = false,
                 int playerAction = kPlayerAction);
// The now-playing rule on a player state change: the main player's stop
// removes the button, its start sets it again when the header has none.
void FollowPlayer(Qel::Ui::Controls::Header* header, MusicPlayerType type, MusicPlayerState state,
                  int playerAction = kPlayerAction);

// The text footer with the items (action, "STR_" key), and the back button
// with the form as its own back listener when asked for.
void SetUpFooter(BaseForm& form, Qel::Ui::Controls::Footer& footer, Qel::Ui::IActionEventListener& listener,
                 std::initializer_list<std::pair<int, const char16_t*>> items, bool backButton);

// Asks for the picture of a record when it is not held yet.
void RequestPicture(int imageType, const Qel::Base::String& recordId, const Qel::Base::String& url,
                    const Qel::Base::String& pictureId, int index, bool useCache = false);

// The frame's part of a request error: the loading popup closes and error 1
// shows the network-error box. The caller ends with the base's handler.
void OnError(BaseForm& form, RequestError error);

// The network-error box as the last thing a handler does: the box runs the
// main loop for its two seconds, in which the screen may be left and
// deleted; then, with goBack and only while the screen is still shown, one
// step back.
void ShowNetworkErrorLast(BaseForm& form, bool goBack);

// A stored basket the service no longer knows (its contents request failed
// with error code 7001, as after the service forgot what it issued): the
// basket file goes, a new basket is asked for and the form says so in a
// notice at its foot; true when that was the case (the form keeps its loading popup and
// goes on when the new basket comes).
bool RenewRejectedBasket(BaseForm& form, RequestType type);
// Whether the outcome is that of the basket read the service sends again
// after a change whose outcome is unknown, which no screen's basket step
// waits for (RequestManager::kBasketReadAgain).
bool IsBasketReadAgain(RequestType type, const RequestData* data);
// Any other basket that could not be created or loaded ends the
// application. The reason, read from the stored error; a basket that could
// not be saved is deleted on the way.
Qel::Base::String BasketErrorMessage(RequestType type, RequestError error);
// The reason in a modal box, whose OK (or the back key) terminates; true when
// it was asked for.
bool EndWithMessage(const Qel::Base::String& message);

// The catalogue's bar at the foot of the form's client area (0, 582, 480, 32).
void DrawBar(Qel::Ui::Controls::Form& form);

// The request log lines of a class.
void LogCompleted(const char* className, RequestType type);
void LogError(const char* className, RequestType type);

}  // namespace CatalogueFrame
