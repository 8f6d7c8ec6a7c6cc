#include "Form/Base/GenreAlbumsViewForm.h"

#include <algorithm>

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Player/MusicPlayer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr ImageType kAlbumSmall = static_cast<ImageType>(1);
constexpr ImageType kAlbumMiddle = static_cast<ImageType>(2);
constexpr int kLoadingTextElement = 400;
constexpr int kLoadingIconElement = 410;

DataManager* Data() { return DataManager::ms_this; }

Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

Qel::Graphics::Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

// The largest caption size, from the strip's own 26 down to 16, at which
// every artist name of the strip fits the icons' width.
int CaptionSize() {
    constexpr int kWidth = 130;
    int size = 26;
    for (int i = 0; Data() && i < Data()->GetGenreTopAlbumCount(); ++i) {
        Album* album = Data()->GetGenreTopAlbum(i);
        Qel::Graphics::Dimension extent;
        while (album && size > 16 && Util::GetTextExtent(size, album->m_strArtistName, extent, Qel::Graphics::FONT_STYLE_PLAIN) &&
               extent.width > kWidth)
            size -= 2;
    }
    return size;
}

}  // namespace

// ---- Providers ----------------------------------------------------------------------

int IconViewProvider::GetItemCount() { return Data() ? Data()->GetGenreTopAlbumCount() : 0; }

IconListViewItem* IconViewProvider::CreateItem(int index) {
    Album* album = Data() ? Data()->GetGenreTopAlbum(index) : nullptr;
    if (!album) return nullptr;
    Qel::Graphics::Bitmap* picture = NetPicture(album->m_strMiddleBitmapID);
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_MIDDLE");
    if (!picture) return nullptr;
    auto* item = new IconListViewItem();
    item->Construct(*picture, &album->m_strArtistName);
    return item;
}

bool IconViewProvider::DeleteItem(int, IconListViewItem* item) {
    delete item;
    return true;
}

int ListViewProvider::GetItemCount() { return Data() ? Data()->GetGenreNewAlbumCount() : 0; }

ListItemBase* ListViewProvider::CreateItem(int index, int itemWidth) {
    DataManager* data = Data();
    const bool loadingRow = !data || index >= data->GetGenreNewAlbumCount();
    Album* album = loadingRow ? nullptr : data->GetGenreNewAlbum(index);
    if (!loadingRow && !album) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    if (album) {
        Qel::Graphics::Bitmap* picture = NetPicture(album->m_strSmallBitmapID);
        if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
        if (picture) item->AddElement(Rectangle(8, 2, 96, 96), 300, *picture);
        item->AddElement(Rectangle(114, 8, 354, 44), 310, album->m_strTitle, 38, m_titleColour, m_titleColour,
                         m_titleColour, true);
        item->AddElement(Rectangle(114, 52, 354, 30), 320, album->m_strArtistName, 30, TextColours::kSecondLine,
                         Color(255, 255, 255, 255), TextColours::kSecondLine, true);
        return item;
    }
    if (!m_pLoading) {
        m_pLoading = std::make_unique<LoadingAnimationRenderer>();
        m_pLoading->LoadLoadingImage();
    }
    m_pLoading->SetNextLoadingFrame();   // each rebuild of the row is one frame on
    String text = Text(u"STR_LOADING_ALBUMS");
    Rectangle textRect, iconRect;
    LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, iconRect);
    const Color colour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(textRect, kLoadingTextElement, text, 38, colour, colour, colour, true);
    item->AddElement(iconRect, kLoadingIconElement, *m_pLoading);
    return item;
}

bool ListViewProvider::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// ---- The screen ---------------------------------------------------------------------

GenreAlbumsViewForm::~GenreAlbumsViewForm() { m_loadingTicker.Stop(); }

bool GenreAlbumsViewForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

HistoryFormData* GenreAlbumsViewForm::CreateFormData() const {
    auto* data = new HistoryFormData();
    if (Data()) data->m_genreType = Data()->GetSelectedGenre();
    return data;
}

