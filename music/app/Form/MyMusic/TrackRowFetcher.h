#pragma once
// What a long track list asks of the catalogue for its rows, without one
// request per track: a price request per album, whose track list prices
// every track of the album on the pages it reads (the data manager keeps
// them), the albums of the rows shown first and the others a few at a time,
// each answer asking the next, so that the waiting queue stays short and no
// loop turn does work that grows with the list; a picture only for a row
// shown, one request per picture. A screen owns one, feeds it the rows it
// shows and the answers of its requests, and refreshes the rows it names.
// Rows are the screen's own keys (a flat index, or group and item). What it
// asks for comes from a TrackRowPlan, made at the start or kept by the
// screen. An album's prices an outage made miss are asked again in the
// visit once the catalogue answers (MissedFetchRetry). Main thread.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "request/MissedFetchRetry.h"
#include "Form/MyMusic/TrackRowPlan.h"
#include "Player/Mp3Records.h"
#include "request/RequestData.h"

class TrackRowFetcher {
public:
    using Row = TrackRowPlan::Row;
    using RecordOf = TrackRowPlan::RecordOf;
    // Price requests of rows not shown that are out at a time.
    static constexpr int kPricesAtOnce = 6;

    // The row key of a grouped list.
    static Row GroupRow(int group, int item) { return (static_cast<Row>(group) << 32) | static_cast<unsigned>(item); }
    static int GroupOf(Row row) { return static_cast<int>(row >> 32); }
    static int ItemOf(Row row) { return static_cast<int>(row & 0xffffffff); }

    // The rows of the list in their order; those whose catalogue track has
    // no price yet are priced. Asks the first albums.
    void Start(const std::vector<Row>& rows, RecordOf record);
    // The same over a plan the screen keeps from one opening to the next
    // (made over the rows as they are now); the answers price its rows.
    void Start(TrackRowPlan& plan);
    // Nothing more is asked (the screen ends).
    void Stop();
    // A row is built to be shown: its album's price, if not yet asked, and
    // its picture, if not held, are asked now.
    void RowShown(Row row);
    // A price answer (request type 9): fills the records of every waiting
    // row its album's list priced and returns those rows; asks the next
    // album, or the rest of this album's pages for rows it did not price.
    std::vector<Row> PriceAnswered(const RequestData& data);
    // A failed price request: the rows its album's pages read before the
    // failure priced (returned). An album the catalogue answered without
    // its prices is not asked again in this visit; one an outage made miss
    // is, once the catalogue answers, and until then only shown rows ask.
    std::vector<Row> PriceFailed(const RequestData& data, RequestError error);
    // A picture answer (request type 1, image type 10): the shown rows that
    // use it, whose records now hold its id.
    std::vector<Row> PictureAnswered(const RequestData& data);

    // Whether every price that can come in this visit has been answered,
    // known or not (none still to ask or under way): a total of the rows
    // is then whole, of the rows priced.
    bool Answered() const { return !plan_ || plan_->AlbumsWaiting() == closedWaiting_; }

    // For tests: the albums asked so far, those done with (answered whole
    // or failed) and those still to ask.
    int AlbumsAsked() const { return static_cast<int>(asked_.size()); }
    int AlbumsDone() const { return static_cast<int>(closed_.size()); }
    int AlbumsWaiting() const;
    bool IsRetryPending() const { return retry_.Pending(); }

private:
    void Pump();
    void Ask(const std::u16string& album, int page, bool shown);
    // The album is done with in this visit (answered whole or failed).
    void Close(const std::u16string& album);
    // The albums an outage made miss are asked again, and the rest go on.
    void AskMissed();
    MP3Info* Record(Row row) const { return plan_ ? plan_->Record(row) : nullptr; }

    TrackRowPlan own_;              // the plan of a visit started over rows
    TrackRowPlan* plan_ = nullptr;
    bool stopped_ = true;
    bool linkFailed_ = false;
    int outstanding_ = 0;                            // price requests of rows not shown
    std::size_t next_ = 0;                           // the plan's next album to ask
    std::set<std::u16string> asked_;                 // albums asked in this visit
    std::set<std::u16string> counted_;               // of those, out for rows not shown
    std::set<std::u16string> closed_;                // of those, done with in this visit
    int closedWaiting_ = 0;                          // of those, albums with rows still waiting
    std::map<std::u16string, std::vector<Row>> pictures_;   // picture URL asked: the shown rows using it
    std::set<std::u16string> missed_;                // albums an outage made miss, to ask again
    MissedFetchRetry retry_{[this] { AskMissed(); }};
};
