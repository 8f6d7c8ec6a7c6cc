/*
 * Turns track records into what a list screen shows, through static functions that keep no state
 * between calls. Create sets a record's picture, play flag and price on the renderers it is given,
 * then hangs these on a new row. For the total, PriceSum::Add gathers the figures in list order,
 * TotalLine words them and DrawTotal paints the line. Between Register and Unregister, and between
 * StartTimer and StopTimer, the screen holds the listeners and the timer pointer.
 */
#include "Form/MyMusic/TrackRow.h"

#include <algorithm>
#include <cmath>

#include "Form/Base/TextColours.h"
#include "Qel/Base/Float.h"
#include "Qel/Ui/Controls/ButtonItem.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

Bitmap* Picture(const char16_t* key) { return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr; }

}  // namespace

CustomItem* TrackRow::Create(int itemWidth, MP3Info& record, TrackRenderer& renderer, BasketRenderer* basket,
                             int basketX, bool play, bool localArt) {
    ResManager* res = ResManager::ms_this;
    Bitmap* art = res ? res->GetNetBitmap(record.ImageId()) : nullptr;
    // A local file's picture is read from the file when its id gives none. The new id is stored in
    // the record, so the next build of the row can find the picture by the first lookup.
    if (!art && localArt && res && record.m_eType == E_MP3_TYPE_LOCAL) {
        record.SetImageId(res->LoadLocalBitmap(static_cast<ImageType>(10), record.m_strPathOrUrl));
        art = res->GetNetBitmap(record.ImageId());
    }
    if (!art) art = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    renderer.SetAlbumBitmap(art);
    renderer.SetPlay(play);
    if (basket) {
        basket->SetPrice(record.m_strFormattedPrice);
        DataManager* data = DataManager::ms_this;
        // A track counts as taken when its whole album is in the basket too. Without a data
        // manager the button stays enabled.
        basket->SetEnable(!(data && (data->IsAlbumInBasket(record.m_strAlbumId) ||
                                     data->IsTrackInBasket(record.m_strTrackId))));
    }
    auto* row = new CustomItem();
    row->Construct(Qel::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    row->AddElement(Rectangle(0, 0, 480, 100), kTrackElement, renderer);
    if (basket) {
        row->AddElement(Rectangle(basketX, 0, 82, 100), kBasketElement, *basket);
        row->SetElementSelectionEnabled(kBasketElement, true);
    }
    // On the playing row both texts move up by 5 pixels: the title's top goes from 8 to 3, the
    // artist's from 52 to 47.
    int d = play ? 5 : 0, W = renderer.GetBarWidth();
    row->AddElement(Rectangle(TrackRenderer::kBarX, 8 - d, W, 44), kTitleElement, record.m_strTitle, 38,
                    SYSTEM_COLOR_LIST_ITEM_TEXT, SYSTEM_COLOR_LIST_ITEM_TEXT, SYSTEM_COLOR_LIST_ITEM_TEXT, !play);
    row->AddElement(Rectangle(TrackRenderer::kBarX, 52 - d, W, 30), kArtistElement, record.m_strArtist, 30,
                    TextColours::kSecondLine, Color(255, 255, 255, 255), TextColours::kSecondLine, !play);
    return row;
}

bool TrackRow::ShowBasketLimit() {
    DataManager* data = DataManager::ms_this;
    // The limit itself already counts as full: 399 items let another track in, 400 bring up the
    // message.
    if (!data || data->GetBasketItemCount() < kBasketLimit) return false;
    String text;
    text.Format(256, Text(u"STR_MAXIMUM_NUMBER_OF_TRACKS").GetPointer(), kBasketLimit);
    MessageBox box;
    box.Construct(String(), text, MSGBOX_STYLE_OK, 0);
    int answer = 0;
    box.ShowAndWait(answer);
    return true;
}

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An amount in cents as a price reads: whole units, the mark, two digits.
String Amount(long long cents, char16_t mark) {
    String text;
    text.Append(cents / 100);
    text.Append(mark);
    // Without this zero 1205 cents would read "12.5" instead of "12.05".
    if (cents % 100 < 10) text.Append(u'0');
    text.Append(static_cast<int>(cents % 100));
    return text;
}

// The total in the form of a formatted price: what stands before and after
// its number kept, the number the total's, with the price's decimal mark.
String InFormOf(const String& formatted, long long cents) {
    // With "1,78 €" and 3128716 cents the number spans the first four characters and the mark is a
    // comma, so the result is "31287,16 €".
    const std::u16string& text = formatted.ToStdString();
    const std::size_t start = std::find_if(text.begin(), text.end(), IsDigit) - text.begin();
    // No digit means no form to copy; TotalLine takes the empty result as a sign to look for
    // another one.
    if (start == text.size()) return String();
    std::size_t end = start;
    char16_t mark = u'.';
    while (end < text.size() && (IsDigit(text[end]) || ((text[end] == u'.' || text[end] == u',') &&
                                                        end + 1 < text.size() && IsDigit(text[end + 1])))) {
        // The last mark met wins: "1,234.50" gives the point, and the thousands comma is not
        // carried over to the total.
        if (!IsDigit(text[end])) mark = text[end];
        ++end;
    }
    String out(text.substr(0, start).c_str());
    out.Append(Amount(cents, mark));
    out.Append(String(text.substr(end).c_str()));
    return out;
}

}  // namespace

