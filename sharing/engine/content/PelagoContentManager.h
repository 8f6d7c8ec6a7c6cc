#pragma once
// The engine's single owner of received content, store half: the content
// database "/Home/ambrel_cnts.db3", per-type counts, read marks, deletion,
// ids, age and date texts of stored contents, and freeing space for image
// files. One instance, created by the application at start.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Io { class Database; class DbEnumerator; class DbStatement; } }

class PelagoContentManager {
public:
    using String = Qel::Base::String;
    static constexpr int kTypeCount = 7;   // 0 = all types, 1-6 the content types

    static bool Create();
    static void Destroy();
    static PelagoContentManager* GetInstance() { return ms_this; }

    // Type letter ("U", "I", "T", "V", "M", "P") to typeid, 0 when none.
    static int TypeIdOfLetter(const String& letter);
    static int ItemHeight(int typeId);

    bool RefreshCategories();
    result SaveContent(String& cntid, const String& type, const String& hrefpage, const String& hrefcontent,
                       const String& title, const String& sender, const String& itemdesc);
    bool IsContentExistInContentDB(const String& id);
    void GetContentsTitle(const String& id, String& title);
    void GetContentsText(const String& id, String& text);
    Qel::Io::DbEnumerator* FetchContentData(const String& id);
    Qel::Io::DbEnumerator* FetchRawContentData(const String& id);
    result DeleteRawContentFromDB(String id);
    void SetReadContent(String id);
    int GetUnreadCounts();
    bool DeleteItem(const String& id, bool recount);
    bool DeleteItems(const std::vector<String>& ids);
    void SelectAllIDs(std::vector<String>& ids);
    bool GetUuidStr(String& uuid);
    void FormatTimeSpan(int t, String& text) const;
    void FormatTimeDate(int t, String& text) const;
    bool ValidateFreeSpace(long long bytes);
    void SetLastFetchedContentId(const String& id) { lastFetchedId_ = id; }
    const String& GetLastFetchedContentId() const { return lastFetchedId_; }

    // Seconds since 2010-01-01 00:00:00 UTC, as of the last clock update.
    int GetNow() const { return now_; }
    void UpdateClock();

    int currentCategory = 0;
    int numcontents[kTypeCount] = {};
    int sumheights[kTypeCount] = {};
    String categoryNames[kTypeCount];

    // The content group directory of a group number ("/Home/C/000001").
    static String GroupDirectory(int group);

private:
    PelagoContentManager();
    ~PelagoContentManager();
    // The row of `id`, already on it; `statement` must outlive the rows.
    Qel::Io::DbEnumerator* QueryById(const wchar_t* sql, const String& id,
                                     std::unique_ptr<Qel::Io::DbStatement>& statement);
    void RemoveContentFiles(const String& id, const String& filepath);
    static long long AvailableStorage();

    static PelagoContentManager* ms_this;
    std::unique_ptr<Qel::Io::Database> db_;
    // The statements behind the rows FetchContentData and FetchRawContentData
    // hand out; the rows stay valid until the next fetch of the same kind.
    std::unique_ptr<Qel::Io::DbStatement> contentFetch_;
    std::unique_ptr<Qel::Io::DbStatement> rawFetch_;
    String lastFetchedId_;
    String timeTexts_[6];
    int now_ = 0;
    int zoneOffsetMinutes_ = 0;
};
