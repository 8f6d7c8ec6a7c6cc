/*
 * Shows the player's current entry as a band with picture, title and artist above a list of label
 * and value rows. OnInitializing registers for image replies, then builds the band and the list,
 * and fails if either cannot be built. The band's picture comes from the player or the resource
 * manager; for a streaming entry without one it is requested, and OnRequestCompleted puts it on
 * the same label later. The band's texts are set once, whereas each row reads the current entry
 * anew when the list asks for it.
 */
#include "Form/Common/TrackInfoForm.h"

#include "Form/Base/TextColours.h"
#include "Qel/Ui/Controls/SystemColors.h"

#include <memory>

#include "CatalogueFrame.h"
#include "Form/Base/FormText.h"
#include "Player/MusicPlayer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Content/AudioMetadata.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/Panel.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

const char kClass[] = "TrackInfoForm";
// The request, the bitmap lookups and the filter in OnRequestCompleted must use the same type, or
// the reply to this form's own request would be dropped.
constexpr ImageType kPictureType = static_cast<ImageType>(10);

// Null without a player or when the player has no entry. It is asked afresh on each use and not
// kept, so callers test the result every time.
MP3Info* CurrentEntry() { return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetNowMP3Info() : nullptr; }

String Number(int n) {
    String text;
    text.Append(n);
    return text;
}

// A number the file does not carry (0) reads as unknown.
String KnownNumber(int n) { return n == 0 ? Text(u"STR_UNKNOWN") : Number(n); }

}  // namespace

bool TrackInfoForm::Construct() { return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER) == E_SUCCESS; }

result TrackInfoForm::OnInitializing() {
    BaseForm::OnInitializing();
    // Registered before CreateHeaderAndFooter, which may send the image request whose reply this
    // form waits for.
    if (RequestManager::ms_this) RequestManager::ms_this->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
    // Needed before CreateHeaderAndFooter, which puts this bitmap on the band's background label.
    m_pBandBitmap = CatalogueFrame::Picture(u"RES_COMMON_IMAGE_TITLE_BG");
    if (!CreateHeaderAndFooter()) {
        SONARA_LOG(LOG_TYPE_DETAIL, kClass, "CreateHeaderAndFooter() failed");
        return E_FAILURE;
    }
    if (!CreateListView()) {
        SONARA_LOG(LOG_TYPE_DETAIL, kClass, "CreateListView() failed");
        return E_FAILURE;
    }
    return E_SUCCESS;
}

result TrackInfoForm::OnTerminating() {
    // Undoes the registration of OnInitializing, so that the request manager does not keep calling
    // a form that has ended.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    return BaseForm::OnTerminating();
}

bool TrackInfoForm::CreateHeaderAndFooter() {
    MP3Info* entry = CurrentEntry();
    Footer* footer = GetFooter();
    // Without a current entry there is nothing to show, and OnInitializing fails with this result.
    if (!entry || !footer) return false;
    auto* band = new Panel();
    if (band->Construct(Rectangle(0, 0, 480, 72)) != E_SUCCESS) {
        delete band;
        return false;
    }
    band->SetName(String(u"IDC_TRACK_INFO_BAND"));
    AddControl(*band);
    // The band's pictures are controls of the band, so that its texts are
    // drawn over them (the form's own drawing comes after its controls').
    auto picture = [&](const Rectangle& rect, Qel::Graphics::Bitmap* bitmap) {
        auto* l = new Label();
        l->Construct(rect, String());
        // Without a bitmap the label is still made and returned, so that a picture arriving later
        // has a place to go.
        if (bitmap) l->SetBackgroundBitmap(*bitmap);
        band->AddControl(*l);
        return l;
    };
    m_pBandLabel = picture(Rectangle(0, 0, 480, 72), m_pBandBitmap);

    // CurrentEntry gave an entry above, so the player exists and needs no test here.
    MusicPlayer& player = *MusicPlayer::ms_this;
    ResManager* res = ResManager::ms_this;
    // The player's own picture comes first. A streaming entry without one is requested and its
    // label stays blank until the reply. A local entry is looked up by its image id, then loaded
    // from its path, and falls back to the loading picture. Any other entry without a picture
    // keeps a blank label.
    m_pTrackBitmap = player.GetNowMp3Bitmap(kPictureType);
    if (!m_pTrackBitmap && entry->m_eType == E_MP3_TYPE_STREAMING) {
        if (RequestManager::ms_this)
            RequestManager::ms_this->RequestImage(kPictureType, entry->m_strTrackId, entry->LargeImageUrl(), -1,
                                                  false, false, -1, -1, false);
    } else if (!m_pTrackBitmap && entry->m_eType == E_MP3_TYPE_LOCAL && res) {
        m_pTrackBitmap = res->GetNetBitmap(entry->ImageId());
        if (!m_pTrackBitmap) {
            String id = res->LoadLocalBitmap(kPictureType, entry->m_strPathOrUrl);
            // The load gives an id, not a bitmap; an empty id means no picture, and even a filled
            // one may find no bitmap, hence the second test.
            m_pTrackBitmap = id.IsEmpty() ? nullptr : res->GetNetBitmap(id);
            if (!m_pTrackBitmap) m_pTrackBitmap = CatalogueFrame::Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
        }
    }

    m_pPictureLabel = picture(Rectangle(12, 5, 62, 62), m_pTrackBitmap);
    m_pPictureLabel->SetName(String(u"IDC_TRACK_INFO_PICTURE"));

    auto label = [&](const char16_t* name, const Rectangle& rect, const String& text, int size, const Color& color) {
        auto* l = new Label();
        l->Construct(rect, text);
        l->SetName(String(name));
        l->SetTextConfig(size, LABEL_TEXT_STYLE_NORMAL);
        l->SetTextColor(color);
        l->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
        band->AddControl(*l);
    };
    label(u"IDC_TRACK_INFO_TITLE", Rectangle(75, 5, 400, 34), entry->m_strTitle, 34, Color(255, 255, 255));
    label(u"IDC_TRACK_INFO_ARTIST", Rectangle(75, 38, 400, 34), entry->m_strArtist, 28, Color(23, 214, 255));

    CatalogueFrame::SetUpFooter(*this, *footer, *this, {}, true);
    return true;
}

