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
    m_nSucceeded = m_nFailed = m_nPending = 0;
    DataManager* data = DataManager::ms_this;
    if (data && data->GetBasketID().IsEmpty()) {
        // No basket yet: the adds go out once the new basket's id is known.
        m_bCreating = requests->RequestCreateBasket();
        if (m_bCreating) return true;
    }
    SendAdds();
    return true;
}

void BasketBatch::SendAdds() {
    RequestManager* requests = RequestManager::ms_this;
    DataManager* data = DataManager::ms_this;
    Qel::Base::String basket = data ? data->GetBasketID() : Qel::Base::String();
    for (const Track& t : m_tracks) {
        if (requests && requests->RequestAddToBasket(basket, t.albumId, t.trackId, -1, -1, -1)) ++m_nPending;
        else ++m_nFailed;
    }
}

bool BasketBatch::OnAnswer(RequestType type, bool success) {
    if (type == REQUEST_TYPE_CREATE_BASKET && m_bCreating) {
        m_bCreating = false;
        if (success) SendAdds();
        else m_nFailed += static_cast<int>(m_tracks.size());
        return m_nPending == 0;
    }
    if (type != REQUEST_TYPE_ADD_TO_BASKET || m_nPending == 0) return false;
    --m_nPending;
    ++(success ? m_nSucceeded : m_nFailed);
    return m_nPending == 0 && !m_bCreating;
}
