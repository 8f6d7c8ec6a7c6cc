#include "Form/MyMusic/BasketBatch.h"

#include "Form/Base/FormText.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"

namespace {
constexpr int kBasketLimit = 400;
}  // namespace

bool BasketBatch::HasRoomFor(int count) {
    DataManager* data = DataManager::ms_this;
    int held = data ? data->GetBasketItemCount() : 0;
    if (held + count <= kBasketLimit) return true;
    FormText::ShowMessage(FormText::Formatted(u"STR_MAXIMUM_NUMBER_OF_TRACKS", kBasketLimit));
    return false;
}

bool BasketBatch::Start(const std::vector<Track>& tracks) {
    RequestManager* requests = RequestManager::ms_this;
    if (tracks.empty() || !requests) return false;
    m_tracks = tracks;
    m_nSucceeded = m_nFailed = m_nInDoubt = m_nPending = 0;
    DataManager* data = DataManager::ms_this;
    if (data && data->GetBasketID().IsEmpty()) {
        // No basket yet: the adds go out once the new basket's id is known.
        // The answer comes through OnAnswer, also when the request fails at once.
        m_bCreating = true;
        requests->RequestCreateBasket();
        return true;
    }
    SendAdds();
    return true;
}

bool BasketBatch::SendAdds() {
    RequestManager* requests = RequestManager::ms_this;
    DataManager* data = DataManager::ms_this;
    if (!requests) {
        m_nFailed += static_cast<int>(m_tracks.size());
        return false;
    }
    Qel::Base::String basket = data ? data->GetBasketID() : Qel::Base::String();
    // Every request is answered through OnAnswer, one that cannot start at
    // once inside this walk; so the count is complete before the first goes
    // out, and the batch ends only with the last answer.
    m_nPending = static_cast<int>(m_tracks.size());
    for (const Track& t : m_tracks) requests->RequestAddToBasket(basket, t.albumId, t.trackId, -1, -1, -1);
    return true;
}

bool BasketBatch::OnAnswer(RequestType type, bool success) {
    if (type == REQUEST_TYPE_CREATE_BASKET && m_bCreating) {
        m_bCreating = false;
        // Sent adds end the batch with their own last answer.
        if (success && SendAdds()) return false;
        if (!success) m_nFailed += static_cast<int>(m_tracks.size());
        return true;
    }
    if (type != REQUEST_TYPE_ADD_TO_BASKET || m_nPending == 0) return false;
    --m_nPending;
    // An add whose answer was lost leaves the basket in doubt (read again).
    const bool inDoubt = !success && DataManager::ms_this && DataManager::ms_this->GetBasketInDoubt();
    ++(success ? m_nSucceeded : inDoubt ? m_nInDoubt : m_nFailed);
    return m_nPending == 0 && !m_bCreating;
}

bool BasketBatch::TellFailures(const std::function<void()>& failed) const {
    if (m_nInDoubt > 0) FormText::ShowMessage(FormText::Text(u"STR_BASKET_MSG_CHANGE_UNKNOWN"));
    if (m_nFailed > 0 && failed) failed();
    return m_nInDoubt > 0 || m_nFailed > 0;
}
