#pragma once
// A featured album's editorial description (form 35), opened from the album
// page and from the basket's album screen: a read-only text under the
// title, the attribution bar, and (unless opened from the basket's album
// screen) the basket button and the search, play-list and basket actions.
// An album that is not a held featured album shows no text. Main thread.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/TextBox.h"

class AlbumInfoForm : public BaseForm, public Qel::Ui::IActionEventListener {
public:
    enum : int {
        kPlayerAction = 100, kBasketAction = 110, kPlaylistAction = 200, kToBasketAction = 210, kSearchAction = 220,
    };

    bool Construct() override;
    result OnInitializing() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;

    Qel::Ui::Controls::TextBox* GetTextBox() const { return m_pTextBox; }

private:
    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::TextBox* m_pTextBox = nullptr;
    Qel::Base::String m_strAlbumId;
};
