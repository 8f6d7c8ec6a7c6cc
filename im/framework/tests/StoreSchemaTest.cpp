// Each build's store files: their names, owner-only modes and the exact
// tables, read from outside with sqlite3; a store is made at its first
// write, never at its opening (a first start writes no store it does not
// change).

#include <sys/stat.h>

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "StoreFixture.h"
#include "store/Contact.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/QuickTextModel.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;

namespace {

struct Expected {
    const char* file;
    const char* schema;
};

// The base table has 11 columns. With 13, the two push and exit columns are added; with 14, token
// comes as well and stands before them, since the text is compared in column order.
std::string PropertiesSchema(int columns)
{
    std::string s = "CREATE TABLE PropertiesTable1(username NTEXT,password NTEXT,isautosignin INTEGER,isinvisible INTEGER,"
                    "issavepassword INTEGER,showpicsorcontacts INTEGER,alertsettings NTEXT,isresetrequired INTEGER,"
                    "myprofilestate INTEGER,isavailablestate INTEGER,custommessage NTEXT";
    if (columns == 14) s += ",token NTEXT";
    if (columns >= 13) s += ",ispushenabled INTEGER,isappexited INTEGER";
    // The shell prints each table's statement on a line of its own, hence the break between the
    // two; Sql removes the one after the last.
    return s + ");\nCREATE TABLE storeholder(username NTEXT);";
}

}  // namespace

// Runs the same two passes for each build: first calls that must leave the disk untouched, then
// one write per store, after which the files are compared.
TEST_F(StoreTest, EachBuildsFilesAndTables)
{
    // SQLite keeps a table's definition as the text it was created with, so these strings must
    // match the models' statements down to the spacing and the letter case.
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

    // The saved messages file has its own field because the Yahoo build's name does not follow the
    // prefix pattern that the other two keep.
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
        // For the Yahoo build the first entry is "/Home/yahoocontacts.db". The same seven pairs
        // serve both passes, so a file checked as absent is also checked as made.
        const std::pair<std::string, std::string> files[] = {
            {p + "contacts.db", contacts}, {p + "icons.db", icons},        {p + "groups.db", groups},
            {p + "message.db", messages},  {b.savedFile, saved},           {p + "prop.db", properties},
            {p + "quicktext.db", quick}};
        // Opened, read and emptied, no store is made.
        EXPECT_EQ(nullptr, ContactModel::GetInstance()->GetContactById(IMString("ann")));
        EXPECT_EQ(nullptr, GroupModel::GetInstance()->FindByGroupId(IMString("friends")));
        EXPECT_EQ(nullptr, GroupModel::GetInstance()->GetAllSortedGroups());
        EXPECT_FALSE(QuickTextModel::GetInstance()->FindTextById(1));
        EXPECT_EQ(nullptr, SavedMessagesModel::GetInstance()->GetAllUserIds());
        // Deleting a store that has no file yet has to report success and must not create the file
        // on the way.
        EXPECT_TRUE(MessageModel::GetInstance()->DeleteDatabase());
        EXPECT_TRUE(ContactModel::GetInstance()->DeleteDatabase());
        // An update over all users is the likeliest call to open a file for nothing, so it belongs
        // in this pass although it returns nothing to check.
        ContactModel::GetInstance()->ClearPresenceInfoForAllUsers();
        EXPECT_TRUE(GroupModel::GetInstance()->DeleteDatabase());
        for (const auto& [file, schema] : files) {
            struct stat info {};
            EXPECT_NE(0, stat(HomeFile(file.c_str()).c_str(), &info)) << file << " made before its first write";
        }
        // One row written to each makes it.
        std::unique_ptr<Contact> contact(ContactModel::GetInstance()->CreateContact());
        contact->SetContactId(IMString("ann"));
        ContactModel::GetInstance()->SaveOrUpdate(contact.get());
        std::unique_ptr<ContactIcon> icon(ContactIconModel::GetInstance()->CreateContactIcon());
        icon->SetContactId(IMString("ann"));
        ContactIconModel::GetInstance()->SaveOrUpdate(icon.get());
        std::unique_ptr<Group> group(GroupModel::GetInstance()->CreateGroup());
        group->SetGroupId(IMString("friends"));
        GroupModel::GetInstance()->SaveOrUpdate(group.get());
        // One message makes two stores: it is saved in the message store first, then passed on in
        // the list to the saved messages. The test uses neither the message nor the list after
        // that call.
        Message* message = MessageModel::GetInstance()->CreateMessage();
        message->SetOtherUserId(IMString("ann"));
        message->SetMessage(IMString("hi"));
        MessageModel::GetInstance()->SaveOrUpdate(message);
        auto* list = new Qel::Base::Collection::ArrayList();
        list->Construct(1);
        list->Add(message);
        SavedMessagesModel::GetInstance()->SaveAllMessagesWithUser(list, String("ann_key"));
        // No separate save follows, so setting the name has to write the properties store by
        // itself.
        PropertiesModel::GetInstance()->SetUserName(String("pat"));
        String text("hi");
        QuickTextModel::GetInstance()->AddNewText(text);
        // The models are still open here, so their writes must already be visible to another
        // process.
        for (const auto& [file, schema] : files) {
            SCOPED_TRACE(file);
            EXPECT_EQ(schema, Sql(file.c_str(), ".schema"));
            struct stat info {};
            ASSERT_EQ(0, stat(HomeFile(file.c_str()).c_str(), &info));
            // The mask drops the file type bits that st_mode also carries; 0600 leaves reading and
            // writing to the owner alone.
            EXPECT_EQ(0600u, info.st_mode & 0777);
        }
        CloseStores();
    }
}
