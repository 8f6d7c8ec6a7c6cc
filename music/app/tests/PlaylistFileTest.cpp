#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PlayerHarness.h"
#include "StorageRoom.h"

using Qel::Base::String;
using sonaratest::PlayerTest;

namespace {

class PlaylistFileTest : public PlayerTest {
protected:
    std::string Lint() {
        return qeltest::RunShell("xmllint --noout '" + HostPath("Home/playlist.xml") + "' 2>&1 && echo valid");
    }
};

class PlaylistFullStorageTest : public PlaylistFileTest,
                                public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

const char* const kHostile = "Rock & <Roll> ]]> \"quoted\" 'single' ü 日本";

}  // namespace

TEST_F(PlaylistFileTest, AMissingFileIsWrittenWithTheEmptyRecentList) {
    Run([&](MusicPlayer& p) { EXPECT_EQ(p.GetRecentPlaylist()->GetCount(), 0); });
    EXPECT_EQ(ReadFile("Home/playlist.xml"),
              "<Playlists>\n\t<RecentPlaylist>\n\t\t<Name>Recent playing list</Name>\n\t</RecentPlaylist>\n"
              "</Playlists>\n");
}

TEST_F(PlaylistFileTest, HostileTextsSurviveASaveAndALoad) {
    std::string local = Track("local.mp3", "Local", 42000);
    Run([&](MusicPlayer& p) {
        StreamingMp3AddInfo info = Catalogue("id&<1>", kHostile);
        info.m_strAlbum = String(kHostile);
        info.m_strImageUrl = String("http://img/a?x=1&y=<2>");
        info.m_strFormattedPrice = String("£1.99");
        info.m_fPrice = 1.99f;
        ASSERT_TRUE(p.CreateMyAlbum(String(kHostile)));
        ASSERT_TRUE(p.CreateMyAlbum(String("Empty")));
        ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, info, -1), 0);
        ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(local.c_str()), -1), 0);
        ASSERT_TRUE(p.AddStreamingMp3InfoToRecentPlaylist(info, -1));
        ASSERT_TRUE(p.AddLocalMp3InfoToRecentPlaylist(String(local.c_str()), -1));
        ASSERT_TRUE(p.SavePlaylist());
    });
    EXPECT_EQ(Lint(), "valid");
    EXPECT_NE(ReadFile("Home/playlist.xml").find("\t<Playlist>\n\t\t<Name><![CDATA[Empty]]></Name>\n\t</Playlist>\n"),
              std::string::npos);
    EXPECT_EQ(qeltest::RunShell("xmllint --xpath 'string(/Playlists/Playlist[1]/Name)' '" +
                                HostPath("Home/playlist.xml") + "'"),
              kHostile);
    Track("local.mp3", "Local", 42000);
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 2);
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName, String(kHostile));
        EXPECT_EQ(p.GetMyAlbum(1)->GetCount(), 0);
        const MP3Info* s = p.GetMyAlbumMP3Info(0, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->m_eType, E_MP3_TYPE_STREAMING);
        EXPECT_EQ(s->m_strTitle, String(kHostile));
        EXPECT_EQ(s->m_strAlbum, String(kHostile));
        EXPECT_EQ(s->m_strTrackId, String("id&<1>"));
        EXPECT_EQ(s->ImageUrl(), String("http://img/a?x=1&y=<2>"));
        EXPECT_EQ(s->m_strFormattedPrice, String("£1.99"));
        EXPECT_FLOAT_EQ(s->m_fPrice, 1.99f);
        const MP3Info* l = p.GetMyAlbumMP3Info(0, 1);
        EXPECT_EQ(l->m_eType, E_MP3_TYPE_LOCAL);
        EXPECT_EQ(l->m_nDuration, 0);   // play-list entries take no duration from the file
        EXPECT_EQ(p.GetRecentPlaylist()->GetAt(0)->m_nDuration, 42000);   // recent local entries do
        EXPECT_EQ(p.GetAllTrackMap()->GetCount(), 2);
    });
}

