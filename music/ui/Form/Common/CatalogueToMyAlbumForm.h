#pragma once
// The pick-to-play-list screens of the catalogue lists: the rows, check
// marks and count bar of the pick-to-basket screens, but Add leads to the
// play-list picker (through the history, which keeps the check marks) and,
// back from it with a play list chosen, every checked track and every
// track of the checked albums (fetched one album at a time) is appended to
// that play list, which is saved; the previous screen shows what happened.
// A failing album's track list cancels the rest: nothing is added. Main
// thread.

#include "Form/Common/AlbumTracksFetch.h"
#include "Form/Common/CatalogueToBasketForm.h"

class CatalogueToMyAlbumForm : public CatalogueToBasketForm {
public:
    static constexpr long long kNeededStorage = 1048576;

    result OnInitializing() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // Appends what is checked to play list k (the picker's choice).
    void AddToSelectedMyAlbum(int k);
    bool IsFetching() const { return m_fetch.IsRunning(); }

protected:
    // The member lists what the basket screen basketForm lists.
    CatalogueToMyAlbumForm(FormType basketForm, FormType formId, const char* logTag);
    void OnConfirm() override;

private:
    static const Member& MemberOf(FormType basketForm, FormType formId, const char* logTag);
    void AddAndGoBack(const std::vector<StreamingMp3AddInfo>& tracks);

    int m_nPlayListIndex = -1;
    AlbumTracksFetch m_fetch;
};

// The album chart (form 6), the track chart (9), the new releases (12),
// the featured albums (15), the genre's albums (23), an album page's tracks
// and similar albums (26), an artist's albums (29) and top tracks (32).
class TopAlbumsToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    TopAlbumsToMyAlbumForm() : CatalogueToMyAlbumForm(7, 6, "TopAlbumsToMyAlbumForm") {}
};
class TopTracksToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    TopTracksToMyAlbumForm() : CatalogueToMyAlbumForm(10, 9, "TopTracksToMyAlbumForm") {}
};
class NewReleasesToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    NewReleasesToMyAlbumForm() : CatalogueToMyAlbumForm(13, 12, "NewReleasesToMyAlbumForm") {}
};
class FeaturedAlbumsToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    FeaturedAlbumsToMyAlbumForm() : CatalogueToMyAlbumForm(16, 15, "FeaturedAlbumsToMyAlbumForm") {}
};
class GenreAlbumsToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    GenreAlbumsToMyAlbumForm() : CatalogueToMyAlbumForm(24, 23, "GenreAlbumsToMyAlbumForm") {}
};
class AlbumDetailToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    AlbumDetailToMyAlbumForm() : CatalogueToMyAlbumForm(27, 26, "AlbumDetailToMyAlbumForm") {}
};
class ArtistDetailToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    ArtistDetailToMyAlbumForm() : CatalogueToMyAlbumForm(30, 29, "ArtistDetailToMyAlbumForm") {}
};
class ArtistTopTracksToMyAlbumForm : public CatalogueToMyAlbumForm {
public:
    ArtistTopTracksToMyAlbumForm() : CatalogueToMyAlbumForm(33, 32, nullptr) {}
};