long long TrackRow::PriceSum::CentsOf(const MP3Info& record) {
    // Rounded, not cut: a float price of 0.29 lies slightly below that value, and cutting its
    // hundredfold would give 28 cents.
    return std::llround(static_cast<double>(record.m_fPrice) * 100);
}

// Local files without a price are left out, so a list made up of them does not end in the message
// that no prices are known.
bool TrackRow::PriceSum::CountsUnpriced(const MP3Info& record) {
    return record.m_strFormattedPrice.IsEmpty() && record.m_eType == E_MP3_TYPE_STREAMING;
}

// Later rows overwrite the form and currency of earlier ones, hence the list order. The formatted
// price is kept as a pointer into the record, so the record must stay in place as long as the sum
// is used.
void TrackRow::PriceSum::Add(const MP3Info& record) {
    cents += CentsOf(record);
    if (!record.m_strFormattedPrice.IsEmpty()) formatted = &record.m_strFormattedPrice;
    else if (CountsUnpriced(record)) ++unpriced;
    if (!record.PriceUnit().IsEmpty()) currency = record.PriceUnit();
}

String TrackRow::TotalLine(const std::vector<const MP3Info*>& records, bool answered) {
    PriceSum sum;
    for (const MP3Info* r : records) sum.Add(*r);
    return TotalLine(sum, answered);
}

String TrackRow::TotalLine(const PriceSum& sum, bool answered) {
    const long long cents = sum.cents;
    const String* formatted = sum.formatted;
    const String& currency = sum.currency;
    const int unpriced = sum.unpriced;
    // A formatted price or a currency counts as a sign that some row is priced, even at a sum of
    // zero; this text needs both to be absent.
    if (answered && unpriced > 0 && !formatted && currency.IsEmpty()) return Text(u"STR_MUSIC_NO_PRICES_KNOWN");
    String line = Text(!answered ? u"STR_MUSIC_ALBUM_PRICE_TOTAL_SO_FAR"
                                 : unpriced > 0 ? u"STR_MUSIC_PRICE_TOTAL_OF_PRICED" : u"STR_MUSIC_ALBUM_PRICE_TOTAL");
    line.Append(u": ");
    String total = formatted ? InFormOf(*formatted, cents) : String();
    // No row shows a price or its currency yet: the form of the basket's
    // total, which the catalogue gives in the currency it charges.
    if (total.IsEmpty() && currency.IsEmpty() && DataManager::ms_this)
        total = InFormOf(DataManager::ms_this->GetBasketFormattedPrice(), cents);
    if (!total.IsEmpty()) {
        line.Append(total);
    } else if (currency == String(u"\u20ac")) {   // no row shows a price: the currency as it came
        line.Append(Amount(cents, u'.'));
        line.Append(currency);
    } else {
        // Other currencies stand before the amount: 178 cents give "£1.78" here but "1.78€" above.
        // With no currency known the bare "1.78" remains.
        line.Append(currency);
        line.Append(Amount(cents, u'.'));
    }
    return line;
}

void TrackRow::DrawEmpty(Qel::Graphics::Canvas& canvas) {
    // The picture is centred on the 480 pixel width (120 + 240 + 120), and the text starts right
    // under its lower edge (207 + 240 = 447), drawn even when the picture is missing.
    if (Bitmap* empty = Picture(u"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")) canvas.DrawBitmap(Rectangle(120, 207, 240, 240), *empty);
    Util::DrawText(&canvas, 0, 447, Text(u"STR_MUSIC_NO_TRACKS"), 40, Color(107, 107, 107, 255), 480, 40,
                   Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Qel::Graphics::TEXT_WRAP_NONE, true);
}

