/*
 * Runs the player's list operations on a MusicPlayer that the fixture hands to each test's lambda,
 * and checks the return values together with the state they leave behind. User lists and their
 * tracks are addressed by index, and the all-track map and the play position store such indexes,
 * so a deletion has to correct them as well. Each test fills its lists first, because the later
 * checks count on exact positions.
 */
#include <gtest/gtest.h>

#include "PlayerHarness.h"

using Qel::Base::String;
using sonaratest::PlayerTest;

namespace {

class PlaylistsTest : public PlayerTest {};

}  // namespace

TEST_F(PlaylistsTest, NamesLimitsAndDuplicates) {
    Run([&](MusicPlayer& p) {
        EXPECT_EQ(p.GetNewMyAlbumName(), String("Playlist 1"));
        ASSERT_TRUE(p.CreateMyAlbum(String("Playlist 1")));
        ASSERT_TRUE(p.CreateMyAlbum(String("playlist 2")));   // letter case still blocks the candidate
        EXPECT_EQ(p.GetNewMyAlbumName(), String("Playlist 3"));
        // The fixed names match in any letter case, but a user list's name matches only exactly:
        // "Playlist 1" is taken while "PLAYLIST 1" is free.
        for (const char* fixed : {"ALL TRACKS", "recently played", "My Device", "Playlist 1"})
            EXPECT_TRUE(p.HasSameName(String(fixed))) << fixed;
        EXPECT_FALSE(p.HasSameName(String("PLAYLIST 1")));
        EXPECT_FALSE(p.CreateMyAlbum(String("all tracks")));
        // A list may be renamed to the name it already has, but not to another list's; index 5 is
        // past the two lists.
        EXPECT_TRUE(p.RenameMyAlbum(0, String("Playlist 1")));
        EXPECT_FALSE(p.RenameMyAlbum(0, String("playlist 2")));
        EXPECT_FALSE(p.RenameMyAlbum(5, String("x")));

        // 0 means added, 2 that this list already holds the track, 1 that there is no such list.
        // Duplicates are judged per list, so list 1 still takes "t1".
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, Catalogue("t1", "One"), -1), 0);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, Catalogue("t1", "One"), -1), 2);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(1, Catalogue("t1", "One"), -1), 0);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(7, Catalogue("t9", "Nine"), -1), 1);
        // "t1" stands in two lists, which gives one entry and one repeat; the refused additions
        // left nothing in the map.
        EXPECT_EQ(p.GetAllTrackMap()->GetCount(), 1);
        EXPECT_EQ(p.GetAllTrackMap()->GetSameCount(), 1);
        // 997 additions on top of the two "t1" entries make 999. The limit of 1000 spans the user
        // lists together: "last" fills it, and "over" gets 3 although list 0 holds just two
        // tracks.
        for (int i = 3; i < 1000; ++i)
            ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(1, Catalogue("x" + std::to_string(i), "T"), -1), 0);
        EXPECT_EQ(p.GetMyAlbumMp3Count(), 999);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, Catalogue("last", "Last"), -1), 0);
        EXPECT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, Catalogue("over", "Over"), -1), 3);
        EXPECT_TRUE(p.FindMp3InMyAlbum(0, String("last"), String()));
        EXPECT_FALSE(p.FindMp3InMyAlbum(0, String(), String()));
    });
}

TEST_F(PlaylistsTest, RecentListKeepsFiftyDistinctNewestFirst) {
    Run([&](MusicPlayer& p) {
        for (int i = 0; i < 51; ++i) ASSERT_TRUE(p.AddStreamingMp3InfoToRecentPlaylist(Catalogue(std::to_string(i), "T"), -1));
        Playlist& recent = *p.GetRecentPlaylist();
        EXPECT_EQ(recent.GetCount(), 50);
        EXPECT_EQ(recent.GetAt(0)->m_strTrackId, String("50"));
        EXPECT_EQ(recent.GetAt(49)->m_strTrackId, String("1"));   // the oldest, "0", went
        ASSERT_TRUE(p.AddStreamingMp3InfoToRecentPlaylist(Catalogue("20", "T"), -1));
        EXPECT_EQ(recent.GetCount(), 50);
        EXPECT_EQ(recent.GetAt(0)->m_strTrackId, String("20"));
        std::string a = Track("a.mp3", "A", 5000);
        EXPECT_TRUE(p.AddLocalMp3InfoToRecentPlaylist(String(a.c_str()), -1));
        // The same file added twice leaves one entry, or slot 1 would hold "A" instead of "20".
        EXPECT_TRUE(p.AddLocalMp3InfoToRecentPlaylist(String(a.c_str()), -1));
        EXPECT_EQ(recent.GetAt(0)->m_strTitle, String("A"));
        EXPECT_EQ(recent.GetAt(1)->m_strTrackId, String("20"));
        EXPECT_FALSE(p.AddLocalMp3InfoToRecentPlaylist(String(), -1));
        EXPECT_FALSE(p.AddLocalMp3InfoToRecentPlaylist(String("/Media/Sounds/missing.mp3"), -1));

        // While the recent list itself plays, playing does not reorder it.
        p.m_ePlaylistType = E_PLAYLIST_RECENT;
        // A reorder here would leave index 3 pointing at a different track from the one being
        // played.
        p.m_nIndex = 3;
        EXPECT_EQ(p.AddMp3InfoToRecentPlaylist(E_DIR_NOW), 2);
        EXPECT_EQ(recent.GetAt(0)->m_strTitle, String("A"));
    });
}

