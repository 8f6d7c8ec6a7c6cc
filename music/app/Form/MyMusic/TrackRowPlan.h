#pragma once
// What a track list asks the catalogue for and what its total line sums,
// made by one walk over the rows and then kept as the list's prices come:
// the rows whose catalogue track has no price yet, grouped by album in list
// order (an album's track list prices every track of it), and the figures
// of the total (TrackRow::PriceSum). Rows are the screen's keys, ascending
// in list order; a row's record is read through the screen's accessor. A
// screen may keep one from one opening to the next while its rows stay the
// same (All tracks over tens of thousands of entries): rows priced later
// leave their album and their prices join the total, so the plan stays what
// a new walk would make. Prices kept between two openings by track lists of
// albums the plan holds are taken the same way (TakeAlbumsPriced); a row
// whose track another album's list priced waits for its own album's answer,
// as it does while the screen is open. Main thread.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Form/MyMusic/TrackRow.h"
#include "Player/Mp3Records.h"

class TrackRowPlan {
public:
    using Row = long long;
    using RecordOf = std::function<MP3Info*(Row)>;

    // Whether the record is a catalogue track whose price is still to come.
    static bool Unpriced(const MP3Info* record);

    // Made anew over the rows in list order: a catalogue track whose price
    // the data manager holds is priced now, the others wait by album.
    void Make(const std::vector<Row>& rows, RecordOf record);
    // The same with the rows' records read already (records[i] is rows[i]'s).
    void Make(std::vector<Row> rows, std::vector<MP3Info*> records, RecordOf record);
    MP3Info* Record(Row row) const { return record_ ? record_(row) : nullptr; }

    // The albums with rows waiting when the plan was made, in list order
    // (those priced since have no rows waiting any more).
    std::size_t AlbumCount() const { return albums_.size(); }
    const std::u16string& AlbumAt(std::size_t place) const { return albums_[place]; }
    // The rows of the album still without a price (empty: none).
    std::span<const Row> Waiting(std::u16string_view album) const;
    // How many albums have rows waiting.
    int AlbumsWaiting() const { return albumsWaiting_; }
    // Prices the album's waiting rows from the prices the data manager
    // holds now: those priced leave the album and join the total; returned.
    std::vector<Row> PriceAlbum(std::u16string_view album);
    // The prices the data manager kept since the plan was made, given the
    // albums whose lists gave them: each album's waiting rows priced as
    // PriceAlbum does. False, and nothing priced, when one of them had no
    // rows waiting when the plan was made: its prices may be any row's, and
    // only a new plan knows.
    bool TakeAlbumsPriced(const std::vector<std::u16string>& albums);

    // The figures of the total line over every row as their records read.
    const TrackRow::PriceSum& Sum();

private:
    // An album's waiting rows: waiting_[begin, end), in list order.
    struct Span {
        std::uint32_t begin = 0, end = 0;
    };
    static constexpr std::uint32_t kNoPlace = ~0u;
    // The album's place among the albums with rows waiting (kNoPlace: none),
    // and the same made when new.
    std::uint32_t Find(std::u16string_view album) const;
    std::uint32_t PlaceOf(std::u16string_view album);
    std::size_t Slot(std::u16string_view album) const;
    void Grow();
    void Count(Row row, const MP3Info& record);
    void Reprice(Row row, long long centsBefore, bool unpricedBefore, const MP3Info& now);

    RecordOf record_;
    std::vector<Row> rows_;
    std::vector<std::u16string> albums_;   // by place
    std::vector<Span> spans_;              // by place
    // The places by their album's hash, open addressing (place + 1; 0 free),
    // a power of two at least twice the albums: a look-up for every row of
    // a long list reads one or two slots and one album, all close at hand.
    std::vector<std::uint32_t> slots_;
    std::vector<Row> waiting_;
    int albumsWaiting_ = 0;
    TrackRow::PriceSum sum_;
    Row formattedRow_ = -1, currencyRow_ = -1;   // the rows the sum's form and currency came from
    bool sumStale_ = false;   // a priced row took away the last currency: counted again
    // Kept between makes for its room: the place of each waiting row's
    // album, with the row's index.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> placed_;
};
