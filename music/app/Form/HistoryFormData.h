#pragma once
// One entry of the form history: what a screen saved of itself when it was
// left, restored when the back step returns to it. Card fields are wiped
// when the entry goes.

#include "Form/FormTypes.h"
#include "Qel/Base/Collection/ArrayListT.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "request/RequestData.h"

// The indices of the checked items of one list.
class IndexList {
public:
    IndexList();
    IndexList(const IndexList& other);
    IndexList& operator=(const IndexList& other);
    virtual ~IndexList() = default;
    // The stored index at the position; -1 outside the list.
    int GetAt(int position) const;

    Qel::Base::Collection::ArrayListT<int> m_list;
};

class HistoryFormData : public Qel::Base::Object {
public:
    ~HistoryFormData() override;
    // Overwrites the card texts before they are freed.
    void WipeCardData();

    FormType m_formType = 0;
    Qel::Base::String m_strAlbumId;
    Qel::Base::String m_strTrackId;
    Qel::Base::String m_strArtistId;
    Qel::Base::String m_strArtistName;
    GenreType m_genreType = GENRE_POP;
    Qel::Base::String m_strSearchText;
    std::uint8_t m_searchCategory = 0;
    IndexList m_checkedList1;
    IndexList m_checkedList2;
    bool m_bDefaultCard = true;
    Qel::Base::String m_strCardName;
    Qel::Base::String m_strCardNumber;
    Qel::Base::String m_strPostCode;
    Qel::Base::String m_strStartMonth;
    Qel::Base::String m_strStartYear;
    Qel::Base::String m_strExpiryMonth;
    Qel::Base::String m_strExpiryYear;
    Qel::Base::String m_strValidationNumber;
    Qel::Base::String m_strIssueNumber;
};

// Overwrites a text's characters before it is freed (card values).
void WipeString(Qel::Base::String& text);
