/*
 * Turns a row of the contents table into a list item and answers what the drawing and the list
 * need to know about it. Row::Read fills the row by column number, the constructor shares that
 * row, and Construct must then succeed before the item has its format and elements. IsAsynch and
 * the drawing both ask the manager's thumbnail cache by id, and meet in the `failed` flag.
 */
#include "content/PelagoContent.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Io/DbEnumerator.h"
#include "app/Pelago.h"
#include "content/PelagoContentManager.h"
#include "form/FormMain.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

PelagoContent::ID::ID(const String& id)
{
    std::memset(text_, 0, sizeof text_);
    const std::u16string& s = id.ToStdString();
    // Stopping at 49 leaves the last character zero, which ToString needs as the end of the text.
    for (size_t i = 0; i < s.size() && i < 49; ++i) text_[i] = s[i];
}

int PelagoContent::ID::Compare(const String& other) const
{
    const std::u16string& s = other.ToStdString();
    size_t i = 0;
    for (; i < 50 && text_[i] != 0 && i < s.size(); ++i)
        if (text_[i] != s[i]) return text_[i] < s[i] ? -1 : 1;
    bool mineEnds = i >= 50 || text_[i] == 0;
    bool otherEnds = i >= s.size();
    if (mineEnds && otherEnds) return 0;
    // The shorter text sorts first: "ab" comes before "abc". The other string is not cut, so an id
    // of 60 characters, kept as 49, differs from its full text and sorts before it.
    return mineEnds ? -1 : 1;
}

result PelagoContent::SelectElement::DrawElement(const Qel::Graphics::Canvas& canvas, const Rectangle& rect,
                                                 Qel::Ui::Controls::CustomListItemStatus)
{
    FormMain* main = pApp ? pApp->GetFormMain() : nullptr;
    if (main == nullptr) return E_SUCCESS;
    Qel::Graphics::Point at(rect.x, rect.y);
    if (Qel::Graphics::Bitmap* box = main->GetBitmap(String(L"00_check_bg.png"))) canvas.DrawBitmap(at, *box);
    if (Qel::Graphics::Bitmap* check = selected ? main->GetBitmap(String(L"00_check.png")) : nullptr)
        canvas.DrawBitmap(at, *check);
    return E_SUCCESS;
}

void PelagoContent::Row::Read(const Qel::Io::DbEnumerator& row)
{
    // The type has to be read before column 11, which is fetched for type 5 only.
    typeRead = !IsFailed(row.GetIntAt(1, typeId));
    row.GetStringAt(0, id);
    row.GetIntAt(2, timestamp);
    row.GetStringAt(3, pageUrl);
    row.GetStringAt(4, imageUrl);
    row.GetStringAt(5, title);
    row.GetStringAt(6, text);
    listHeightRead = !IsFailed(row.GetIntAt(7, listHeight));
    row.GetStringAt(8, groupDirectory);
    row.GetIntAt(9, viewcnt);
    if (typeId == 5) row.GetStringAt(11, extra);
    // The rowid follows the table's own columns 0 to 11 in the query, so a column added to the
    // table would move it.
    row.GetInt64At(12, rowId);
}

// The text members are references into the row, which `row_` keeps alive. `type` is declared
// before `row_` and so is read before the pointer is moved away; timestamp and viewcnt are copies,
// and changing them leaves the shared row as it is.
PelagoContent::PelagoContent(int index, std::shared_ptr<const Row> row, PelagoContentFormat* format)
    : index(index), type(row->typeId), row_(std::move(row)), id(row_->id), timestamp(row_->timestamp),
      viewcnt(row_->viewcnt), pageUrl(row_->pageUrl), imageUrl(row_->imageUrl),
      title(row_->title), text(row_->text), groupDirectory(row_->groupDirectory), extra(row_->extra), format(format)
{
}

result PelagoContent::Construct()
{
    result r = CustomListItem::Construct(format->height);
    if (!IsFailed(r)) r = SetItemFormat(*format);
    // The item is its own drawing element, so the list calls its DrawElement; the check box is
    // added only in selection mode.
    if (!IsFailed(r)) r = SetElement(kItemElement, *this);
    if (!IsFailed(r) && format->select) r = SetElement(kSelectElement, selection);
    return r;
}

String PelagoContent::ShownUrl(const String& pageUrl)
{
    String shown;
    const std::u16string& url = pageUrl.ToStdString();
    if (url.compare(0, 7, u"http://") == 0)
        pageUrl.SubString(7, shown);
    else if (url.compare(0, 8, u"https://") == 0)
        pageUrl.SubString(8, shown);
    return shown;
}

bool PelagoContent::IsAsynch() const
{
    if (index < 0 || !HasRemoteImage() || failed) return false;
    PelagoContentManager* manager = PelagoContentManager::GetInstance();
    Qel::Graphics::Bitmap* bitmap = nullptr;
    bool entryFailed = false;
    if (manager) manager->LookupThumbnail(id, bitmap, entryFailed);
    return bitmap == nullptr && !entryFailed;
}

Rectangle PelagoContent::ThumbnailSource(int bw, int bh, int W, int H, bool big)
{
    if (bw < W && bh < H) return Rectangle(0, 0, bw, bh);
    if (bw < W) return Rectangle(0, (bh - H) / 2, bw, H);
    if (bh < H) return Rectangle((bw - W) / 2, 0, W, bh);
    if (!big) {
        int side = std::min(bw, bh);
        return Rectangle((bw - side) / 2, (bh - side) / 2, side, side);
    }
    auto fullWidth = [&] {
        int h = static_cast<int>(static_cast<long long>(bw) * H / W);
        return Rectangle(0, (bh - h) / 2, bw, h);
    };
    auto fullHeight = [&] {
        int w = static_cast<int>(static_cast<long long>(bh) * W / H);
        return Rectangle((bw - w) / 2, 0, w, bh);
    };
    // The whole-number quotients only guess the side to keep, so the result is checked. For 900 x
    // 310 in 454 x 298 both are 1; full width would need a height of 590, so full height is used,
    // giving (214, 0, 472, 310).
    if (bw / W <= bh / H) {
        Rectangle r = fullWidth();
        return r.height > bh ? fullHeight() : r;
    }
    Rectangle r = fullHeight();
    return r.width > bw ? fullWidth() : r;
}
