#include "store/QuickTextModel.h"

#include <memory>

#include "build/BuildProfile.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {
const char kCreate[] = "CREATE TABLE IF NOT EXISTS QuickTextTable1(id INTEGER,qtext NTEXT)";
bool Ok(result r) { return !IsFailed(r); }

StoreDatabase::Binder IdAndText(int id, const String& text)
{
    return [id, text](DbStatement& s) { return Ok(s.BindInt(0, id)) && Ok(s.BindString(1, text)); };
}

StoreDatabase::Binder Id(int id)
{
    return [id](DbStatement& s) { return Ok(s.BindInt(0, id)); };
}
}  // namespace

QuickTextDatabase::QuickTextDatabase(const char* location) : StoreDatabase(location, kCreate) { Open(); }

ArrayList* QuickTextDatabase::GetAllTexts()
{
    if (!IsOpened()) return nullptr;
    auto list = std::make_unique<ArrayList>();
    list->Construct(10);
    Query("SELECT ALL qtext FROM QuickTextTable1", nullptr, [&](DbEnumerator& row) {
        auto* text = new String();
        row.GetStringAt(0, *text);
        list->Add(text);
    });
    return list->GetCount() ? list.release() : nullptr;
}

String* QuickTextDatabase::GetTextById(int id)
{
    if (!IsOpened()) return nullptr;
    String* found = nullptr;
    Query("SELECT * FROM QuickTextTable1 WHERE id=?", Id(id), [&](DbEnumerator& row) {
        if (found != nullptr) return;
        found = new String();
        row.GetStringAt(1, *found);
    });
    return found;
}

bool QuickTextDatabase::FindTextById(int id)
{
    if (!IsOpened()) return false;
    bool found = false;
    Query("SELECT * FROM QuickTextTable1 WHERE id=?", Id(id), [&](DbEnumerator& row) {
        String text;
        row.GetStringAt(1, text);
        if (text.GetHashCode() == id) found = true;
    });
    return found;
}

bool QuickTextDatabase::FindText(const String& text)
{
    return IsOpened() && HasRow("SELECT * FROM QuickTextTable1 WHERE id=? AND qtext=?", IdAndText(text.GetHashCode(), text));
}

bool QuickTextDatabase::AddNewText(String& text)
{
    if (!IsOpened()) return false;
    if (FindText(text)) return true;
    return Run("INSERT INTO QuickTextTable1(id,qtext) VALUES(?,?)", IdAndText(text.GetHashCode(), text));
}

bool QuickTextDatabase::DeleteTextById(int id)
{
    return IsOpened() && Run("DELETE FROM QuickTextTable1 WHERE id=?", Id(id));
}

bool QuickTextDatabase::DeleteText(const String& text)
{
    return IsOpened() && Run("DELETE FROM QuickTextTable1 WHERE id=? AND qtext=?", IdAndText(text.GetHashCode(), text));
}

bool QuickTextDatabase::DeleteAll() { return IsOpened() && Run("DELETE FROM QuickTextTable1"); }

QuickTextModel* QuickTextModel::quickTextModel = nullptr;
QuickTextDatabase* QuickTextModel::quickTextDB = nullptr;

QuickTextModel* QuickTextModel::GetInstance()
{
    if (quickTextModel == nullptr) quickTextModel = new QuickTextModel();
    return quickTextModel;
}

void QuickTextModel::DestroyInstance()
{
    delete quickTextModel;
    quickTextModel = nullptr;
}

QuickTextModel::QuickTextModel()
{
    if (quickTextDB == nullptr) quickTextDB = new QuickTextDatabase(ImBuild().stores.quickTexts);
}

QuickTextModel::~QuickTextModel()
{
    if (quickTextDB != nullptr) quickTextDB->Close();
    delete quickTextDB;
    quickTextDB = nullptr;
}

ArrayList* QuickTextModel::GetAllTexts() { return quickTextDB ? quickTextDB->GetAllTexts() : nullptr; }
String* QuickTextModel::GetTextById(int id) { return quickTextDB ? quickTextDB->GetTextById(id) : nullptr; }
bool QuickTextModel::FindTextById(int id) { return quickTextDB && quickTextDB->FindTextById(id); }
bool QuickTextModel::AddNewText(String& text) { return quickTextDB && quickTextDB->AddNewText(text); }
bool QuickTextModel::DeleteTextById(int id) { return quickTextDB && quickTextDB->DeleteTextById(id); }
bool QuickTextModel::DeleteText(const String& text) { return quickTextDB && quickTextDB->DeleteText(text); }
bool QuickTextModel::DeleteAllTexts() { return quickTextDB && quickTextDB->DeleteAllTexts(); }
bool QuickTextModel::DeleteDatabase() { return quickTextDB && quickTextDB->DeleteDatabase(); }
