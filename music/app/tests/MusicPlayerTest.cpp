/*
 * Drives MusicPlayer through play lists, pauses and previews, and compares what it reports with an
 * expected sequence. PlayerRecorder listeners write each report into the shared log, which the
 * tests clear between steps so that a comparison covers one step only. Time moves only when a test
 * advances the ManualClock, while opening a track finishes in the run loop, so the tests wait
 * there for a state before they move the clock. The preview test also plays the part of the
 * network by calling the player's request callbacks itself.
 */
#include <gtest/gtest.h>

#include "PlayerHarness.h"
#include "Qel/App/NotificationManager.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Social/Lifelogger.h"

using Qel::Base::String;
using sonaratest::PlayerRecorder;
using sonaratest::PlayerTest;

namespace {

class MusicPlayerTest : public PlayerTest {
protected:
    // A user play list of local tracks of the given lengths (ms), titled T0, T1, ...
    void LocalList(MusicPlayer& p, const std::vector<long>& lengths) {
        // The tracks go to list 0, so this must be the first play list the test creates.
        ASSERT_TRUE(p.CreateMyAlbum(String("Mine")));
        for (size_t i = 0; i < lengths.size(); ++i) {
            std::string path = Track("t" + std::to_string(i) + ".mp3", "T" + std::to_string(i), lengths[i]);
            ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String(path.c_str()), -1), 0);
        }
    }
};

}  // namespace

TEST_F(MusicPlayerTest, NeighboursFollowRepeatAndShuffle) {
    Run([&](MusicPlayer& p) {
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        for (int i = 0; i < 4; ++i) p.AddStreamingMp3InfoToMyAlbum(0, Catalogue(std::to_string(i), "T"), -1);
        ASSERT_TRUE(p.CreateMyAlbum(String("One")));
        p.AddStreamingMp3InfoToMyAlbum(1, Catalogue("x", "X"), -1);
        ASSERT_TRUE(p.CreateMyAlbum(String("Two")));
        p.AddStreamingMp3InfoToMyAlbum(2, Catalogue("y", "Y"), -1);
        p.AddStreamingMp3InfoToMyAlbum(2, Catalogue("z", "Z"), -1);
        // Without repeat the ends hold: from index 3 of four tracks next stays 3, and from 0
        // previous stays 0. Repeat all wraps them to 0 and 3. Shuffle on a single track can only
        // give that track, and with two it gives the other one, which makes both results
        // predictable.
        struct Case { int list; int index; RepeatState repeat; ShuffleState shuffle; int prev; int next; } cases[] = {
            {0, 1, E_REPEAT_OFF, E_SHUFFLE_OFF, 0, 2},
            {0, 3, E_REPEAT_OFF, E_SHUFFLE_OFF, 2, 3},
            {0, 3, E_REPEAT_ALL, E_SHUFFLE_OFF, 2, 0},
            {0, 0, E_REPEAT_OFF, E_SHUFFLE_OFF, 0, 1},
            {0, 0, E_REPEAT_ALL, E_SHUFFLE_OFF, 3, 1},
            {1, 0, E_REPEAT_ALL, E_SHUFFLE_ON, 0, 0},
            {2, 0, E_REPEAT_OFF, E_SHUFFLE_ON, 1, 1},
            {2, 1, E_REPEAT_OFF, E_SHUFFLE_ON, 0, 0},
        };
        // Nothing is played here, so the list type and the indexes are set by hand before
        // neighbours are asked for.
        p.m_ePlaylistType = E_PLAYLIST_MY_ALBUM;
        for (const Case& c : cases) {
            p.m_nMyAlbumIndex = c.list;
            p.m_nIndex = c.index;
            p.SetRepeatState(c.repeat);
            p.SetShuffleState(c.shuffle);
            // Neither call moves m_nIndex. From index 1 the answers are 0 and 2; had the first
            // call stepped back to 0, the second would give 1.
            EXPECT_EQ(p.GeneratePrevMp3Index(), c.prev) << c.list << " " << c.index;
            EXPECT_EQ(p.GenerateNextMp3Index(), c.next) << c.list << " " << c.index;
        }
        p.SetShuffleState(E_SHUFFLE_ON);
        p.m_nMyAlbumIndex = 0;
        // The index is still 1 from the last case, so each draw must be 0, 2 or 3. Shuffle has no
        // single right answer with four tracks, hence the repeated draws against a range.
        for (int i = 0; i < 20; ++i) {
            int next = p.GenerateNextMp3Index();
            EXPECT_TRUE(next >= 0 && next < 4 && next != p.m_nIndex);
        }
    });
}