void GenreAlbumsViewForm::AddViews() {
    if (RequestManager* requests = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_GENRE_TOP_ALBUM, REQUEST_TYPE_GENRE_NEW_ALBUM})
            requests->AddRequestEventListener(t, *this);
    m_pIconList = new IconListView();
    m_pIconList->Construct(Rectangle(0, 32, 480, 160), Dimension(130, m_look.iconHeight), ICON_LIST_VIEW_STYLE_NORMAL,
                           ICON_LIST_VIEW_SCROLL_DIRECTION_HORIZONTAL);
    m_pIconList->SetName(String(u"IDC_TOP_ALBUMS"));
    m_pIconList->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_LEFT, 10);
    // Room under the tallest icons for their captions inside the 160-pixel strip.
    if (m_look.iconHeight > 116) m_pIconList->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_TOP, 0);
    m_pIconList->SetItemSpacing(30, 0);
    m_pIconList->SetTextOfEmptyList(Text(u"STR_LOADING"));
    m_pIconList->SetItemProvider(m_iconProvider);
    m_pIconList->AddIconListViewItemEventListener(*this);
    m_pIconList->SetItemTextSize(CaptionSize());
    m_pIconList->SetItemTextColor(m_look.captionColour);
    m_pIconList->SetItemTextVerticalAlignment(ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_OUTSIDE_BOTTOM);
    m_pIconList->AddScrollEventListener(*this);
    AddControl(*m_pIconList);

    m_pList = new ListView();
    // Its height where the client area has it; no taller than this host's.
    m_pList->Construct(Rectangle(0, 224, 480, std::min(m_look.listHeight, GetClientAreaBounds().height - 224)), true,
                       false);
    m_pList->SetName(String(u"IDC_NEW_ALBUMS"));
    m_pList->SetItemProvider(m_listProvider);
    m_pList->SetTextOfEmptyList(Text(u"STR_LOADING"));
    m_pList->AddListViewItemEventListener(*this);
    m_pList->AddScrollEventListener(*this);
    AddControl(*m_pList);
}

void GenreAlbumsViewForm::LoadLists() {
    DataManager* data = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return;
    if (data->GetGenreNewAlbumCount() == 0 || data->GetGenreTopAlbumCount() == 0) {
        SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
        requests->RequestGenreTopAlbum(data->GetSelectedGenre(), m_nTopPage);
        requests->RequestGenreNewAlbum(data->GetSelectedGenre(), m_nNewPage);
    } else {
        RequestTopAlbumImage();
        RequestNewAlbumImage();
    }
}

result GenreAlbumsViewForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    m_loadingTicker.Stop();
    return BaseForm::OnTerminating();
}

void GenreAlbumsViewForm::RequestTopAlbumImage() {
    DataManager* data = Data();
    RequestManager* requests = RequestManager::ms_this;
    for (int i = 0; data && requests && i < data->GetGenreTopAlbumCount(); ++i)
        if (Album* a = data->GetGenreTopAlbum(i); a && !NetPicture(a->m_strMiddleBitmapID))
            requests->RequestImage(kAlbumMiddle, a->m_strID, a->m_strMiddleImageUrl, kTopAlbumPosition + i, false,
                                   false, -1, -1, false);
}

void GenreAlbumsViewForm::RequestNewAlbumImage() {
    DataManager* data = Data();
    RequestManager* requests = RequestManager::ms_this;
    for (int i = 0; data && requests && i < data->GetGenreNewAlbumCount(); ++i)
        if (Album* a = data->GetGenreNewAlbum(i); a && !NetPicture(a->m_strSmallBitmapID))
            requests->RequestImage(kAlbumSmall, a->m_strID, a->m_strSmallImageUrl, kNewAlbumPosition + i, false, false,
                                   -1, -1, false);
}