TEST_F(PlaylistFileTest, UnreadableFilesAreKeptAsideAndUnknownTypesGetDefaults) {
    // (held: a file kept aside before, which the new one takes the place of)
    struct Case { const char* content; bool loads; bool held = false; } cases[] = {
        {"", false},
        {"<NotPlaylists/>", false},
        {"<Playlists><Playlist>", false, true},
        {"<Playlists><RecentPlaylist><Mp3Info><Type>7</Type><Name>Odd</Name><Extra>x</Extra></Mp3Info>"
         "</RecentPlaylist><Playlist><Mp3Info><Type>1</Type></Mp3Info></Playlist></Playlists>", true},
    };
    for (const Case& c : cases) {
        WriteFile("Home/playlist.xml", c.content);
        if (c.held) WriteFile("Home/playlist.xml.bad", "an older unreadable file");
        else qeltest::RunShell("rm -f '" + HostPath("Home/playlist.xml.bad") + "'");
        Run([&](MusicPlayer& p) {
            if (!c.loads) {
                EXPECT_EQ(ReadFile("Home/playlist.xml.bad"), c.content);
                EXPECT_TRUE(p.SavePlaylist());
                return;
            }
            const MP3Info* odd = p.GetRecentPlaylist()->GetAt(0);
            ASSERT_NE(odd, nullptr);
            EXPECT_EQ(odd->ImageId(), String("RES_COMMON_IMAGE_NO_IMAGE"));
            EXPECT_EQ(odd->m_nDuration, 30000);
            // An entry without title stays in its list but is not indexed.
            EXPECT_EQ(p.GetMyAlbum(0)->GetCount(), 1);
            EXPECT_EQ(p.GetAllTrackMap()->GetCount(), 0);
        });
    }
    std::string big(MusicPlayer::kMaxPlaylistFileSize + 1, ' ');
    WriteFile("Home/playlist.xml", "<Playlists>" + big + "</Playlists>");
    Run([&](MusicPlayer& p) { EXPECT_EQ(p.GetRecentPlaylist()->GetCount(), 0); });
    EXPECT_TRUE(qeltest::RunShell("test -s '" + HostPath("Home/playlist.xml.bad") + "' && echo kept") == "kept");
}

TEST_P(PlaylistFullStorageTest, AFailedOrKilledSaveKeepsTheOldFile) {
    Run([&](MusicPlayer& p) {
        ASSERT_TRUE(p.CreateMyAlbum(String("Old")));
        ASSERT_TRUE(p.SavePlaylist());
    });
    std::string old = ReadFile("Home/playlist.xml");
    // A full storage: the child may write only a few bytes, at every size in turn.
    for (unsigned long long limit : {0ULL, 10ULL, 100ULL, 300ULL}) {
        Run([&](MusicPlayer& p) {
            for (int i = 0; i < 20; ++i) p.AddStreamingMp3InfoToRecentPlaylist(Catalogue(std::to_string(i), "New"), -1);
            sonaratest::StorageRoom full(GetParam(), HostPath("Home"), limit);
            pid_t child = fork();
            if (child == 0) _exit(p.SavePlaylist() ? 0 : 1);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_EQ(WEXITSTATUS(status), 1) << limit;
        });
        EXPECT_EQ(ReadFile("Home/playlist.xml"), old) << limit;
        EXPECT_EQ(qeltest::RunShell("ls -A '" + HostPath("Home") + "' | grep -c playlist"), "1") << "nothing beside it";
    }
    // Killed while it writes: the old file stays whole.
    Run([&](MusicPlayer& p) {
        for (int i = 0; i < 50; ++i) p.AddStreamingMp3InfoToRecentPlaylist(Catalogue(std::to_string(i), "New"), -1);
        pid_t child = fork();
        if (child == 0) {
            for (;;) p.SavePlaylist();
        }
        usleep(20000);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    });
    std::string after = ReadFile("Home/playlist.xml");
    EXPECT_TRUE(after == old || after.find("</Playlists>\n") == after.size() - 13);
    EXPECT_EQ(Lint(), "valid");
}