TEST_F(PlaylistsTest, DeletingEntriesAndListsKeepsThePlayedTrack) {
    Run([&](MusicPlayer& p) {
        for (const char* name : {"First", "Second", "Third"}) ASSERT_TRUE(p.CreateMyAlbum(String(name)));
        // The ids are 0 to 2, 10 to 12 and 20 to 22, so an id tells which list and slot a track
        // started in.
        for (int list = 0; list < 3; ++list)
            for (int i = 0; i < 3; ++i)
                p.AddStreamingMp3InfoToMyAlbum(list, Catalogue(std::to_string(list * 10 + i), "T" + std::to_string(i)), -1);
        p.m_ePlaylistType = E_PLAYLIST_MY_ALBUM;
        p.m_nMyAlbumIndex = 2;
        p.m_nIndex = 2;
        p.m_nSelectedMyAlbumIndex = 2;

        // List 2 goes from 20, 21, 22 to 21, 22, so the index drops from 2 to 1 to stay on "22".
        ASSERT_TRUE(p.DeleteMp3InMyAlbum(2, 0));   // an earlier entry: the same track stays current
        EXPECT_EQ(p.m_nIndex, 1);
        EXPECT_EQ(p.GetNowMP3Info()->m_strTrackId, String("22"));
        ASSERT_TRUE(p.DeleteMp3InMyAlbum(2, 1));   // the current one: stopped, the first entry current
        EXPECT_EQ(p.m_nIndex, 0);
        EXPECT_EQ(p.GetNowMP3Info()->m_strTrackId, String("21"));

        ASSERT_TRUE(p.DeleteMyAlbum(0));   // an earlier list: played and selected lists follow
        EXPECT_EQ(p.m_nMyAlbumIndex, 1);
        EXPECT_EQ(p.m_nSelectedMyAlbumIndex, 1);
        EXPECT_EQ(p.GetNowMP3Info()->m_strTrackId, String("21"));
        const AllTracksMap& map = *p.GetAllTrackMap();
        // Map entries hold list and track indexes; after the deletions each pair must still lead
        // to the track with the entry's id.
        for (int i = 0; i < map.GetCount(); ++i) {
            const IndexedMp3Info* e = map.GetAt(i);
            ASSERT_NE(p.GetMyAlbumMP3Info(e->m_nMyAlbumIndex, e->m_nTrackIndex), nullptr);
            EXPECT_EQ(p.GetMyAlbumMP3Info(e->m_nMyAlbumIndex, e->m_nTrackIndex)->m_strTrackId, e->m_strTrackId);
        }
        // Nine tracks, less two deleted singly and three that went with list 0.
        EXPECT_EQ(map.GetCount(), 4);

        ASSERT_TRUE(p.DeleteMyAlbum(1));   // the played list: stopped, nothing left to play
        EXPECT_EQ(p.m_ePlaylistType, E_PLAYLIST_NONE);
        EXPECT_EQ(p.GetNowMP3Info(), nullptr);
        EXPECT_EQ(map.GetCount(), 3);
        EXPECT_FALSE(p.DeleteMyAlbum(4));
        EXPECT_FALSE(p.DeleteMp3InMyAlbum(0, 9));
    });
}

TEST_F(PlaylistsTest, ImageIdsFollowTheTrackIdInRecentAndUserLists) {
    Run([&](MusicPlayer& p) {
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        p.AddStreamingMp3InfoToMyAlbum(0, Catalogue("5", "Five"), -1);
        p.AddStreamingMp3InfoToRecentPlaylist(Catalogue("5", "Five"), -1);
        p.AddStreamingMp3InfoToPreviewPlaylist(Catalogue("5", "Five"), -1);
        ASSERT_NE(Mp3BitmapIdTarget::ms_pTarget, nullptr);
        EXPECT_TRUE(Mp3BitmapIdTarget::ms_pTarget->SetMp3BitmapID(static_cast<ImageType>(11), String("5"), String("img")));
        EXPECT_EQ(p.GetMyAlbumMP3Info(0, 0)->MiddleImageId(), String("img"));
        EXPECT_EQ(p.GetRecentPlaylist()->GetAt(0)->MiddleImageId(), String("img"));
        EXPECT_TRUE(p.GetPreviewPlaylist()->GetAt(0)->MiddleImageId().IsEmpty());
        // Type 3 is accepted too, yet ImageId() stays empty.
        EXPECT_TRUE(p.SetMp3BitmapID(static_cast<ImageType>(3), String("5"), String("other")));
        EXPECT_EQ(p.GetMyAlbumMP3Info(0, 0)->ImageId(), String());
    });
}
