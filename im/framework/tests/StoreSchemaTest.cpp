// Each build's store files: their names, owner-only modes and the exact
// tables, read from outside with sqlite3.

#include <sys/stat.h>

#include "StoreFixture.h"

namespace {

struct Expected {
    const char* file;
    const char* schema;
};

std::string PropertiesSchema(int columns)
{
    std::string s = "CREATE TABLE PropertiesTable1(username NTEXT,password NTEXT,isautosignin INTEGER,isinvisible INTEGER,"
                    "issavepassword INTEGER,showpicsorcontacts INTEGER,alertsettings NTEXT,isresetrequired INTEGER,"
                    "myprofilestate INTEGER,isavailablestate INTEGER,custommessage NTEXT";
    if (columns == 14) s += ",token NTEXT";
    if (columns >= 13) s += ",ispushenabled INTEGER,isappexited INTEGER";
    return s + ");\nCREATE TABLE storeholder(username NTEXT);";
}

}  // namespace

TEST_F(StoreTest, EachBuildsFilesAndTables)
{
    const char* contacts =
        "CREATE TABLE ContactTable1(userid NTEXT,username NTEXT,displayname NTEXT,groupname NTEXT,isblocked INTEGER,"
        "presencetype INTEGER,isbusy INTEGER,custommessage NTEXT,isinvisible INTEGER,isonbuddylist INTEGER,isdeleted "
        "INTEGER,hasAvatar INTEGER,isMobile INTEGER);";
    const char* icons = "CREATE TABLE icontable1(emailid NTEXT,image BLOB,iconvalidity NTEXT);";
    const char* groups = "CREATE TABLE grouptable1(groupid NTEXT,groupname NTEXT,hascontacts INTEGER,isexpanded INTEGER);";
    const char* messages =
        "CREATE TABLE messagetable(otheruserid NTEXT,messagetype INTEGER,message NTEXT,protocolid NTEXT,timestamp "
        "DATETIME,isofflinemessage INTEGER,messageid INTEGER);";
    const char* saved =
        "CREATE TABLE savedmessagetable(otheruserid NTEXT,useridtimestamp NTEXT,messagetype INTEGER,message NTEXT,"
        "protocolid NTEXT,timestamp DATETIME,isofflinemessage INTEGER,messageid INTEGER,isprotected INTEGER);";
    const char* quick = "CREATE TABLE QuickTextTable1(id INTEGER,qtext NTEXT);";

    struct BuildFiles {
        const BuildProfile* build;
        const char* prefix;
        const char* savedFile;
        int propertiesColumns;
    };
    const BuildFiles builds[] = {{&kYahooBuild, "yahoo", "/Home/vozuziduzezurodevi.va", 14},
                                 {&kGtalkBuild, "gtalk", "/Home/gtalksavedmessages.db", 11},
                                 {&kMsnBuild, "msn", "/Home/msnsavedmessages.db", 13}};
    for (const BuildFiles& b : builds) {
        SCOPED_TRACE(b.build->name);
        OpenStores(*b.build);
        std::string p = std::string("/Home/") + b.prefix;
        std::string properties = PropertiesSchema(b.propertiesColumns);
        const std::pair<std::string, std::string> files[] = {
            {p + "contacts.db", contacts}, {p + "icons.db", icons},        {p + "groups.db", groups},
            {p + "message.db", messages},  {b.savedFile, saved},           {p + "prop.db", properties},
            {p + "quicktext.db", quick}};
        for (const auto& [file, schema] : files) {
            SCOPED_TRACE(file);
            EXPECT_EQ(schema, Sql(file.c_str(), ".schema"));
            struct stat info {};
            ASSERT_EQ(0, stat(HomeFile(file.c_str()).c_str(), &info));
            EXPECT_EQ(0600u, info.st_mode & 0777);
        }
        CloseStores();
    }
}
