// Stored contents as list items: one row per query, newest first, laid out
// with formats shared by every item of the same kind.

#include "content/PelagoContentManager.h"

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

PelagoContent* PelagoContentManager::FetchContentItem(int index, bool large, bool select)
{
    if (index < 0 || currentCategory < 0 || currentCategory >= kTypeCount || index >= numcontents[currentCategory])
        return nullptr;
    std::unique_ptr<DbStatement> query(db_->CreateStatementN(String(
        currentCategory == 0 ? L"SELECT * FROM contents ORDER BY timestamp DESC LIMIT 1 OFFSET ?"
                             : L"SELECT * FROM contents WHERE typeid=? ORDER BY timestamp DESC LIMIT 1 OFFSET ?")));
    if (!query) return nullptr;
    int at = 0;
    if (currentCategory != 0) query->BindInt(at++, currentCategory);
    query->BindInt(at, index);
    std::unique_ptr<DbEnumerator> row(db_->ExecuteStatementN(*query));
    int typeId = 0;
    if (!row || IsFailed(row->MoveNext()) || IsFailed(row->GetIntAt(1, typeId))) return nullptr;
    int height = kCompactHeight;
    if (large && !select && IsFailed(row->GetIntAt(7, height))) return nullptr;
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
    auto item = std::make_unique<PelagoContent>(index, typeId, found->second.get(), *row);
    if (IsFailed(item->Construct())) return nullptr;
    return item.release();
}
