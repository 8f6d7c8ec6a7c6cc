/*
 * Keeps the price and picture requests of a list moving while the screen passes on rows and
 * answers. Start points plan_ at a plan and Pump sends the first requests; PriceAnswered and
 * PriceFailed then price rows through the plan, close the album or ask further, and pump again.
 * RowShown asks ahead of that queue. The sets asked_, counted_ and closed_ tell which answers
 * belong here and which free a place. An outage halts Pump until AskMissed runs.
 */
#include "Form/MyMusic/TrackRowFetcher.h"

#include "request/RequestManager.h"
#include "resource/ResManager.h"

using Qel::Base::String;

namespace {

constexpr ImageType kRowPicture = static_cast<ImageType>(10);

}  // namespace

void TrackRowFetcher::Start(const std::vector<Row>& rows, RecordOf record) {
    own_.Make(rows, std::move(record));
    Start(own_);
}

// The plan is held by pointer and must live until Stop or the next Start. The state is reset
// before Pump, which sends requests from it at once.
void TrackRowFetcher::Start(TrackRowPlan& plan) {
    plan_ = &plan;
    stopped_ = linkFailed_ = false;
    outstanding_ = 0;
    next_ = 0;
    asked_.clear();
    counted_.clear();
    closed_.clear();
    closedWaiting_ = 0;
    pictures_.clear();
    missed_.clear();
    retry_.Stop();
    Pump();
}

void TrackRowFetcher::Stop() {
    stopped_ = true;
    plan_ = nullptr;
    missed_.clear();
    retry_.Stop();
}

int TrackRowFetcher::AlbumsWaiting() const {
    int waiting = 0;
    for (std::size_t at = next_; plan_ && at < plan_->AlbumCount(); ++at)
        waiting += !plan_->Waiting(plan_->AlbumAt(at)).empty() && !asked_.count(plan_->AlbumAt(at));
    return waiting;
}

void TrackRowFetcher::Pump() {
    // With ten albums waiting six are asked, and the seventh goes out when one of these is closed.
    // An outage ends the loop before next_ moves, so no album loses its turn.
    while (!stopped_ && !linkFailed_ && outstanding_ < kPricesAtOnce && next_ < plan_->AlbumCount()) {
        const std::u16string& album = plan_->AlbumAt(next_++);
        if (!asked_.count(album) && !plan_->Waiting(album).empty()) Ask(album, 1, false);
    }
}

void TrackRowFetcher::Ask(const std::u16string& album, int page, bool shown) {
    const std::span<const Row> waiting = plan_->Waiting(album);
    RequestManager* requests = RequestManager::ms_this;
    MP3Info* wanted = waiting.empty() ? nullptr : Record(waiting.front());
    if (!wanted || !requests) return;
    // Marked once the request is sure to go out and before it does: PriceAnswered drops an answer
    // whose album is not in this set.
    asked_.insert(album);
    missed_.erase(album);
    if (!shown) {
        counted_.insert(album);
        ++outstanding_;
    }
    requests->RequestTrackPrice(String(album.c_str()), wanted->m_strTrackId, -1, page, -1, -1);
}

void TrackRowFetcher::Close(const std::u16string& album) {
    closed_.insert(album);
    // Answered compares this count with the plan's waiting albums: with one album left waiting and
    // that one closed, 1 equals 1 and the total is whole.
    if (!plan_->Waiting(album).empty()) ++closedWaiting_;
}

void TrackRowFetcher::RowShown(Row row) {
    MP3Info* r = Record(row);
    if (stopped_ || !r) return;
    const std::u16string album = r->m_strAlbumId.ToStdString();
    if (TrackRowPlan::Unpriced(r) && !plan_->Waiting(album).empty() && !asked_.count(album)) Ask(album, 1, true);
    ResManager* res = ResManager::ms_this;
    if (r->ImageUrl().IsEmpty() || !res || res->GetNetBitmap(r->ImageId())) return;
    String id = ResManager::GenerateNetBitmapID(kRowPicture, r->ImageUrl());
    if (res->GetNetBitmap(id)) {   // the picture of another row of the album
        r->SetImageId(id);
        return;
    }
    // The first row with a URL sends the request; later ones just join its list and are updated by
    // the same answer.
    auto [asked, added] = pictures_.try_emplace(r->ImageUrl().ToStdString());
    asked->second.push_back(row);
    if (added && RequestManager::ms_this)
        RequestManager::ms_this->RequestImage(kRowPicture, r->m_strTrackId, r->ImageUrl(), -1, false, false,
                                              GroupOf(row), ItemOf(row), false);
}

std::vector<TrackRowFetcher::Row> TrackRowFetcher::PriceAnswered(const RequestData& data) {
    const std::u16string album = data.key1.ToStdString();
    if (stopped_ || !asked_.count(album) || closed_.count(album)) return {};   // not ours
    const bool counted = counted_.erase(album) > 0;
    if (counted) --outstanding_;
    // Has to come before the test on Waiting: the rows it prices leave the waiting list, and what
    // remains decides whether another page is asked.
    std::vector<Row> priced = plan_->PriceAlbum(album);
    // The album's later pages hold the tracks its first pages did not.
    if (!plan_->Waiting(album).empty() && data.pageNo >= 1)
        Ask(album, data.pageNo + 1, !counted);
    else
        Close(album);
    Pump();
    retry_.Answered();
    return priced;
}

std::vector<TrackRowFetcher::Row> TrackRowFetcher::PriceFailed(const RequestData& data, RequestError) {
    const std::u16string album = data.key1.ToStdString();
    if (stopped_ || !asked_.count(album) || closed_.count(album)) return {};
    if (counted_.erase(album) > 0) --outstanding_;
    // What the pages read before the failure priced stays.
    std::vector<Row> priced = plan_->PriceAlbum(album);
    if (MissedFetchRetry::IsOutage(data)) {
        // The link, not the album: asked again once the catalogue answers.
        asked_.erase(album);
        if (!plan_->Waiting(album).empty()) missed_.insert(album);
        // Holds back the queue while the link is down; RowShown still asks, as Ask does not look
        // at this flag.
        linkFailed_ = true;
        retry_.Missed();
        return priced;
    }
    Close(album);   // answered without its prices: not asked again in this visit
    Pump();
    retry_.Answered();
    return priced;
}

void TrackRowFetcher::AskMissed() {
    if (stopped_ || !plan_) return;
    linkFailed_ = false;
    std::set<std::u16string> missed;
    // Ask erases from missed_, so the loop walks a set swapped out of it; walking missed_ itself
    // would lose the element in use.
    missed.swap(missed_);
    for (const std::u16string& album : missed)
        if (!asked_.count(album) && !plan_->Waiting(album).empty()) Ask(album, 1, false);
    Pump();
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
    // The emptied entry stays, so the URL is not requested a second time in this visit.
    at->second.clear();
    return rows;
}
