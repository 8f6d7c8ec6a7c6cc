#include "Form/MyMusic/TrackRowPlan.h"

#include "data/DataManager.h"

using Qel::Base::String;

namespace {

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

bool TrackRowPlan::Unpriced(const MP3Info* record) {
    return record && !record->m_strTrackId.IsEmpty() && !record->m_strAlbumId.IsEmpty() &&
           record->m_strFormattedPrice.IsEmpty();
}

void TrackRowPlan::Make(const std::vector<Row>& rows, RecordOf record) {
    record_ = std::move(record);
    rows_ = rows;
    albums_.clear();
    order_.clear();
    albumsWaiting_ = 0;
    sum_ = TrackRow::PriceSum();
    formattedRow_ = currencyRow_ = -1;
    sumStale_ = false;
    for (Row row : rows_) {
        MP3Info* r = Record(row);
        if (!r) continue;
        if (Unpriced(r) && !FillPrice(*r)) {
            auto [album, added] = albums_.try_emplace(r->m_strAlbumId.ToStdString());
            if (added) {
                order_.push_back(&album->first);
                ++albumsWaiting_;
            }
            album->second.push_back(row);
        }
        Count(row, *r);
    }
}

const std::vector<TrackRowPlan::Row>* TrackRowPlan::Waiting(const std::u16string& album) const {
    auto at = albums_.find(album);
    return at == albums_.end() || at->second.empty() ? nullptr : &at->second;
}

std::vector<TrackRowPlan::Row> TrackRowPlan::PriceAlbum(const std::u16string& album) {
    std::vector<Row> priced;
    auto at = albums_.find(album);
    if (at == albums_.end() || at->second.empty()) return priced;
    std::vector<Row> rest;
    for (Row row : at->second) {
        MP3Info* r = Record(row);
        if (!r) continue;
        if (!Unpriced(r)) {
            sumStale_ = true;   // priced by other means since it was counted
        } else {
            const long long cents = TrackRow::PriceSum::CentsOf(*r);
            const bool unpriced = TrackRow::PriceSum::CountsUnpriced(*r);
            if (!FillPrice(*r)) {
                rest.push_back(row);
                continue;
            }
            Reprice(row, cents, unpriced, *r);
        }
        priced.push_back(row);
    }
    at->second.swap(rest);
    if (at->second.empty()) --albumsWaiting_;
    return priced;
}

const TrackRow::PriceSum& TrackRowPlan::Sum() {
    if (sumStale_) {
        sum_ = TrackRow::PriceSum();
        formattedRow_ = currencyRow_ = -1;
        for (Row row : rows_)
            if (MP3Info* r = Record(row)) Count(row, *r);
        sumStale_ = false;
    }
    return sum_;
}

void TrackRowPlan::Count(Row row, const MP3Info& record) {
    sum_.Add(record);
    if (!record.m_strFormattedPrice.IsEmpty()) formattedRow_ = row;
    if (!record.PriceUnit().IsEmpty()) currencyRow_ = row;
}

// A row's record priced since it was counted (with that price and whether
// it counted as a catalogue track without one): its price replaces the one
// counted, and it gives the total's form and currency when it comes after
// the rows that gave them.
void TrackRowPlan::Reprice(Row row, long long centsBefore, bool unpricedBefore, const MP3Info& now) {
    sum_.cents += TrackRow::PriceSum::CentsOf(now) - centsBefore;
    sum_.unpriced += (TrackRow::PriceSum::CountsUnpriced(now) ? 1 : 0) - (unpricedBefore ? 1 : 0);
    if (!now.m_strFormattedPrice.IsEmpty() && row > formattedRow_) {
        sum_.formatted = &now.m_strFormattedPrice;
        formattedRow_ = row;
    }
    if (!now.PriceUnit().IsEmpty()) {
        if (row >= currencyRow_) {
            sum_.currency = now.PriceUnit();
            currencyRow_ = row;
        }
    } else if (row == currencyRow_) {
        sumStale_ = true;   // the last currency went: the one before it is not kept
    }
}
