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
// a new walk would make. Main thread.

#include <functional>
#include <string>
#include <unordered_map>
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
    MP3Info* Record(Row row) const { return record_ ? record_(row) : nullptr; }

    // The albums with rows waiting when the plan was made, in list order
    // (those priced since have no rows waiting any more).
    std::size_t AlbumCount() const { return order_.size(); }
    const std::u16string& AlbumAt(std::size_t place) const { return *order_[place]; }
    // The rows of the album still without a price (null: none).
    const std::vector<Row>* Waiting(const std::u16string& album) const;
    // How many albums have rows waiting.
    int AlbumsWaiting() const { return albumsWaiting_; }
    // Prices the album's waiting rows from the prices the data manager
    // holds now: those priced leave the album and join the total; returned.
    std::vector<Row> PriceAlbum(const std::u16string& album);

    // The figures of the total line over every row as their records read.
    const TrackRow::PriceSum& Sum();

private:
    void Count(Row row, const MP3Info& record);
    void Reprice(Row row, long long centsBefore, bool unpricedBefore, const MP3Info& now);

    RecordOf record_;
    std::vector<Row> rows_;
    std::unordered_map<std::u16string, std::vector<Row>> albums_;
    std::vector<const std::u16string*> order_;   // keys of albums_
    int albumsWaiting_ = 0;
    TrackRow::PriceSum sum_;
    Row formattedRow_ = -1, currencyRow_ = -1;   // the rows the sum's form and currency came from
    bool sumStale_ = false;   // a priced row took away the last currency: counted again
};