// A file of several of the writer's blocks: a save that changes nothing
// leaves the file as it is (the same file, nothing beside it), a change
// late in the text keeps the old start and writes the rest, and a full disk
// in the middle of the text, whether the change comes early or late, keeps
// the old file whole.
TEST_P(PlaylistFullStorageTest, ALongFileIsComparedAndWrittenABlockAtATime) {
    auto identity = [&] { return qeltest::RunShell("stat -c %i '" + HostPath("Home/playlist.xml") + "'"); };
    auto aside = [&] { return qeltest::RunShell("ls '" + HostPath("Home") + "' | grep -c tmp || true"); };
    Run([&](MusicPlayer& p) {
        ASSERT_TRUE(p.CreateMyAlbum(String("Big")));
        for (int i = 0; i < 400; ++i) ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, Catalogue(std::to_string(i), "Track"), -1), 0);
        ASSERT_TRUE(p.SavePlaylist());
    });
    const std::string first = ReadFile("Home/playlist.xml");
    ASSERT_GT(first.size(), 2u * 64 * 1024);   // three of the writer's blocks
    const std::string before = identity();
    Run([&](MusicPlayer& p) { ASSERT_TRUE(p.SavePlaylist()); });
    EXPECT_EQ(identity(), before) << "a save that changed nothing wrote the file";
    EXPECT_EQ(aside(), "0");
    // Late and early changes under a limit in the middle of the text.
    for (bool late : {true, false}) {
        Run([&](MusicPlayer& p) {
            if (late) ASSERT_TRUE(p.CreateMyAlbum(String("Tail")));
            else ASSERT_TRUE(p.RenameMyAlbum(0, String("Bigger")));
            sonaratest::StorageRoom full(GetParam(), HostPath("Home"), 100000);
            pid_t child = fork();
            if (child == 0) _exit(p.SavePlaylist() ? 0 : 1);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_EQ(WEXITSTATUS(status), 1) << late;
        });
        EXPECT_EQ(ReadFile("Home/playlist.xml"), first) << late;
        EXPECT_EQ(aside(), "0") << late;
    }
    Run([&](MusicPlayer& p) {
        ASSERT_TRUE(p.CreateMyAlbum(String("Tail")));
        ASSERT_TRUE(p.SavePlaylist());
    });
    const std::string second = ReadFile("Home/playlist.xml");
    const std::size_t end = first.rfind("</Playlists>");
    EXPECT_EQ(second.substr(0, end), first.substr(0, end));
    EXPECT_EQ(second.substr(end), "\t<Playlist>\n\t\t<Name><![CDATA[Tail]]></Name>\n\t</Playlist>\n</Playlists>\n");
    EXPECT_EQ(Lint(), "valid");
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 2);
        EXPECT_EQ(p.GetMyAlbum(0)->GetCount(), 400);
    });
}