TEST_F(MusicPlayerTest, APlayListPlaysToItsEndOnTheClock) {
    qeltest::ManualClock clock;
    Run([&](MusicPlayer& p) {
        // The records outlast a single test, and the count of two below holds only from an empty
        // start.
        Qel::Social::Lifelogger::ClearMusicRecords();
        LocalList(p, {10000, 20000});
        PlayerRecorder first(log, "a");
        PlayerRecorder second(log, "b");
        p.AddMusicPlayerEventListener(first);
        p.AddMusicPlayerEventListener(second);
        ASSERT_TRUE(p.PlayMyAlbum(0, 0));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        // Each report reaches the listeners in the order they were added, a before b. The state
        // numbers are those of the player: 0 stopped, 1 playing.
        EXPECT_EQ(Join(log), "a state 0, b state 0, a state 1, b state 1, a opened 0, b opened 0");
        EXPECT_EQ(p.GetNowMp3Title(), String("T0"));
        EXPECT_EQ(p.GetRecentPlaylist()->GetAt(0)->m_strTitle, String("T0"));
        log.clear();
        p.RemoveMusicPlayerEventListener(second);

        clock.Advance(std::chrono::milliseconds(10000));
        // The index alone is not enough: the second track must also be open and playing from 0
        // before the clock moves on, or the 5000 ms below would not all count for it.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetNowMp3Index() == 1 && p.GetPosition() == 0 &&
                                                       p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(log.front(), "a end T0");
        // The most recent track comes first, so T1 has pushed T0 down.
        EXPECT_EQ(p.GetRecentPlaylist()->GetAt(0)->m_strTitle, String("T1"));
        log.clear();
        clock.Advance(std::chrono::milliseconds(5000));
        EXPECT_EQ(p.GetPosition(), 5000);
        // 5000 and 15000 ms add up to the 20000 ms of T1, so this reaches its end exactly.
        clock.Advance(std::chrono::milliseconds(15000));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_STOPPED; }));
        EXPECT_EQ(Join(log), "a end T1, a endoflist 3, a state 0, a ready");
        EXPECT_EQ(p.GetPosition(), 20000);   // at the end of the clip the position is its length
        auto records = Qel::Social::Lifelogger::GetMusicRecords();   // this test only: cleared at its start
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].title, "T0");
        // Records count in seconds, the clock and the track lengths in milliseconds: 10000 ms
        // played is 10.
        EXPECT_EQ(records[0].playedSec, 10);
        EXPECT_EQ(records[1].durationSec, 20);
        // The recorder is a local of this lambda while the player comes from outside it, so it is
        // taken off the player before it goes.
        p.RemoveMusicPlayerEventListener(first);
    });
}

