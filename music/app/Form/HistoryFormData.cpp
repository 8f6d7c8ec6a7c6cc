/*
 * Copies and reads the checked-item indices of a history entry, and overwrites card texts before
 * freeing them, on request or when the entry is destroyed.
 */
#include "Form/HistoryFormData.h"

IndexList::IndexList() { m_list.Construct(10); }

IndexList::IndexList(const IndexList& other) : IndexList() { *this = other; }

// The self check matters because the list is emptied first: without it, assigning a list to itself
// would lose its indices.
IndexList& IndexList::operator=(const IndexList& other) {
    if (this == &other) return *this;
    m_list.RemoveAll();
    for (int i = 0; i < other.m_list.GetCount(); ++i) m_list.Add(other.GetAt(i));
    return *this;
}

int IndexList::GetAt(int position) const {
    int value = -1;
    if (position < 0 || position >= m_list.GetCount()) return -1;
    if (m_list.GetAt(position, value) != E_SUCCESS) return -1;
    return value;
}

void WipeString(Qel::Base::String& text) {
    for (int i = 0; i < text.GetLength(); ++i) text.SetCharAt(u'\0', i);
    text.Clear();
}

HistoryFormData::~HistoryFormData() { WipeCardData(); }

void HistoryFormData::WipeCardData() {
    for (Qel::Base::String* s : {&m_strCardName, &m_strCardNumber, &m_strPostCode, &m_strStartMonth, &m_strStartYear,
                                 &m_strExpiryMonth, &m_strExpiryYear, &m_strValidationNumber, &m_strIssueNumber})
        WipeString(*s);
}
