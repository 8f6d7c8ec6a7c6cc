// Stored contents as list items, newest first, laid out with formats shared
// by every item of the same kind. Items are asked for one at a time; their
// rows are read a page per statement and kept until the table changes.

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
    page_.rows.clear();
}

bool PelagoContentManager::LoadContentPage(int index)
{
    // Paging on (the next page goes on from the last row read) is one
    // range of the timestamp index; any other jump reads from an offset,
    // a step back a page that ends at the row asked for.
    const bool all = currentCategory == 0;
    const bool samePages = page_.category == currentCategory && !page_.rows.empty();
    const bool onward = samePages && index == page_.start + static_cast<int>(page_.rows.size());
    int start = index;
    if (samePages && index < page_.start) start = std::max(0, index - kContentPageRows + 1);
    String sql(L"SELECT *, rowid FROM contents");
    if (!all) sql.Append(L" WHERE typeid=?");
    if (onward) sql.Append(all ? L" WHERE (timestamp, rowid) < (?, ?)" : L" AND (timestamp, rowid) < (?, ?)");
    sql.Append(L" ORDER BY timestamp DESC, rowid DESC LIMIT ?");
    if (!onward) sql.Append(L" OFFSET ?");
    std::unique_ptr<DbStatement> query(db_->CreateStatementN(sql));
    if (!query) return false;
    int at = 0;
    if (!all) query->BindInt(at++, currentCategory);
    if (onward) {
        query->BindInt(at++, page_.rows.back().timestamp);
        query->BindInt64(at++, page_.rows.back().rowId);
    }
    query->BindInt(at++, kContentPageRows);
    if (!onward) query->BindInt(at, start);
    std::unique_ptr<DbEnumerator> rows(db_->ExecuteStatementN(*query));
    std::vector<PelagoContent::Row> page;
    page.reserve(kContentPageRows);
    while (rows && !IsFailed(rows->MoveNext())) {
        page.emplace_back();
        page.back().Read(*rows);
    }
    page_.category = currentCategory;
    page_.start = start;
    page_.rows = std::move(page);
    return index >= page_.start && index < page_.start + static_cast<int>(page_.rows.size());
}

PelagoContent* PelagoContentManager::FetchContentItem(int index, bool large, bool select)
{
    if (index < 0 || currentCategory < 0 || currentCategory >= kTypeCount || index >= numcontents[currentCategory])
        return nullptr;
    const bool cached = page_.category == currentCategory && index >= page_.start &&
                        index < page_.start + static_cast<int>(page_.rows.size());
    if (!cached && !LoadContentPage(index)) return nullptr;
    const PelagoContent::Row& row = page_.rows[index - page_.start];
    if (!row.typeRead) return nullptr;
    const int typeId = row.typeId;
    int height = kCompactHeight;
    if (large && !select) {
        if (!row.listHeightRead) return nullptr;
        height = row.listHeight;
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
    auto item = std::make_unique<PelagoContent>(index, row, found->second.get());
    if (IsFailed(item->Construct())) return nullptr;
    return item.release();
}