bool TrackInfoForm::CreateListView() {
    m_pList = new ListView();
    if (m_pList->Construct(Rectangle(0, 75, 480, FitHeight(75, 600)), true, false) != E_SUCCESS) {
        delete m_pList;
        // Reset so that the member does not point to the deleted list.
        m_pList = nullptr;
        return false;
    }
    m_pList->SetName(String(u"IDC_TRACK_INFO_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    AddControl(*m_pList);
    return true;
}

result TrackInfoForm::OnDraw() {
    return E_SUCCESS;   // the band and its pictures are controls
}

// Hours, minutes and seconds by whole division: 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 %
// 60 = 5, so "01:02:05". Two digits are the least width, so 100 hours read "100:00:00".
String TrackInfoForm::GetStringBySeconds(int seconds) {
    String text;
    text.Format(20, u"%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

// Fills the texts of one row, 0 to 7, and leaves both strings untouched when it returns false. The
// metadata is fetched for every row and freed on return; without it even the rows that need only
// the entry fail.
bool TrackInfoForm::RowTexts(int row, String& label, String& value) {
    MP3Info* entry = CurrentEntry();
    if (!entry) return false;
    std::unique_ptr<Qel::Content::AudioMetadata> meta(
        Qel::Content::ContentManagerUtil::GetAudioMetaN(entry->m_strPathOrUrl));
    if (!meta) return false;
    switch (row) {
    case 0: label = Text(u"STR_TITLE"); value = entry->m_strTitle; break;
    case 1: label = Text(u"STR_ARTIST"); value = entry->m_strArtist; break;
    case 2: label = Text(u"STR_ALBUM"); value = entry->m_strAlbum; break;
    // The entry's duration is in milliseconds: 215000 becomes 215 seconds and reads "00:03:35".
    case 3: label = Text(u"STR_DURATION"); value = GetStringBySeconds(entry->m_nDuration / 1000); break;
    case 4:
        label = Text(u"STR_GENRE");
        value = meta->GetGenre().IsEmpty() ? Text(u"STR_UNKNOWN") : meta->GetGenre();
        break;
    case 5: label = Text(u"STR_TRACK"); value = KnownNumber(meta->GetTrack()); break;
    case 6:
        label = Text(u"STR_BIT_RATE");
        // Whole thousands, the rest cut off: 192000 reads "192k".
        value = Number(meta->GetBitrate() / 1000);
        value.Append(u"k");
        break;
    case 7: label = Text(u"STR_RECORDING_DATE"); value = KnownNumber(meta->GetYear()); break;
    default: return false;
    }
    return true;
}

ListItemBase* TrackInfoForm::CreateItem(int index, int itemWidth) {
    String label, value;
    // No item is made for a row without texts, so the list gets null for it.
    if (!RowTexts(index, label, value)) return nullptr;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    // The list's own text colours on its white rows: the label dark, the value
    // in the second-line grey, both white when pressed.
    const Color text = Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    const Color pressed = Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_PRESSED_TEXT;
    // The two lines share the row's height of 100: the label takes 5 to 50, the value 50 to 95. A
    // change to one rectangle or to the item's height must keep them in step.
    item->AddElement(Rectangle(12, 5, 450, 45), 201, label, 34, text, pressed, text, true);
    item->AddElement(Rectangle(12, 50, 450, 45), 202, value, 28, TextColours::kSecondLine, pressed,
                     TextColours::kSecondLine, true);
    return item;
}

// Frees the item that CreateItem made with new.
bool TrackInfoForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void TrackInfoForm::OnRequestCompleted(RequestType type, RequestData* data) {
    CatalogueFrame::LogCompleted(kClass, type);
    // Image replies for other picture types are passed over here, as is any reply without data.
    if (type != REQUEST_TYPE_IMAGE || !data || data->imageType != kPictureType || !MusicPlayer::ms_this) return;
    // The reply serves as a key only: the bitmap is fetched from the player by key1, and when
    // there is none the present picture stays.
    if (Bitmap* picture = MusicPlayer::ms_this->GetMp3Bitmap(kPictureType, data->key1)) {
        m_pTrackBitmap = picture;
        if (m_pPictureLabel) m_pPictureLabel->SetBackgroundBitmap(*picture);
        RequestRedraw();
    }
}

// The base class is given every error first; only a bad reply also brings up the box here.
void TrackInfoForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // Last: the box runs the main loop, in which the screen may be left.
    if (error == REQUEST_ERROR_BAD_REPLY) CatalogueFrame::ShowNetworkErrorLast(*this, false);
}