// A save of many of the writer's blocks killed at any moment, the change
// early in the text so that the whole text goes aside: the file is the old
// one or the new one, whole, and the next save takes away what the killed
// one left beside it.
TEST_F(PlaylistFileTest, ALongSaveKilledAnywhereLeavesOneWholeFile) {
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 3000 3");
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 3);
        ASSERT_TRUE(p.SavePlaylist());   // in the player's own form
    });
    ASSERT_GT(ReadFile("Home/playlist.xml").size(), 8u * 64 * 1024);
    auto aside = [&] { return qeltest::RunShell("ls -a '" + HostPath("Home") + "' | grep -c 'playlist.xml.tmp$' || true"); };
    std::string outcomes;
    for (int delayUs : {0, 1000, 3000, 6000, 10000, 20000, 40000, 80000}) {
        const std::string before = ReadFile("Home/playlist.xml");
        const std::string name = "Renamed " + std::to_string(delayUs);
        Run([&](MusicPlayer& p) {
            ASSERT_TRUE(p.RenameMyAlbum(0, String(name.c_str())));
            pid_t child = fork();
            if (child == 0) {
                p.SavePlaylist();
                for (;;) pause();   // killed here at the latest
            }
            usleep(static_cast<useconds_t>(delayUs));
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        });
        const std::string now = ReadFile("Home/playlist.xml");
        outcomes += now == before ? (aside() == "1" ? 'a' : 'o') : 'n';
        if (now == before) continue;
        EXPECT_EQ(Lint(), "valid") << delayUs;
        EXPECT_NE(now.find("<![CDATA[" + name + "]]>"), std::string::npos) << delayUs;
        EXPECT_EQ(qeltest::RunShell("xmllint --xpath 'count(//Playlist/Mp3Info)' '" + HostPath("Home/playlist.xml") + "'"),
                  "3000") << delayUs;
    }
    // (o: the old file, a: the old file and a part beside it, n: the new file)
    std::cout << "killed saves: " << outcomes << std::endl;
    // A part left beside by a kill goes with the next save, one that
    // changes nothing as well.
    const std::string last = ReadFile("Home/playlist.xml");
    WriteFile("Home/playlist.xml.tmp", last.substr(0, 100000));
    Run([&](MusicPlayer& p) { ASSERT_TRUE(p.SavePlaylist()); });
    EXPECT_EQ(aside(), "0");
    EXPECT_EQ(ReadFile("Home/playlist.xml"), last);
}

// A library of 40,000 entries (some 18 MB): a save writes the file's bytes
// once, renamed over the old file, and leaves nothing beside it; under a
// file-size limit (no room at all, room for half) the save fails with the
// old file kept byte for byte and nothing beside it; the last save is what
// the next start reads. (Kills in the middle of a save are the test above's.)
TEST_P(PlaylistFullStorageTest, ALibraryOf40000EntriesIsWrittenOnceAndKeptWholeOnAFullDisk) {
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 40000 40");
    auto aside = [&] { return qeltest::RunShell("ls -a '" + HostPath("Home") + "' | grep -c '^playlist.xml.' || true"); };
    auto written = [] {
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            if (key == "wchar:") return value;
        return -1LL;
    };
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 40);
        ASSERT_TRUE(p.RenameMyAlbum(0, String("First")));
        const long long before = written();
        ASSERT_TRUE(p.SavePlaylist());
        const long long size = static_cast<long long>(ReadFile("Home/playlist.xml").size());
        ASSERT_GT(size, 15LL * 1024 * 1024);
        EXPECT_GE(written() - before, size);
        EXPECT_LT(written() - before, size + size / 10) << "the file's bytes written once, not copied again";
        EXPECT_EQ(aside(), "0");

        const std::string kept = ReadFile("Home/playlist.xml");
        ASSERT_TRUE(p.RenameMyAlbum(0, String("Refused")));
        for (unsigned long long limit : {0ULL, static_cast<unsigned long long>(kept.size() / 2)}) {
            {
                sonaratest::StorageRoom full(GetParam(), HostPath("Home"), limit);
                EXPECT_FALSE(p.SavePlaylist()) << limit;
            }
            EXPECT_EQ(ReadFile("Home/playlist.xml"), kept) << limit;
            EXPECT_EQ(aside(), "0") << limit;
        }
        ASSERT_TRUE(p.RenameMyAlbum(0, String("Last")));
        ASSERT_TRUE(p.SavePlaylist());
    });
    EXPECT_EQ(qeltest::RunShell("xmllint --xpath 'count(//Playlist/Mp3Info)' '" + HostPath("Home/playlist.xml") + "' 2>&1"),
              "40000");
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 40);
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName, String("Last"));
    });
}

