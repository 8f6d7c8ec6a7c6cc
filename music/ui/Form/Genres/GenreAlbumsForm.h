#pragma once
// The albums of the genre chosen on the genres tab (form 22): its most
// popular albums in a strip and its new albums in a list paged 20 at a time
// up to 200 rows. An album opens its page; the footer leads to search and
// to the play-list and basket selections of the genre's albums; the header
// to the player and the basket. The first failure of a list request shows
// the network-error box and goes back. Main thread.

#include "Form/Base/GenreAlbumsViewForm.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"

class GenreAlbumsForm : public GenreAlbumsViewForm {
public:
    static constexpr int kBasketAction = 110;
    static constexpr int kSearchAction = 220;
    static constexpr int kPlaylistAction = 200;
    static constexpr int kToBasketAction = 210;
    static constexpr int kRowLimit = 200;

    GenreAlbumsForm();
    result OnInitializing() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;

protected:
    void OnListShown(RequestType type) override;
    void OpenAlbum(const Qel::Base::String& albumId) override;

private:
    void EnableSelections(bool enabled);

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    bool m_bErrorToggle = false;
};
