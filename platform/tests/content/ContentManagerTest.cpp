// The media store: registration, files, the index on disk (read back with
// sqlite3), paged search, the control commands and write failures.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "MediaClips.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Content/ContentManager.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Content/ContentSearch.h"
#include "Qel/Host/ControlChannel.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"

using namespace Qel::Content;
using Qel::Base::String;

namespace {

// Reads the index through the sqlite3 program instead of the manager, so a row counts only if it
// reached the database. The shell sees the query in double quotes, so a query has to use single
// quotes for its own strings and avoid characters the shell expands inside double quotes.
std::string Sql(const std::string& db, const std::string& query) {
    return qeltest::RunShell("sqlite3 -separator '|' '" + db + "' \"" + query + "\"");
}

// A buffer ready to be read from its start: SetArray fills it to the full capacity and Flip turns
// what was written into the range left to read. Without Flip nothing would remain between position
// and limit.
std::unique_ptr<Qel::Base::ByteBuffer> BufferOf(const std::string& bytes) {
    auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

}  // namespace

// Gives each test a host root with the media clips in it and a constructed manager. The paths
// passed to the API, such as /Media/Sounds, lie below that root, where HostPath and ReadFile reach
// them directly.
class ContentManagerTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        HostRootTest::SetUp();
        MediaClips::CopyInto(HostPath("Home/clips"));
        ASSERT_EQ(E_SUCCESS, manager_.Construct());
    }
    std::string Db() const { return HostPath("content-index.db"); }
    ContentManager manager_;
};