// The file is read as a stream, block by block: markup that looks like a tag
// inside a CDATA section, a comment or a declaration ends nothing; a file
// over several blocks reads whole and in order; a file that is not one
// whole document is refused whole (kept aside, nothing of it taken).
TEST_F(PlaylistFileTest, TheFileIsReadAsAStreamAndRefusedWhole) {
    const std::string tricky =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- a <Playlist> in a comment -->\n<Playlists>\n"
        "\t<RecentPlaylist>\n\t\t<Name>Recent playing list</Name>\n\t</RecentPlaylist>\n"
        "\t<Playlist>\n\t\t<Name><![CDATA[</Playlist> & <Name>]]></Name>\n"
        "\t\t<Mp3Info>\n\t\t\t<Type>1</Type>\n\t\t\t<Name><![CDATA[</Mp3Info><Mp3Info>]]></Name>\n"
        "\t\t\t<TrackID>7</TrackID>\n\t\t\t<AlbumID>70</AlbumID>\n\t\t</Mp3Info>\n"
        "\t\t<Mp3Info attr=\"a > b\"><Type>1</Type><Name>Second</Name><TrackID>8</TrackID></Mp3Info>\n"
        "\t</Playlist>\n</Playlists>\n";
    WriteFile("Home/playlist.xml", tricky);
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 1);
        EXPECT_EQ(p.GetMyAlbum(0)->m_strName, String("</Playlist> & <Name>"));
        ASSERT_EQ(p.GetMyAlbum(0)->GetCount(), 2);
        EXPECT_EQ(p.GetMyAlbumMP3Info(0, 0)->m_strTitle, String("</Mp3Info><Mp3Info>"));
        EXPECT_EQ(p.GetMyAlbumMP3Info(0, 1)->m_strTrackId, String("8"));
    });
    // Over several blocks of the reader: 3,000 entries in four lists.
    qeltest::RunShell("/usr/bin/python3 '" SONARA_PLAYLIST_MAKER "' '" + HostPath("Home/playlist.xml") + "' 3000");
    const std::string lastTitle = qeltest::RunShell("xmllint --xpath 'string(/Playlists/Playlist[4]/Mp3Info[last()]/Name)' '" +
                                                    HostPath("Home/playlist.xml") + "'");
    Run([&](MusicPlayer& p) {
        ASSERT_EQ(p.GetMyAlbumCount(), 4);
        int entries = 0;
        for (int i = 0; i < 4; ++i) entries += p.GetMyAlbum(i)->GetCount();
        EXPECT_EQ(entries, 3000);
        const Playlist* last = p.GetMyAlbum(3);
        EXPECT_EQ(last->GetAt(last->GetCount() - 1)->m_strTitle.ToUtf8(), lastTitle);
        EXPECT_EQ(p.GetMyAlbumMP3Info(0, 0)->m_strTrackId, String("100000"));
    });
    const std::string whole = ReadFile("Home/playlist.xml");
    const std::string refused[] = {
        whole.substr(0, whole.size() - 20),                        // cut short: tags left open
        "<Playlists><Playlist><Mp3Info></Playlist></Mp3Info></Playlists>",   // end tags that do not match
        "<Playlists></Playlists><Playlists></Playlists>",          // a second root
        "stray <Playlists></Playlists>",                           // text outside the root
        "<Playlists><Playlist><Mp3Info><Name>\xff</Name></Mp3Info></Playlist></Playlists>",   // not UTF-8
    };
    for (const std::string& content : refused) {
        WriteFile("Home/playlist.xml", content);
        qeltest::RunShell("rm -f '" + HostPath("Home/playlist.xml.bad") + "'");
        Run([&](MusicPlayer& p) {
            EXPECT_EQ(p.GetMyAlbumCount(), 0) << content.substr(0, 80);
            EXPECT_EQ(ReadFile("Home/playlist.xml.bad"), content) << content.substr(0, 80);
        });
    }
}

QELTEST_ON_EACH_FULL_STORAGE(PlaylistFullStorageTest);
