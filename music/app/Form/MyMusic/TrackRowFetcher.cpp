#include "Form/MyMusic/TrackRowFetcher.h"

#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;

namespace {

constexpr ImageType kRowPicture = static_cast<ImageType>(10);

// Whether the row is a catalogue track whose price is still to come.
bool Unpriced(const MP3Info* record) {
    return record && !record->m_strTrackId.IsEmpty() && !record->m_strAlbumId.IsEmpty() &&
           record->m_strFormattedPrice.IsEmpty();
}

// Fills the record from the prices release lists gave; false when none did.
bool FillPrice(MP3Info& record) {
    DataManager::TrackPrice price;
    if (!DataManager::ms_this || !DataManager::ms_this->FindTrackPrice(record.m_strTrackId, price)) return false;
    record.m_fPrice = price.value;
    record.SetPriceUnit(price.currency);
    record.m_strFormattedPrice = price.formatted;
    return true;
}

}  // namespace

void TrackRowFetcher::Start(const std::vector<Row>& rows, RecordOf record) {
    record_ = std::move(record);
    stopped_ = linkFailed_ = false;
    outstanding_ = 0;
    albums_.clear();
    order_.clear();
    asked_.clear();
    counted_.clear();
    pictures_.clear();
    for (Row row : rows) {
        MP3Info* r = Record(row);
        if (!Unpriced(r) || FillPrice(*r)) continue;   // priced in an earlier visit
        auto [album, added] = albums_.try_emplace(r->m_strAlbumId.ToStdString());
        if (added) order_.push_back(album->first);
        album->second.rows.push_back(row);
    }
    Pump();
}

void TrackRowFetcher::Stop() {
    stopped_ = true;
    record_ = nullptr;
}

void TrackRowFetcher::Pump() {
    while (!stopped_ && !linkFailed_ && outstanding_ < kPricesAtOnce && !order_.empty()) {
        std::u16string album = order_.front();
        order_.pop_front();
        if (!asked_.count(album)) Ask(album, 1, false);
    }
}

void TrackRowFetcher::Ask(const std::u16string& album, int page, bool shown) {
    auto at = albums_.find(album);
    RequestManager* requests = RequestManager::ms_this;
    MP3Info* wanted = at == albums_.end() || at->second.rows.empty() ? nullptr : Record(at->second.rows.front());
    if (!wanted || !requests) return;
    asked_.insert(album);
    if (!shown) {
        counted_.insert(album);
        ++outstanding_;
    }
    requests->RequestTrackPrice(String(album.c_str()), wanted->m_strTrackId, -1, page, -1, -1);
}

void TrackRowFetcher::RowShown(Row row) {
    MP3Info* r = Record(row);
    if (stopped_ || !r) return;
    const std::u16string album = r->m_strAlbumId.ToStdString();
    if (Unpriced(r) && albums_.count(album) && !asked_.count(album)) Ask(album, 1, true);
    ResManager* res = ResManager::ms_this;
    if (r->ImageUrl().IsEmpty() || !res || res->GetNetBitmap(r->ImageId())) return;
    String id = ResManager::GenerateNetBitmapID(kRowPicture, r->ImageUrl());
    if (res->GetNetBitmap(id)) {   // the picture of another row of the album
        r->SetImageId(id);
        return;
    }
    auto [asked, added] = pictures_.try_emplace(r->ImageUrl().ToStdString());
    asked->second.push_back(row);
    if (added && RequestManager::ms_this)
        RequestManager::ms_this->RequestImage(kRowPicture, r->m_strTrackId, r->ImageUrl(), -1, false, false,
                                              GroupOf(row), ItemOf(row), false);
}

std::vector<TrackRowFetcher::Row> TrackRowFetcher::PriceAnswered(const RequestData& data) {
    std::vector<Row> priced;
    const std::u16string album = data.key1.ToStdString();
    auto at = albums_.find(album);
    if (stopped_ || at == albums_.end() || !asked_.count(album)) return priced;   // not ours
    const bool counted = counted_.erase(album) > 0;
    if (counted) --outstanding_;
    std::vector<Row> rest;
    for (Row row : at->second.rows) {
        MP3Info* r = Record(row);
        if (!r) continue;
        if (FillPrice(*r))
            priced.push_back(row);
        else
            rest.push_back(row);
    }
    at->second.rows = rest;
    // The album's later pages hold the tracks its first pages did not.
    if (!rest.empty() && data.pageNo >= 1)
        Ask(album, data.pageNo + 1, !counted);
    else
        albums_.erase(at);
    Pump();
    return priced;
}

std::vector<TrackRowFetcher::Row> TrackRowFetcher::PriceFailed(const RequestData& data, RequestError error) {
    std::vector<Row> priced;
    const std::u16string album = data.key1.ToStdString();
    auto at = albums_.find(album);
    if (stopped_ || at == albums_.end() || !asked_.count(album)) return priced;
    if (counted_.erase(album) > 0) --outstanding_;
    // What the pages read before the failure priced stays; the album is not asked again in this visit.
    for (Row row : at->second.rows) {
        MP3Info* r = Record(row);
        if (!r) continue;
        if (FillPrice(*r)) priced.push_back(row);
    }
    albums_.erase(at);
    if (error != REQUEST_ERROR_BAD_REPLY) linkFailed_ = true;   // no answer: the link, not the album
    Pump();
    return priced;
}

std::vector<TrackRowFetcher::Row> TrackRowFetcher::PictureAnswered(const RequestData& data) {
    std::vector<Row> rows;
    if (stopped_ || data.imageType != kRowPicture) return rows;
    auto at = pictures_.find(data.url.ToStdString());
    if (at == pictures_.end()) return rows;
    String id = ResManager::GenerateNetBitmapID(kRowPicture, data.url);
    for (Row row : at->second)
        if (MP3Info* r = Record(row)) {
            r->SetImageId(id);
            rows.push_back(row);
        }
    at->second.clear();
    return rows;
}
