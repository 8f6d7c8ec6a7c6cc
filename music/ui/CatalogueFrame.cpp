/*
 * Sets up and updates the parts that catalogue screens have in common, as free functions that keep
 * no state of their own. They work on the form, header or footer passed in and reach the player,
 * the pictures, the requests and the stored basket through global instances, which are checked for
 * null before use. A screen calls the set-up functions once its controls exist, then passes player
 * changes and request outcomes on. The functions that show a modal box run the main loop, so a
 * caller must expect its screen to have changed when they return.
 */
#include "CatalogueFrame.h"

#include <memory>

#include "Qel/Graphics/Canvas.h"

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/App/Application.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "commerce/BasketRequests.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using namespace Qel::Ui::Controls;

namespace CatalogueFrame {

Bitmap* Picture(const char16_t* key) { return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr; }

// An empty id counts as a picture not held, so callers can pass the id of a record that has none
// yet.
Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

void ShowLoading(Form& form, IPopupEventListener& listener, int popupId) {
    SimplePopup::CreateAndShow(&form, &listener, popupId, String(), FormText::Text(u"STR_LOADING"),
                               E_POPUP_TYPE_LOADING, false, String());
}

namespace {

// Without the normal picture no button is set at all; a missing pressed picture only leaves that
// state without its own icon.
void SetPlayerButton(Header& header, int action) {
    Bitmap* normal = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    if (!normal) return;
    ButtonItem left;
    left.Construct(BUTTON_ITEM_STYLE_ICON, action);
    left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal);
    if (Bitmap* pressed = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_PRESS")) left.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
    header.SetButton(BUTTON_POSITION_LEFT, left);
}

}  // namespace

void SetUpHeader(Header& header, Qel::Ui::IActionEventListener& listener, const String& title, int basketAction,
                 bool keepWhilePreview, int playerAction) {
    // Cleared first, so that a header set up again does not keep a player button that no longer
    // applies.
    header.RemoveAllButtons();
    header.RemoveAllItems();
    MusicPlayer* p = MusicPlayer::ms_this;
    bool mainBusy = p && p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() != E_PLAYER_STATE_STOPPED;
    bool mainStopped = !p || (p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() == E_PLAYER_STATE_STOPPED);
    // The two rules differ while a player of another type is active: mainBusy is false then, so
    // the button is left out, but mainStopped is false as well, so with keepWhilePreview the
    // button is shown. With no player at all neither rule shows it.
    if (keepWhilePreview ? !mainStopped : mainBusy) SetPlayerButton(header, playerAction);
    if (basketAction >= 0) {
        if (Bitmap* normal = Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL")) {
            ButtonItem right;
            right.Construct(BUTTON_ITEM_STYLE_ICON, basketAction);
            right.SetIcon(BUTTON_ITEM_STATUS_NORMAL, normal);
            if (Bitmap* pressed = Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_PRESS"))
                right.SetIcon(BUTTON_ITEM_STATUS_PRESSED, pressed);
            header.SetButton(BUTTON_POSITION_RIGHT, right);
        }
    }
    header.SetStyle(HEADER_STYLE_TITLE);
    header.SetTitleText(title);
    header.AddActionEventListener(listener);
}

void FollowPlayer(Header* header, MusicPlayerType type, MusicPlayerState state, int playerAction) {
    // State changes of another player type are ignored, so the end of a preview does not take away
    // the main player's button.
    if (!header || type != E_PLAYER_TYPE_BASIC) return;
    // States other than stopped and playing leave the button as it is. The check for a button
    // already set spares a rebuild and a redraw each time playing is reported again.
    if (state == E_PLAYER_STATE_STOPPED) {
        header->RemoveButtonAt(BUTTON_POSITION_LEFT);
        header->RequestRedraw();
    } else if (state == E_PLAYER_STATE_PLAYING && !header->IsButtonSet(BUTTON_POSITION_LEFT)) {
        SetPlayerButton(*header, playerAction);
        header->RequestRedraw();
    }
}

void SetUpFooter(BaseForm& form, Footer& footer, Qel::Ui::IActionEventListener& listener,
                 std::initializer_list<std::pair<int, const char16_t*>> items, bool backButton) {
    footer.RemoveAllButtons();
    footer.RemoveAllItems();
    footer.SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    // The order of the list gives each item its index, by which a screen later enables or disables
    // it, as AlbumDetailForm does with items 1 and 2.
    for (const auto& [action, key] : items) {
        FooterItem item;
        item.Construct(action);
        item.SetText(FormText::Text(key));
        footer.AddItem(item);
    }
    footer.AddActionEventListener(listener);
    if (backButton) {
        footer.SetBackButton();
        form.SetFormBackEventListener(&form);
    }
}

void RequestPicture(int imageType, const String& recordId, const String& url, const String& pictureId, int index,
                    bool useCache) {
    // A picture already held, or a record without an id, sends nothing, so screens can call this
    // for a whole list each time records arrive.
    if (NetPicture(pictureId) || recordId.IsEmpty() || !RequestManager::ms_this) return;
    RequestManager::ms_this->RequestImage(static_cast<ImageType>(imageType), recordId, url, index, useCache, false, -1,
                                          -1, false);
}

void OnError(BaseForm& form, RequestError error) {
    SimplePopup::ClosePopup();
    if (error == 1) form.ShowNetworkError();
}

void ShowNetworkErrorLast(BaseForm& form, bool goBack) {
    // Taken before the box is shown: afterwards form may refer to a deleted screen and must not be
    // touched.
    const void* shown = &form;
    form.ShowNetworkError();
    FormManager* forms = FormManager::ms_this;
    // Only the address is compared: the screen may be gone.
    if (goBack && forms && forms->m_pFrame && forms->m_pFrame->GetCurrentForm() == shown) forms->HistoryBack();
}

bool RenewRejectedBasket(BaseForm& form, RequestType type) {
    DataManager* d = DataManager::ms_this;
    RequestManager* r = RequestManager::ms_this;
    // The stored error code is read here, before it is cleared below. Any other request type or
    // code leaves the basket as it was.
    if (type != REQUEST_TYPE_BASKET_INFO || !d || !r || d->GetErrorCode() != String(u"7001")) return false;
    d->DeleteBasket(String(kBasketFile));
    d->RemoveAllBasketItem();
    d->SetBasketID(String());
    d->SetBasketReady(false);
    d->SetErrorCode(String());
    d->SetErrorMessage(String());
    // The old basket is already gone at this point. When no new one can be asked for, false lets
    // the caller handle this like any other basket failure.
    if (!r->RequestCreateBasket()) return false;
    form.ShowNoticeAtFoot(FormText::Text(u"STR_BASKET_RENEWED"), 4000);
    return true;
}

bool IsBasketReadAgain(RequestType type, const RequestData* data) {
    // Outcomes that come without data are never taken for the repeated read.
    return type == REQUEST_TYPE_BASKET_INFO && data && data->index == RequestManager::kBasketReadAgain;
}

String BasketErrorMessage(RequestType, RequestError error) {
    DataManager* d = DataManager::ms_this;
    if (error == REQUEST_ERROR_BASKET_NOT_SAVED && d) d->DeleteBasket(String(kBasketFile));
    // The reason and the announcement that the application closes become two lines of one message,
    // ready for EndWithMessage.
    String message = FormText::Text(error == REQUEST_ERROR_BASKET_NOT_SAVED ? u"STR_DOWNLOAD_MSG_DISK_FULL"
                                                                             : u"STR_NETWORK_ERROR");
    message.Append(u"\n");
    message.Append(FormText::Text(u"STR_APPLICATION_WILL_BE_CLOSED"));
    return message;
}

bool EndWithMessage(const String& message) {
    // Blocks until the box is answered. If the box cannot be shown, the application is not ended
    // and the caller gets false.
    MessageBox box;
    box.Construct(String(), message, MSGBOX_STYLE_OK, 0);
    int answer = 0;
    // OK is its only button: the back key, which closes the box as Close,
    // ends the application as OK does.
    if (box.ShowAndWait(answer) != E_SUCCESS) return false;
    if (Qel::App::Application* app = Qel::App::Application::GetInstance()) app->Terminate();
    return true;
}

void DrawBar(Form& form) {
    // The canvas belongs to this function and is released on return, also when the bar's picture
    // is missing.
    std::unique_ptr<Qel::Graphics::Canvas> canvas(form.GetClientAreaCanvasN());
    Bitmap* bar = Picture(u"RES_COMMON_IMAGE_CATALOGUE_BAR_BG");
    if (canvas && bar) canvas->DrawBitmap(Qel::Graphics::Rectangle(0, 582, 480, 32), *bar);
}

void LogCompleted(const char* className, RequestType type) {
    SONARA_LOG(LOG_TYPE_DETAIL, className, "Request completed -> request type: %d", static_cast<int>(type));
}

void LogError(const char* className, RequestType type) {
    SONARA_LOG(LOG_TYPE_DETAIL, className, "Request error occurred -> request type: %d", static_cast<int>(type));
}

}  // namespace CatalogueFrame