TEST_F(MusicPlayerTest, PausingStepsAndTheIdleTimer) {
    qeltest::ManualClock clock;
    Run([&](MusicPlayer& p) {
        // A minute each is longer than any stretch played below, so no track ends by itself and
        // moves the index.
        LocalList(p, {60000, 60000, 60000});
        PlayerRecorder rec(log);
        p.AddMusicPlayerEventListener(rec);
        ASSERT_TRUE(p.PlayMyAlbum(0, 0));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_FALSE(p.Play());   // already playing
        clock.Advance(std::chrono::milliseconds(3000));
        EXPECT_TRUE(p.Pause());
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PAUSED);

        // Next while paused opens nothing; the next Play opens that entry.
        ASSERT_TRUE(p.PlayNextMusic());
        EXPECT_EQ(p.GetNowMp3Index(), 1);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_STOPPED);
        ASSERT_TRUE(p.Play());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        EXPECT_EQ(p.GetNowMp3Title(), String("T1"));

        // A pause that lasts 300000 ms stops; a Play before that keeps playing.
        p.Pause();
        clock.Advance(std::chrono::milliseconds(299000));
        // Resuming a paused track takes effect at once, while a Play after a stop has to open the
        // track and needs the run loop.
        EXPECT_TRUE(p.Play());
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PLAYING);
        // 299000 and 2000 ms pass the 300000 ms limit, so still playing here shows that Play
        // called off the timer of that pause.
        clock.Advance(std::chrono::milliseconds(2000));
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_PLAYING);
        p.Pause();
        // Drops the report of the pause itself, so the log holds only what the timer causes. The
        // new pause counts its 300000 ms from zero.
        log.clear();
        clock.Advance(std::chrono::milliseconds(300000));
        EXPECT_EQ(Join(log), "state 0");
        EXPECT_EQ(p.GetPosition(), 0);
        // A stop cancels the idle timer: nothing more is reported later.
        ASSERT_TRUE(p.Play());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
        p.Pause();
        p.Stop();
        log.clear();
        // Longer than the idle limit, so a timer left running after Stop would have reported by
        // now.
        clock.Advance(std::chrono::milliseconds(400000));
        EXPECT_TRUE(log.empty());

        // A pause asked while nothing plays is kept for the open.
        p.Play();
        // Play has only started the open, so there is nothing to pause yet. The request waits in
        // m_bPausePending, and the flag is cleared once the paused state is reached.
        p.Pause();
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PAUSED; }));
        EXPECT_FALSE(p.m_bPausePending);
        p.RemoveMusicPlayerEventListener(rec);
    });
}