void GenreAlbumsViewForm::OnScrollEndReached(Qel::Ui::Control& source, ScrollEndEvent type) {
    DataManager* data = Data();
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return;
    if (&source == m_pIconList && type == SCROLL_END_EVENT_END_RIGHT) {
        if (m_look.pageTopAlbums && data->GetGenreTopAlbumCount() < 100)
            requests->RequestGenreTopAlbum(data->GetSelectedGenre(), ++m_nTopPage);
        return;
    }
    if (&source != m_pList || type != SCROLL_END_EVENT_END_BOTTOM || m_bLoading) return;
    int held = data->GetGenreNewAlbumCount();
    if (held >= data->GetGenreNewAlbumTotal() || held >= m_look.newAlbumLimit) return;
    if (m_pList->GetItemCount() == held) m_pList->RefreshList(held, LIST_REFRESH_TYPE_ITEM_ADD);
    m_loadingTicker.Start(*this);
    m_bLoading = true;
    requests->RequestGenreNewAlbum(data->GetSelectedGenre(), ++m_nNewPage);
}

void GenreAlbumsViewForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (!m_loadingTicker.Is(timer)) return;
    if (m_pList && Data()) m_pList->RefreshList(Data()->GetGenreNewAlbumCount(), LIST_REFRESH_TYPE_ITEM_MODIFY);
    m_loadingTicker.Restart();
}

void GenreAlbumsViewForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_GENRE_TOP_ALBUM) {
        if (m_nTopPage > 1) SimplePopup::ClosePopup();
        OnListShown(type);
        if (m_pIconList) {
            m_pIconList->SetItemTextSize(CaptionSize());
            // Answered: an empty strip says so instead of loading.
            m_pIconList->SetTextOfEmptyList(Text(u"STR_NO_ALBUMS"));
            m_pIconList->UpdateList();
        }
        RequestRedraw();
        RequestTopAlbumImage();
    } else if (type == REQUEST_TYPE_GENRE_NEW_ALBUM) {
        SimplePopup::ClosePopup();
        OnListShown(type);
        m_bLoading = false;
        m_loadingTicker.Stop();
        if (m_pList) {
            m_pList->SetTextOfEmptyList(Text(u"STR_NO_ALBUMS"));
            m_pList->UpdateList();
        }
        RequestRedraw();
        RequestNewAlbumImage();
    } else if (type == REQUEST_TYPE_IMAGE && data) {
        if (data->index >= kNewAlbumPosition && m_pList)
            m_pList->RefreshList(data->index - kNewAlbumPosition, LIST_REFRESH_TYPE_ITEM_MODIFY);
        else if (data->index >= kTopAlbumPosition && m_pIconList)
            m_pIconList->RefreshList(data->index - kTopAlbumPosition, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void GenreAlbumsViewForm::OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus status) {
    if (status != ICON_LIST_VIEW_ITEM_SELECTED || !Data()) return;
    if (Album* album = Data()->GetGenreTopAlbum(index)) OpenAlbum(album->m_strID);
}

void GenreAlbumsViewForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status) {
    DataManager* data = Data();
    if (status != LIST_ITEM_STATUS_SELECTED || !data || index >= data->GetGenreNewAlbumCount()) return;
    if (Album* album = data->GetGenreNewAlbum(index)) OpenAlbum(album->m_strID);
}

// The two section bands with their titles (none without the band picture).
result GenreAlbumsViewForm::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetClientAreaCanvasN());
    Qel::Graphics::Bitmap* band = Picture(m_look.bandKey);
    if (!canvas || !band) return E_SUCCESS;
    for (auto [y, key] : {std::pair{0, u"STR_MOST_POPULAR"}, std::pair{192, u"STR_NEW_RELEASES"}}) {
        canvas->DrawBitmap(Rectangle(0, y, 480, 32), *band);
        Util::DrawText(canvas.get(), 36, y, Text(key), m_look.bandFontSize, Color::COLOR_WHITE, 444, 32,
                       Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Qel::Graphics::TEXT_WRAP_NONE, true);
    }
    return E_SUCCESS;
}