// Dark, as the footer below it, so that the white line reads.
void TrackRow::DrawTotal(Qel::Graphics::Canvas& canvas, const String& total) {
    constexpr int kFooterTop = 702;
    const int top = kFooterTop - kTotalBandHeight;
    canvas.FillRectangle(Color(0x30, 0x30, 0x30, 0xFF), Rectangle(0, top, 480, kTotalBandHeight));
    Util::DrawText(&canvas, 12, top + 6, total, 32, Color::COLOR_WHITE, 456, 36, Qel::Graphics::TEXT_ALIGNMENT_LEFT,
                   Qel::Graphics::TEXT_ALIGNMENT_MIDDLE, Qel::Graphics::TEXT_WRAP_NONE, true);
}

void TrackRow::UpdatePlayerButton(Header* header, MusicPlayerState state, int action) {
    if (!header) return;
    // An icon already in place is not set again. States other than playing and stopped, such as
    // paused, leave the button as it is.
    if (state == E_PLAYER_STATE_PLAYING && !header->IsButtonSet(BUTTON_POSITION_LEFT)) {
        if (Bitmap* icon = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL")) {
            ButtonItem left;
            left.Construct(BUTTON_ITEM_STYLE_ICON, action);
            left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, icon);
            header->SetButton(BUTTON_POSITION_LEFT, left);
        }
    } else if (state == E_PLAYER_STATE_STOPPED) {
        header->RemoveButtonAt(BUTTON_POSITION_LEFT);
    }
    header->RequestRedraw();
}

bool TrackRow::IsUnderWay(const MusicPlayer& p) {
    MusicPlayerState s = p.GetPlayerState();
    return p.m_eType == E_PLAYER_TYPE_BASIC &&
           (s == E_PLAYER_STATE_PLAYING || s == E_PLAYER_STATE_PAUSED || s == E_PLAYER_STATE_URL_REQUESTING ||
            s == E_PLAYER_STATE_DOWNLOADING);
}

bool TrackRow::SetUpHeader(Header& header, const String& title, Qel::Ui::IActionEventListener& listener,
                           int playerAction, int basketAction) {
    Bitmap* player = Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    Bitmap* basket = Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL");
    // Tested before anything is removed, so a false return leaves the header as it was.
    if (!player || !basket) return false;
    header.RemoveAllButtons();
    header.RemoveAllItems();
    ButtonItem left, right;
    left.Construct(BUTTON_ITEM_STYLE_ICON, playerAction);
    left.SetIcon(BUTTON_ITEM_STATUS_NORMAL, player);
    header.SetButton(BUTTON_POSITION_LEFT, left);
    right.Construct(BUTTON_ITEM_STYLE_ICON, basketAction);
    right.SetIcon(BUTTON_ITEM_STATUS_NORMAL, basket);
    header.SetButton(BUTTON_POSITION_RIGHT, right);
    header.SetStyle(HEADER_STYLE_TITLE);
    header.SetTitleText(title);
    header.AddActionEventListener(listener);
    // The player button is set first and taken off again when the basic player is stopped; with
    // another type, or with no player, it stays.
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p && p->m_eType == E_PLAYER_TYPE_BASIC && p->GetPlayerState() == E_PLAYER_STATE_STOPPED)
        header.RemoveButtonAt(BUTTON_POSITION_LEFT);
    return true;
}

void TrackRow::Register(IRequestEventListener& requests, IMusicPlayerEventListener& player) {
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_ADD_TO_BASKET, REQUEST_TYPE_IMAGE, REQUEST_TYPE_TRACK_PRICE})
            r->AddRequestEventListener(t, requests);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(player);
}

void TrackRow::Unregister(IRequestEventListener& requests, IMusicPlayerEventListener& player) {
    if (RequestManager* r = RequestManager::ms_this) r->RemoveRequestEventListener(requests);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(player);
}

void TrackRow::StartTimer(Qel::Base::Runtime::Timer*& timer, Qel::Base::Runtime::ITimerEventListener& listener) {
    // Ends the timer the pointer still holds, which would be lost undeleted once the pointer is
    // overwritten. The pointer must therefore be null or a live timer on the first call.
    StopTimer(timer);
    timer = new Qel::Base::Runtime::Timer();
    timer->Construct(listener);
    timer->Start(500);
}

void TrackRow::StopTimer(Qel::Base::Runtime::Timer*& timer) {
    if (!timer) return;
    timer->Cancel();
    delete timer;
    timer = nullptr;
}

bool TrackRow::SameTrack(const MP3Info& record, const MP3Info& current) {
    // The playing track's type picks the key. A local record has no track id, so it does not match
    // a playing catalogue track that has one.
    if (current.m_eType == E_MP3_TYPE_LOCAL) return record.m_strPathOrUrl == current.m_strPathOrUrl;
    return record.m_strTrackId == current.m_strTrackId;
}
