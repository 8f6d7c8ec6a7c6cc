#include "store/ContactIconModel.h"

#include <memory>

#include "build/BuildProfile.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {
const char kCreate[] = "CREATE TABLE IF NOT EXISTS icontable1(emailid NTEXT,image BLOB,iconvalidity NTEXT)";
bool Ok(result r) { return !IsFailed(r); }

bool BindImage(DbStatement& s, int index, ContactIcon* icon)
{
    IMByteBuffer* image = icon->GetImageByteBuffer();
    int length = image ? image->GetLimit() : 0;
    return Ok(s.BindBlob(index, image && length > 0 ? image->GetPointer() : reinterpret_cast<const byte*>(""), length));
}
}  // namespace

ContactIconDatabase::ContactIconDatabase(const char* location) : StoreDatabase(location, kCreate) { Open(); }

bool ContactIconDatabase::BindValues(DbStatement& s, ContactIcon* icon)
{
    return Ok(s.BindString(0, icon->GetContactId())) && BindImage(s, 1, icon) &&
           Ok(s.BindString(2, icon->GetIconValidity()));
}

bool ContactIconDatabase::SaveOrUpdate(ContactIcon* icon) { return SaveAll({icon}); }

bool ContactIconDatabase::SaveAll(const std::vector<ContactIcon*>& icons)
{
    if (!IsOpened()) return false;
    if (icons.empty()) return true;
    if (!Begin()) return false;
    for (ContactIcon* icon : icons) {
        if (icon == nullptr) {
            Rollback();
            return false;
        }
        String id = icon->GetContactId();
        bool exists = HasRow("SELECT * FROM icontable1 WHERE emailid=?", [&](DbStatement& s) { return Ok(s.BindString(0, id)); });
        bool ok = exists ? Run("UPDATE icontable1 SET image=?,iconvalidity=? WHERE emailid=?", [icon, id](DbStatement& s) {
            return BindImage(s, 0, icon) && Ok(s.BindString(1, icon->GetIconValidity())) && Ok(s.BindString(2, id));
        })
                         : Run("INSERT INTO icontable1(emailid,image,iconvalidity) VALUES(?,?,?)",
                               [icon](DbStatement& s) { return BindValues(s, icon); });
        if (!ok) {
            Rollback();
            return false;
        }
    }
    return Commit();
}

ContactIcon* ContactIconDatabase::GetImage(const String& id)
{
    if (!IsOpened()) return nullptr;
    ContactIcon* found = nullptr;
    Query("SELECT * FROM icontable1 WHERE emailid=?", [&](DbStatement& s) { return Ok(s.BindString(0, id)); },
          [&](DbEnumerator& row) {
              if (found != nullptr) return;
              auto icon = std::make_unique<ContactIconImpl>();
              int size = row.GetColumnSize(1);
              IMByteBuffer bytes;
              if (size > 0 && !IsFailed(bytes.Construct(size)) && !IsFailed(row.GetBlobAt(1, bytes))) {
                  bytes.Flip();
                  icon->SetImageByteBuffer(&bytes);
              }
              String stamp;
              row.GetStringAt(2, stamp);
              icon->SetContactId(IMString(id));
              icon->SetIconValidity(IMString(stamp));
              found = icon.release();
          });
    return found;
}

void ContactIconDatabase::deleteContactIcon(ContactIcon* icon)
{
    if (!IsOpened() || icon == nullptr) return;
    String id = icon->GetContactId();
    Run("DELETE FROM icontable1 WHERE emailid=?", [&](DbStatement& s) { return Ok(s.BindString(0, id)); });
}

std::vector<std::pair<IMString, IMString>> ContactIconDatabase::StampsStartingWith(const String& prefix)
{
    std::vector<std::pair<IMString, IMString>> found;
    if (!IsOpened() || prefix.IsEmpty()) return found;
    Query("SELECT emailid,iconvalidity FROM icontable1 WHERE substr(iconvalidity,1,length(?1))=?1",
          [&](DbStatement& s) { return Ok(s.BindString(0, prefix)); },
          [&](DbEnumerator& row) {
              String id, stamp;
              row.GetStringAt(0, id);
              row.GetStringAt(1, stamp);
              found.emplace_back(IMString(id), IMString(stamp));
          });
    return found;
}

bool ContactIconDatabase::DeleteAll() { return IsOpened() && Run("DELETE FROM icontable1"); }

ContactIconModel* ContactIconModel::contactIconModel = nullptr;
ContactIconDatabase* ContactIconModel::contactIconDB = nullptr;
ModelLock ContactIconModel::dbSyncLock;

ContactIconModel* ContactIconModel::GetInstance()
{
    if (contactIconModel == nullptr) contactIconModel = new ContactIconModel();
    return contactIconModel;
}

void ContactIconModel::DestroyInstance()
{
    delete contactIconModel;
    contactIconModel = nullptr;
}

ContactIconModel::ContactIconModel()
{
    if (contactIconDB == nullptr) contactIconDB = new ContactIconDatabase(ImBuild().stores.icons);
    dbSyncLock.Create();
}

ContactIconModel::~ContactIconModel()
{
    if (contactIconDB != nullptr) contactIconDB->Close();
    delete contactIconDB;
    contactIconDB = nullptr;
    dbSyncLock.Drop();
}

bool ContactIconModel::SaveOrUpdate(ContactIcon* icon)
{
    return dbSyncLock.Run(false, [&] { return contactIconDB->SaveOrUpdate(icon); });
}

bool ContactIconModel::SaveAll(const std::vector<ContactIcon*>& icons)
{
    return dbSyncLock.Run(false, [&] { return contactIconDB->SaveAll(icons); });
}

ContactIcon* ContactIconModel::GetImage(const IMString& id)
{
    return dbSyncLock.Run<ContactIcon*>(nullptr, [&] { return contactIconDB->GetImage(id); });
}

void ContactIconModel::deleteContactIcon(ContactIcon* icon)
{
    dbSyncLock.Do([&] { contactIconDB->deleteContactIcon(icon); });
}

std::vector<std::pair<IMString, IMString>> ContactIconModel::GetStampsStartingWith(const IMString& prefix)
{
    return dbSyncLock.Run<std::vector<std::pair<IMString, IMString>>>(
        {}, [&] { return contactIconDB->StampsStartingWith(prefix); });
}

bool ContactIconModel::DeleteDatabase()
{
    return dbSyncLock.Run(false, [&] { return contactIconDB->DeleteDatabase(); });
}