TEST_F(ContentManagerTest, BufferBecomesARegisteredFileInAnOwnerOnlyIndex) {
    std::string bytes = ReadFile("Home/clips/tagged.mp3");
    ContentId id = manager_.CreateContent(*BufferOf(bytes), String("/Media/Sounds/new/tide.mp3"));
    ASSERT_EQ(E_SUCCESS, GetLastResult());
    EXPECT_NE(ContentId(), id);
    EXPECT_EQ(bytes, ReadFile("Media/Sounds/new/tide.mp3"));
    struct stat info {};
    ASSERT_EQ(0, ::stat(Db().c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    // The caller gave only bytes and a target, so title, artist, album, track and year must come
    // from the tags in the clip. The 2 is the type stored for audio.
    EXPECT_EQ(id.ToString().ToUtf8() + "|2|/Media/Sounds/new/tide.mp3|Morning Tide|Lio Hart|Harbour|7|2019",
              Sql(Db(), "SELECT id, type, path, title, artist, album, track, year FROM contents"));

    // The same target again is refused and leaves the first file alone.
    EXPECT_EQ(ContentId(), manager_.CreateContent(*BufferOf("other"), String("/Media/Sounds/new/tide.mp3")));
    EXPECT_EQ(E_FILE_ALREADY_EXIST, GetLastResult());
    EXPECT_EQ(bytes, ReadFile("Media/Sounds/new/tide.mp3"));
    EXPECT_EQ(ContentId(), manager_.CreateContent(*BufferOf("x"), String("/Res/x.mp3")));
    EXPECT_EQ(E_ILLEGAL_ACCESS, GetLastResult());
}

TEST_F(ContentManagerTest, MoveCopyLookupUpdateAndDelete) {
    // The last argument chooses between moving (true) and copying (false), which the two checks on
    // the source files tell apart.
    ContentId moved = manager_.CreateContent(String("/Home/clips/voice.amr"), String("/Media/Sounds/voice.amr"), true);
    ASSERT_EQ(E_SUCCESS, GetLastResult());
    EXPECT_FALSE(std::filesystem::exists(HostPath("Home/clips/voice.amr")));
    ContentId copied = manager_.CreateContent(String("/Home/clips/video.3gp"), String("/Media/Videos/v.3gp"), false);
    ASSERT_EQ(E_SUCCESS, GetLastResult());
    EXPECT_TRUE(std::filesystem::exists(HostPath("Home/clips/video.3gp")));
    manager_.CreateContent(String("/Home/clips/missing.mp3"), String("/Media/Sounds/m.mp3"), true);
    EXPECT_EQ(E_FILE_NOT_FOUND, GetLastResult());

    // The lookup path says /media where the file was registered under /Media, and still has to
    // find it.
    std::unique_ptr<ContentInfo> video(manager_.GetContentInfoN(String("/media/Videos/v.3gp")));
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(copied, video->GetContentId());
    EXPECT_EQ(CONTENT_TYPE_VIDEO, video->GetContentType());
    // GetContentInfoN returns the base type, but the object is of the class for its content type,
    // so the cast gives access to width and height.
    auto* videoInfo = dynamic_cast<VideoContentInfo*>(video.get());
    ASSERT_NE(nullptr, videoInfo);
    EXPECT_EQ(176, videoInfo->GetWidth());
    EXPECT_EQ(144, videoInfo->GetHeight());

    // Registering a registered file gives its id again.
    AudioContentInfo info;
    ASSERT_EQ(E_SUCCESS, info.Construct(String("/Media/Sounds/voice.amr")));
    EXPECT_EQ(moved, manager_.CreateContent(info));
    std::unique_ptr<ContentInfo> held(manager_.GetContentInfoN(moved));
    ASSERT_NE(nullptr, held);
    auto* audio = dynamic_cast<AudioContentInfo*>(held.get());
    ASSERT_NE(nullptr, audio);
    EXPECT_EQ(String("voice"), audio->GetTitle());   // untagged: the file name
    EXPECT_EQ(E_SUCCESS, audio->SetTitle(String("Memo")));
    EXPECT_EQ(E_SUCCESS, manager_.UpdateContent(*audio));
    EXPECT_EQ("Memo", Sql(Db(), "SELECT title FROM contents WHERE id='" + moved.ToString().ToUtf8() + "'"));

    ContentId unknown;
    ContentId::Generate(unknown);
    EXPECT_EQ(E_INVALID_CONTENT_ID, manager_.DeleteContent(CONTENT_TYPE_AUDIO, unknown));
    // The type has to match the row as well as the id: moved is audio, so asking as an image is
    // refused and the content survives for the delete below.
    EXPECT_EQ(E_INVALID_CONTENT_ID, manager_.DeleteContent(CONTENT_TYPE_IMAGE, moved));
    EXPECT_EQ(nullptr, manager_.GetContentInfoN(unknown));
    EXPECT_EQ(E_INVALID_CONTENT_ID, GetLastResult());
    EXPECT_EQ(E_SUCCESS, manager_.DeleteContent(CONTENT_TYPE_AUDIO, moved));
    // Deleting takes the file with the row; only the copied video remains, hence the count of 1.
    EXPECT_FALSE(std::filesystem::exists(HostPath("Media/Sounds/voice.amr")));
    EXPECT_EQ("1", Sql(Db(), "SELECT count(*) FROM contents"));
    EXPECT_EQ(std::string("E_INVALID_CONTENT_ID"), GetErrorMessage(E_INVALID_CONTENT_ID));
}

TEST_F(ContentManagerTest, FoldersAndCopiesIntoTheMediaFolders) {
    std::filesystem::create_directories(HostPath("Media/Sounds/Artist"));
    EXPECT_EQ(E_SUCCESS, manager_.RegisterFolder(String("/Media/Sounds/Artist")));
    EXPECT_EQ(E_SUCCESS, manager_.RegisterFolder(String("/Media/Sounds/Artist")));   // already registered
    EXPECT_EQ(E_FILE_NOT_FOUND, manager_.RegisterFolder(String("/Media/Sounds/None")));

    EXPECT_EQ(E_SUCCESS, ContentManagerUtil::CopyToMediaDirectory(String("/Home/clips/photo.jpg"),
                                                                 String("/Media/Images/Ambrel_1.jpg")));
    EXPECT_EQ(ReadFile("Home/clips/photo.jpg"), ReadFile("Media/Images/Ambrel_1.jpg"));
    EXPECT_EQ(E_FILE_ALREADY_EXIST, ContentManagerUtil::CopyToMediaDirectory(String("/Home/clips/photo.jpg"),
                                                                            String("/Media/Images/Ambrel_1.jpg")));
    // Copying is limited to the media folders: a target under /Home is an invalid argument even
    // though the source exists.
    EXPECT_EQ(E_INVALID_ARG, ContentManagerUtil::CopyToMediaDirectory(String("/Home/clips/photo.jpg"),
                                                                     String("/Home/elsewhere.jpg")));
    EXPECT_EQ(E_FILE_NOT_FOUND, ContentManagerUtil::CopyToMediaDirectory(String("/Home/clips/none.jpg"),
                                                                        String("/Media/Images/none.jpg")));
    ImageContentInfo image;
    ASSERT_EQ(E_SUCCESS, image.Construct(String("/Media/Images/Ambrel_1.jpg"), String()));
    manager_.CreateContent(image);
    EXPECT_EQ(E_SUCCESS, GetLastResult());
    EXPECT_EQ("0", Sql(Db(), "SELECT count(*) FROM contents WHERE type <> 1"));
}

TEST_F(ContentManagerTest, DamagedIndexIsReportedAndKept) {
    // The qualified base calls renew the root without running this fixture's SetUp, so no manager
    // creates an index there before the damaged one is written.
    qeltest::HostRootTest::TearDown();
    qeltest::HostRootTest::SetUp();
    WriteFile("content-index.db", std::string(4096, 'x'));
    ContentManager manager;
    EXPECT_EQ(E_IO, manager.Construct());
    // Construct must report the unreadable index and not start a new one over it, so the 4096
    // bytes have to be unchanged.
    EXPECT_EQ(std::string(4096, 'x'), ReadFile("content-index.db"));
}

TEST_F(ContentManagerTest, SearchPagesAndSortsAudio) {
    struct Track {
        const char* file;
        const char* title;
        const char* artist;
        const char* album;
    } tracks[] = {
        {"a.mp3", "delta", "Cole", "Zeta"}, {"b.mp3", "Alpha", "Abel", "Yarrow"}, {"c.mp3", "charlie", "Bain", "Xeno"},
        {"d.mp3", "Bravo", "Abel", "Wren"}, {"e.mp3", "echo", "Dane", "Vale"},
    };
    std::string bytes = ReadFile("Home/clips/plain.mp3");
    for (const Track& t : tracks) {
        WriteFile(std::string("Media/Sounds/") + t.file, bytes);
        AudioContentInfo info;
        ASSERT_EQ(E_SUCCESS, info.Construct(String((std::string("/Media/Sounds/") + t.file).c_str())));
        info.SetTitle(String(t.title));
        info.SetArtist(String(t.artist));
        info.SetAlbumName(String(t.album));
        manager_.CreateContent(info);
        ASSERT_EQ(E_SUCCESS, GetLastResult());
    }
    // A sixth item of another type: the audio search has to leave it out, which keeps the total at
    // 5.
    ImageContentInfo image;
    ASSERT_EQ(E_SUCCESS, image.Construct(String("/Home/clips/photo.jpg")));
    manager_.CreateContent(image);

    ContentSearch search;
    ASSERT_EQ(E_SUCCESS, search.Construct(CONTENT_TYPE_AUDIO));
    // Pages count from 1. Five tracks at 2 per page make 3 pages, the last with one title; page 4
    // is an empty list, not an error, and still reports 3 and 5. With SORT_ORDER_NONE and no
    // column, the order is that of registration. In the last case the doubled quotes belong to the
    // text, so Artist is compared with x' OR '1'='1 as one value and nothing matches.
    struct Case {
        int page, perPage;
        const char* where;
        const char* column;
        SortOrder order;
        const char* titles;
        int pages, total;
    } cases[] = {
        {1, 2, "", "Title", SORT_ORDER_ASCENDING, "Alpha,Bravo,", 3, 5},
        {2, 2, "", "Title", SORT_ORDER_ASCENDING, "charlie,delta,", 3, 5},
        {3, 2, "", "Title", SORT_ORDER_ASCENDING, "echo,", 3, 5},
        {4, 2, "", "Title", SORT_ORDER_ASCENDING, "", 3, 5},
        {1, 10, "", "Title", SORT_ORDER_DESCENDING, "echo,delta,charlie,Bravo,Alpha,", 1, 5},
        {1, 10, "", "Artist", SORT_ORDER_ASCENDING, "Alpha,Bravo,charlie,delta,echo,", 1, 5},
        {1, 10, "", "Album", SORT_ORDER_ASCENDING, "echo,Bravo,charlie,Alpha,delta,", 1, 5},
        {1, 10, "", "", SORT_ORDER_NONE, "delta,Alpha,charlie,Bravo,echo,", 1, 5},
        {1, 10, "Artist = 'Abel'", "Title", SORT_ORDER_ASCENDING, "Alpha,Bravo,", 1, 2},
        {1, 10, "Title LIKE 'c%' AND Artist <> 'x'", "Title", SORT_ORDER_ASCENDING, "charlie,", 1, 1},
        {1, 10, "Artist = 'x'' OR ''1''=''1'", "Title", SORT_ORDER_ASCENDING, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.column + " page " + std::to_string(c.page));
        int pages = -1;
        int total = -1;
        std::unique_ptr<Qel::Base::Collection::IList> list(
            search.SearchN(c.page, c.perPage, pages, total, String(c.where), String(c.column), c.order));
        ASSERT_NE(nullptr, list) << GetErrorMessage(GetLastResult());
        std::string titles;
        for (int i = 0; i < list->GetCount(); ++i) {
            auto* found = dynamic_cast<ContentSearchResult*>(list->GetAt(i));
            ASSERT_NE(nullptr, found);
            EXPECT_EQ(CONTENT_TYPE_AUDIO, found->GetContentType());
            // Each title is followed by a comma, so an empty page compares equal to an empty
            // string.
            titles += dynamic_cast<AudioContentInfo*>(found->GetContentInfo())->GetTitle().ToUtf8() + ",";
        }
        EXPECT_EQ(c.titles, titles);
        EXPECT_EQ(c.pages, pages);
        EXPECT_EQ(c.total, total);
    }
    int pages = 0;
    int total = 0;
    // Forms the filter and the sort column do not accept: a second statement, an unknown column,
    // an unquoted value and OR. AND between conditions is accepted, as a case above shows.
    const char* bad[][2] = {{"Title = 'a'; DROP TABLE contents", ""}, {"Nope = 'a'", ""}, {"Title = a", ""},
                            {"", "Title; DROP TABLE contents"}, {"Title = 'a' OR Title = 'b'", ""}};
    for (const auto& b : bad) {
        EXPECT_EQ(nullptr, search.SearchN(1, 10, pages, total, String(b[0]), String(b[1]))) << b[0] << b[1];
        EXPECT_EQ(E_INVALID_ARG, GetLastResult());
    }
    EXPECT_EQ(nullptr, search.SearchN(0, 10, pages, total));
    EXPECT_EQ("6", Sql(Db(), "SELECT count(*) FROM contents"));
}

TEST_F(ContentManagerTest, ControlCommandsAddAndScan) {
    std::string host = MediaClips::Folder() + "/tagged.m4a";
    std::string reply = Qel::Host::ControlChannel::Dispatch("media add " + host + " /Media/Sounds/added.m4a");
    // rfind with start position 0 can match only at the beginning, so 0 means the reply starts
    // with ok.
    ASSERT_EQ(0u, reply.rfind("ok ", 0)) << reply;
    EXPECT_EQ("2|Morning Tide", Sql(Db(), "SELECT type, title FROM contents"));
    EXPECT_EQ(0u, Qel::Host::ControlChannel::Dispatch("media add /no/such/file /Media/Sounds/x.mp3").rfind("error", 0));

    std::filesystem::create_directories(HostPath("Storagecard/Media/Sounds/deep"));
    std::filesystem::copy_file(MediaClips::Folder() + "/plain.mp3", HostPath("Storagecard/Media/Sounds/deep/p.mp3"));
    std::filesystem::copy_file(MediaClips::Folder() + "/voice.amr", HostPath("Media/Sounds/v.amr"));
    // An image in a sound folder is passed over. The scan therefore adds two, p.mp3 from the
    // nested card folder and v.amr; added.m4a is registered already and not counted again.
    std::filesystem::copy_file(MediaClips::Folder() + "/photo.jpg", HostPath("Media/Sounds/not-audio.jpg"));
    EXPECT_EQ("ok 2 added 0 removed", Qel::Host::ControlChannel::Dispatch("media scan"));
    std::filesystem::remove(HostPath("Media/Sounds/v.amr"));
    EXPECT_EQ("ok 0 added 1 removed", Qel::Host::ControlChannel::Dispatch("media scan"));
    EXPECT_EQ("/Media/Sounds/added.m4a\n/Storagecard/Media/Sounds/deep/p.mp3",
              Sql(Db(), "SELECT path FROM contents ORDER BY path"));
}

class ContentFullStorageTest : public ContentManagerTest,
                               public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// A child process writes a registration with little room or none (the file
// size limited, or a really full disk with that much left); afterwards the
// file and its row are there together or not at all.
TEST_P(ContentFullStorageTest, AFullStorageLeavesNoFileWithoutItsRow) {
    std::string bytes = ReadFile("Home/clips/tagged.mp3");
    // From no room at all, through one byte less than the file needs, to 4 << 20 = 4194304 bytes.
    const long rooms[] = {0, 1000, 20000, static_cast<long>(bytes.size()) - 1, 4 << 20};
    int index = 0;
    for (long room : rooms) {
        // A new name each round, so the file and row checked cannot be left from an earlier round.
        std::string name = "Media/Sounds/full" + std::to_string(index++) + ".mp3";
        qeltest::FullStorage storage(GetParam(), Root());
        storage.Fill(static_cast<unsigned long long>(room));
        // The child makes its own manager and reports through its exit status: 0 if the last
        // result was E_SUCCESS, otherwise 1. Leaving by _exit skips the cleanup of the test
        // framework and the fixture, which belongs to the parent.
        pid_t child = ::fork();
        if (child == 0) {
            ContentManager manager;
            if (manager.Construct() == E_SUCCESS) manager.CreateContent(*BufferOf(bytes), String(("/" + name).c_str()));
            ::_exit(GetLastResult() == E_SUCCESS ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The room is given back after the child has ended and before the index is read, so the
        // checks do not run under the shortage themselves.
        storage.Empty();
        bool file = std::filesystem::exists(HostPath(name));
        std::string rows = Sql(Db(), "SELECT count(*) FROM contents WHERE path='/" + name + "'");
        EXPECT_EQ(file ? "1" : "0", rows) << "room " << room;
        if (file) EXPECT_EQ(bytes, ReadFile(name));
        // Success has to be reported exactly when the file exists; a child ended by a signal
        // counts as failure, since WIFEXITED is false for it.
        EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, file) << "room " << room;
        // No name containing .part may remain in the folder, whether the registration succeeded or
        // failed.
        for (const auto& entry : std::filesystem::directory_iterator(HostPath("Media/Sounds"))) {
            EXPECT_EQ(std::string::npos, entry.path().string().find(".part")) << entry.path();
        }
    }
}

// TEST_P runs only for parameters supplied by an instantiation, which this line provides.
QELTEST_ON_EACH_FULL_STORAGE(ContentFullStorageTest);