TEST_F(MusicPlayerTest, PreviewsInEachStorageCase) {
    qeltest::ManualClock clock;
    Run([&](MusicPlayer& p) {
        PlayerRecorder rec(log);
        p.AddMusicPlayerEventListener(rec);
        // The log is cleared after the list is refilled and before playing, so it starts with the
        // reports of PlayPreview.
        auto preview = [&](const char* id) {
            p.RemoveAllPreviewPlaylist();
            p.AddStreamingMp3InfoToPreviewPlaylist(Catalogue(id, "Pre"), -1);
            log.clear();
            p.PlayPreview();
        };
        EXPECT_FALSE(p.StopPreview());   // not in preview mode
        p.PlayPreview();                 // an empty preview list plays nothing
        EXPECT_EQ(p.GetNowMP3Info(), nullptr);

        // Cached in either folder: plays without any request.
        for (const char* folder : {"Home/preview/", "Storagecard/Media/Sounds/preview/"}) {
            // Both folders are emptied on each pass, so the clip can come only from the folder
            // under test.
            qeltest::RunShell("rm -rf '" + HostPath("Home/preview") + "' '" + HostPath("Storagecard") + "'");
            WriteFile(std::string(folder) + "p1.mp3", "clip");
            Qel::Content::MetadataFixture f;
            // The file holds just the text "clip", so its length has to come from this fixture,
            // set under the same path as the player sees.
            f.durationMs = 30000;
            Qel::Content::MetadataFixtures::Set(String(("/" + std::string(folder) + "p1.mp3").c_str()), f);
            preview("p1");
            p.OnRequestCompleted(REQUEST_TYPE_PREVIEW, nullptr);   // ignored without data
            // Even with the clip cached, the player first waits for the URL, and an answer without
            // data leaves it waiting.
            EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_URL_REQUESTING);
            RequestData url;
            url.key2 = String("http://localhost/p1.mp3");
            p.OnRequestCompleted(REQUEST_TYPE_PREVIEW, &url);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
            // The cached clip counts as fully downloaded, with no download callback in between.
            EXPECT_EQ(p.m_nPreviewDownloadPercent, 100);
            EXPECT_EQ(p.GetDuration(), 30000);
        }
        ASSERT_TRUE(p.StopPreview());

        // No room on either storage: stopped, the URL asked again next time.
        qeltest::RunShell("rm -rf '" + HostPath("Home/preview") + "' '" + HostPath("Storagecard") + "'");
        // One byte short of 2097152, the amount that is enough for the card further down.
        Qel::Host::DeviceProfile::Set("storage.internal_free", "2097151");
        Qel::Host::DeviceProfile::Set("storage.external_free", "100");
        preview("p2");
        RequestData url;
        url.key2 = String("http://localhost/p2.mp3");
        p.OnRequestCompleted(REQUEST_TYPE_PREVIEW, &url);
        // The first report lacks the preview mark because StopPreview had left that mode. The next
        // preview starts while still in it, so there the first state 0 carries the mark.
        EXPECT_EQ(Join(log), "state 0, state 3 preview, state 0 preview, openerror A00009C9");
        EXPECT_TRUE(p.GetNowMP3Info()->m_strPathOrUrl.IsEmpty());

        // Room on the card only: the download goes there; a pause while it runs ends paused.
        Qel::Host::DeviceProfile::Set("storage.external_free", "2097152");
        preview("p2");
        p.OnRequestCompleted(REQUEST_TYPE_PREVIEW, &url);
        EXPECT_EQ(p.GetPlayerState(), E_PLAYER_STATE_DOWNLOADING);
        EXPECT_EQ(p.m_nPreviewDownloadPercent, 0);
        p.OnRequestProgress(REQUEST_TYPE_PREVIEW_DOWNLOAD, 50, 200, nullptr);
        // 50 of 200 bytes is 25 percent. A total of 0 gives 0, with no division by it.
        p.OnRequestProgress(REQUEST_TYPE_PREVIEW_DOWNLOAD, 50, 0, nullptr);   // unknown total
        p.Pause();
        // The clip must be on the card before the completed callback names its path, because the
        // player opens it from there.
        WriteFile("Storagecard/Media/Sounds/preview/p2.mp3", "clip");
        Qel::Content::MetadataFixture f;
        f.durationMs = 29000;
        Qel::Content::MetadataFixtures::Set(String("/Storagecard/Media/Sounds/preview/p2.mp3"), f);
        RequestData file;
        file.key2 = String("/Storagecard/Media/Sounds/preview/p2.mp3");
        p.OnRequestCompleted(REQUEST_TYPE_PREVIEW_DOWNLOAD, &file);
        // The pause reports nothing when it is asked for. State 2 appears only after the download
        // completes, in place of state 1.
        EXPECT_EQ(Join(log), "state 0 preview, state 3 preview, state 4 preview, progress 25, progress 0, "
                             "state 2 preview, downloaded");
        EXPECT_EQ(p.GetDuration(), 29000);
        ASSERT_TRUE(p.Play());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));

        // A failed download clears the URL and the preview files.
        preview("p3");
        p.OnRequestCompleted(REQUEST_TYPE_PREVIEW, &url);
        // Drops the reports up to the start of the download, so only the failure is compared.
        log.clear();
        p.OnRequestErrorOccurred(REQUEST_TYPE_PREVIEW_DOWNLOAD, REQUEST_ERROR_ABORTED, nullptr);
        EXPECT_EQ(Join(log), "state 0 preview, downloaderror A0000960, openerror A0000960");
        // The whole folder is cleared: p2.mp3, written there earlier, is gone as well.
        EXPECT_EQ(qeltest::RunShell("ls '" + HostPath("Storagecard/Media/Sounds/preview") + "'"), "");

        // A track id that cannot name a file fails the preview.
        preview("../x");
        EXPECT_EQ(Join(log), "state 0 preview, state 0 preview, openerror A0000960");
        p.StopPreview();
        EXPECT_EQ(p.m_eType, E_PLAYER_TYPE_BASIC);
        p.RemoveMusicPlayerEventListener(rec);
    });
}
