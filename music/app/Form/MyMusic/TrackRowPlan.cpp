#include "Form/MyMusic/TrackRowPlan.h"

#include "data/DataManager.h"

using Qel::Base::String;

namespace {

std::u16string_view View(const String& text) {
    return std::u16string_view(text.GetPointer(), static_cast<std::size_t>(text.GetLength()));
}

// Fills the record from the prices release lists gave; false when none did.
bool FillPrice(MP3Info& record) {
    const DataManager::TrackPrice* price =
        DataManager::ms_this ? DataManager::ms_this->KeptTrackPrice(View(record.m_strTrackId)) : nullptr;
    if (!price) return false;
    record.m_fPrice = price->value;
    record.SetPriceUnit(price->currency);
    record.m_strFormattedPrice = price->formatted;
    return true;
}

// A record's lines that a plan reads (its type, its ids, its price and its
// extras), asked of memory ahead of their turn: the records of a long list
// lie all over the heap, and read one after the other each read waits for
// memory in turn.
void Prefetch(const MP3Info* record) {
    const char* at = reinterpret_cast<const char*>(record);
    __builtin_prefetch(at);
    const char* end = at + sizeof(MP3Info);
    for (const char* line = reinterpret_cast<const char*>(&record->m_strTrackId); line < end; line += 64)
        __builtin_prefetch(line);
    __builtin_prefetch(end - 1);
}

// How many records ahead of the one read the next is asked for.
constexpr std::size_t kAhead = 8;

}  // namespace

bool TrackRowPlan::Unpriced(const MP3Info* record) {
    return record && !record->m_strTrackId.IsEmpty() && !record->m_strAlbumId.IsEmpty() &&
           record->m_strFormattedPrice.IsEmpty();
}

void TrackRowPlan::Make(const std::vector<Row>& rows, RecordOf record) {
    // The records in a pass of their own, then what they hold: each pass's
    // reads of memory overlap, where one pass doing both waits for each.
    std::vector<MP3Info*> records(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) records[i] = record(rows[i]);
    Make(rows, std::move(records), std::move(record));
}

void TrackRowPlan::Make(std::vector<Row> rows, std::vector<MP3Info*> records, RecordOf record) {
    record_ = std::move(record);
    rows_ = std::move(rows);
    albums_.clear();
    spans_.clear();
    slots_.assign(slots_.empty() ? 1024 : slots_.size(), 0);
    waiting_.clear();
    sum_ = TrackRow::PriceSum();
    formattedRow_ = currencyRow_ = -1;
    sumStale_ = false;
    const std::size_t count = rows_.size();
    const bool pricesKept = DataManager::ms_this && DataManager::ms_this->HasTrackPrices();
    placed_.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && records[i + kAhead]) Prefetch(records[i + kAhead]);
        MP3Info* r = records[i];
        if (!r) continue;
        if (Unpriced(r) && !(pricesKept && FillPrice(*r)))
            placed_.emplace_back(PlaceOf(View(r->m_strAlbumId)), static_cast<std::uint32_t>(i));
        Count(rows_[i], *r);
    }
    // Each album's rows side by side in list order: counted, then placed.
    for (const auto& [place, row] : placed_) ++spans_[place].end;
    std::uint32_t next = 0;
    for (Span& span : spans_) {
        span.begin = next;
        next += span.end;
        span.end = span.begin;
    }
    waiting_.resize(placed_.size());
    for (const auto& [place, row] : placed_) waiting_[spans_[place].end++] = rows_[row];
    albumsWaiting_ = static_cast<int>(albums_.size());
}

// The album's slot: the one that holds its place, or the free one where it goes.
std::size_t TrackRowPlan::Slot(std::u16string_view album) const {
    std::uint64_t hash = 14695981039346656037ull;   // FNV-1a over the units, then mixed
    for (char16_t unit : album) hash = (hash ^ unit) * 1099511628211ull;
    hash *= 0x9e3779b97f4a7c15ull;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash >> 32) & mask;; slot = (slot + 1) & mask)
        if (slots_[slot] == 0 || albums_[slots_[slot] - 1] == album) return slot;
}

std::uint32_t TrackRowPlan::Find(std::u16string_view album) const {
    if (slots_.empty()) return kNoPlace;
    const std::uint32_t held = slots_[Slot(album)];
    return held == 0 ? kNoPlace : held - 1;
}

std::uint32_t TrackRowPlan::PlaceOf(std::u16string_view album) {
    std::size_t slot = Slot(album);
    if (slots_[slot] != 0) return slots_[slot] - 1;
    if ((albums_.size() + 1) * 2 > slots_.size()) {
        Grow();
        slot = Slot(album);
    }
    albums_.emplace_back(album);
    spans_.emplace_back();
    slots_[slot] = static_cast<std::uint32_t>(albums_.size());
    return static_cast<std::uint32_t>(albums_.size() - 1);
}

void TrackRowPlan::Grow() {
    slots_.assign(slots_.size() * 2, 0);
    for (std::uint32_t place = 0; place < albums_.size(); ++place) slots_[Slot(albums_[place])] = place + 1;
}

std::span<const TrackRowPlan::Row> TrackRowPlan::Waiting(std::u16string_view album) const {
    const std::uint32_t place = Find(album);
    if (place == kNoPlace) return {};
    const Span& span = spans_[place];
    return {waiting_.data() + span.begin, span.end - span.begin};
}

std::vector<TrackRowPlan::Row> TrackRowPlan::PriceAlbum(std::u16string_view album) {
    std::vector<Row> priced;
    const std::uint32_t place = Find(album);
    if (place == kNoPlace) return priced;
    Span& span = spans_[place];
    if (span.begin == span.end) return priced;
    std::uint32_t kept = span.begin;   // the rows still waiting, moved to the front
    for (std::uint32_t k = span.begin; k < span.end; ++k) {
        const Row row = waiting_[k];
        MP3Info* r = Record(row);
        if (!r) continue;
        if (!Unpriced(r)) {
            sumStale_ = true;   // priced by other means since it was counted
        } else {
            const long long cents = TrackRow::PriceSum::CentsOf(*r);
            const bool unpriced = TrackRow::PriceSum::CountsUnpriced(*r);
            if (!FillPrice(*r)) {
                waiting_[kept++] = row;
                continue;
            }
            Reprice(row, cents, unpriced, *r);
        }
        priced.push_back(row);
    }
    span.end = kept;
    if (span.begin == span.end) --albumsWaiting_;
    return priced;
}

bool TrackRowPlan::TakeAlbumsPriced(const std::vector<std::u16string>& albums) {
    for (const std::u16string& album : albums)
        if (Find(album) == kNoPlace) return false;
    for (const std::u16string& album : albums) PriceAlbum(album);
    return true;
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
