// Stored contents as list items, newest first, laid out with formats shared
// by every item of the same kind. Items are asked for one at a time; their
// rows are read a page per statement (each shape prepared once) and kept
// until the table changes; an item shares its row with the page.

#include "content/PelagoContentManager.h"

#include <algorithm>

#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "content/PelagoContent.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {
constexpr int kCompactHeight = 100;
constexpr int kItemWidth = 480;
}  // namespace

void PelagoContentManager::BuildCustomListItemFormat(PelagoContentFormat*& format)
{
    format->AddElement(PelagoContent::kItemElement, Qel::Graphics::Rectangle(0, 0, kItemWidth, format->height));
    if (format->select) format->AddElement(PelagoContent::kSelectElement, Qel::Graphics::Rectangle(416, 24, 52, 52));
}

void PelagoContentManager::ForgetContentPage()
{
    page_.category = -1;
    page_.rows.reset();
}

DbStatement* PelagoContentManager::PageQuery(bool all, PageRead read)
{
    std::unique_ptr<DbStatement>& query = pageQueries_[(all ? 0 : 3) + static_cast<int>(read)];
    if (query) return query.get();
    String sql(L"SELECT *, rowid FROM contents");
    if (!all) sql.Append(L" WHERE typeid=?");
    if (read == PageRead::After) sql.Append(all ? L" WHERE (timestamp, rowid) < (?, ?)" : L" AND (timestamp, rowid) < (?, ?)");
    if (read == PageRead::Before) sql.Append(all ? L" WHERE (timestamp, rowid) > (?, ?)" : L" AND (timestamp, rowid) > (?, ?)");
    sql.Append(read == PageRead::Before ? L" ORDER BY timestamp ASC, rowid ASC" : L" ORDER BY timestamp DESC, rowid DESC");
    sql.Append(L" LIMIT ? OFFSET ?");
    query.reset(db_->CreateStatementN(sql));
    return query.get();
}

bool PelagoContentManager::LoadContentPage(int index)
{
    // A position after the page is read on from its last row and one before
    // it back from its first (ranges of the timestamp index, the rows
    // between skipped in the index); any other from the first row. A page
    // going straight on from the last one is larger; one read at a jump
    // covers a few screens.
    const bool samePages = page_.category == currentCategory && page_.Size() > 0;
    const int end = page_.start + page_.Size();
    PageRead read = PageRead::FromTop;
    int skip = index, rowCount = kContentPageRows, start = index;
    if (samePages && index >= end) {
        read = PageRead::After;
        skip = index - end;
        if (skip == 0) rowCount = kOnwardPageRows;
    } else if (samePages && index < page_.start) {
        // A page that ends at the position asked for (or starts at the top).
        start = std::max(0, index - kContentPageRows + 1);
        skip = page_.start - 1 - index;
        if (start > 0 && skip < start) {
            read = PageRead::Before;
        } else {
            skip = start;
        }
    }
    const bool all = currentCategory == 0;
    DbStatement* query = PageQuery(all, read);
    if (!query) return false;
    int at = 0;
    if (!all) query->BindInt(at++, currentCategory);
    if (read != PageRead::FromTop) {
        const PelagoContent::Row& from = read == PageRead::After ? page_.rows->back() : page_.rows->front();
        query->BindInt(at++, from.timestamp);
        query->BindInt64(at++, from.rowId);
    }
    query->BindInt(at++, rowCount);
    query->BindInt(at, skip);
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*query));
    auto page = std::make_shared<std::vector<PelagoContent::Row>>();
    page->reserve(rowCount);
    while (rows && !IsFailed(rows->MoveNext())) {
        page->emplace_back();
        page->back().Read(*rows);
    }
    if (read == PageRead::Before) std::reverse(page->begin(), page->end());
    page_.category = currentCategory;
    page_.start = start;
    page_.rows = std::move(page);
    return page_.Holds(currentCategory, index);
}

PelagoContent* PelagoContentManager::FetchContentItem(int index, bool large, bool select)
{
    if (index < 0 || currentCategory < 0 || currentCategory >= kTypeCount || index >= numcontents[currentCategory])
        return nullptr;
    if (!page_.Holds(currentCategory, index) && !LoadContentPage(index)) return nullptr;
    std::shared_ptr<const PelagoContent::Row> row(page_.rows, &(*page_.rows)[index - page_.start]);
    if (!row->typeRead) return nullptr;
    const int typeId = row->typeId;
    int height = kCompactHeight;
    if (large && !select) {
        if (!row->listHeightRead) return nullptr;
        height = row->listHeight;
    }
    if (height <= 0) height = kCompactHeight;
    int key = PelagoContentFormat::Key(large, select, typeId, height);
    auto found = formats_.find(key);
    if (found == formats_.end()) {
        auto format = std::make_unique<PelagoContentFormat>(typeId, height, large, select);
        if (IsFailed(format->Construct())) return nullptr;
        PelagoContentFormat* raw = format.get();
        BuildCustomListItemFormat(raw);
        found = formats_.emplace(key, std::move(format)).first;
    }
    auto item = std::make_unique<PelagoContent>(index, std::move(row), found->second.get());
    if (IsFailed(item->Construct())) return nullptr;
    return item.release();
}
