/*
 * Launches the application with one track in a play list, opens the track details screen and
 * compares its texts, rows and picture with what the track was given. For local files OnPlayer
 * registers the tags, starts playback and hands over to the test's body once the player is
 * playing; the streamed test builds its entry itself. The row texts come from the form's static
 * RowTexts, and some checks on the list control confirm that the screen shows the same.
 */
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "Form/Common/TrackInfoForm.h"
#include "Form/Player/PlayerForm.h"
#include "Player/MusicPlayer.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/UiDriver.h"

using Qel::Base::String;

namespace {

TrackInfoForm* Shown() {
    FormManager* forms = FormManager::ms_this;
    // The cast gives null when another form is current, so Shown() is of use only after WaitForm
    // has seen the details screen.
    return forms ? dynamic_cast<TrackInfoForm*>(forms->m_pFrame->GetCurrentForm()) : nullptr;
}

std::string TextOf(const char16_t* name) {
    Qel::Ui::Control* c = Qel::Ui::UiDriver().FindByName(String(name));
    return c ? c->GetDisplayText().ToUtf8() : std::string("<none>");
}

std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < TrackInfoForm::kRowCount; ++i) {
        String label, value;
        // A row for which RowTexts returns false is left out, so the result can be shorter than
        // kRowCount, and is empty for a track without a file.
        if (TrackInfoForm::RowTexts(i, label, value)) rows.push_back(label.ToUtf8() + ": " + value.ToUtf8());
    }
    return rows;
}

class TrackInfoFormTest : public sonaratest::CatalogueAppTest {
protected:
    // One local file with the tags, played from a play list, and the player screen shown.
    void OnPlayer(const Qel::Content::MetadataFixture& tags, const std::function<void(FormManager&)>& body) {
        // The content is not real audio. The tags come from the fixture set for the same path, and
        // it is set before the launch so that it is there when the track is added.
        WriteFile("Media/Sounds/song.mp3", "sound");
        Qel::Content::MetadataFixtures::Set(String("/Media/Sounds/song.mp3"), tags);
        Launch({}, [&](Sonara&, FormManager& forms) {
            MusicPlayer& p = *MusicPlayer::ms_this;
            ASSERT_TRUE(p.CreateMyAlbum(String("L")));
            ASSERT_EQ(p.AddLocalMp3InfoToMyAlbum(0, String("/Media/Sounds/song.mp3"), -1), 0);
            ASSERT_TRUE(p.PlayMyAlbum(0, 0));
            forms.SetCurrentForm(FORM_PLAYER, true, false);
            ASSERT_TRUE(WaitForm(FORM_PLAYER));
            // Starting playback is not immediate; the body runs only once the player reports that
            // it is playing.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return p.GetPlayerState() == E_PLAYER_STATE_PLAYING; }));
            body(forms);
        });
        // A failed ASSERT in the lambda returns from the lambda only, so the fixtures are still
        // cleared and do not carry over into the next test.
        Qel::Content::MetadataFixtures::Clear();
    }
    // The bit rate is in bits per second and the duration in milliseconds. An empty genre and a
    // track or year of 0 stand for tags the file does not have; title, artist and album are the
    // same for every caller.
    static Qel::Content::MetadataFixture Tags(const char* genre, int track, int year, int bitrate, long durationMs) {
        Qel::Content::MetadataFixture f;
        f.title = String("Night Harbour");
        f.artist = String("The Harbour Band");
        f.album = String("Lights");
        f.genre = String(genre);
        f.track = track;
        f.year = year;
        f.bitrate = bitrate;
        f.durationMs = durationMs;
        return f;
    }
};

}  // namespace

TEST(TrackInfoFormTimes, HoursMinutesWithinTheHourAndSeconds) {
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence "01:02:05". The last case is 39541 seconds: the minutes
    // are those left after the ten whole hours, 59 and not 659.
    struct Case { int seconds; const char* text; } cases[] = {
        {3725, "01:02:05"}, {59, "00:00:59"}, {0, "00:00:00"}, {3600, "01:00:00"}, {36000 + 59 * 60 + 1, "10:59:01"}};
    for (const Case& c : cases) EXPECT_EQ(TrackInfoForm::GetStringBySeconds(c.seconds).ToUtf8(), c.text) << c.seconds;
}

// The player's info button opens the screen over the player: the band and
// the eight rows from the entry and the file's tags; rows and the footer
// do nothing, the back button returns to the player.
TEST_F(TrackInfoFormTest, TheInfoButtonShowsTheTracksDetails) {
    // 320500 tells cutting from rounding: it must read 320k, not 321k. 3725000 ms is 3725 s, the
    // "01:02:05" of the Duration row.
    OnPlayer(Tags("Jazz", 3, 2009, 320500, 3725000), [&](FormManager&) {
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Tap(String(u"IDC_PLAYER_INFO")), E_SUCCESS);
        ASSERT_TRUE(WaitForm(FORM_TRACK_INFO));
        driver.Settle();
        ASSERT_NE(Shown(), nullptr);
        TrackInfoForm& form = *Shown();
        EXPECT_EQ(form.GetHeader(), nullptr);
        EXPECT_EQ(TextOf(u"IDC_TRACK_INFO_TITLE"), "Night Harbour");
        EXPECT_EQ(TextOf(u"IDC_TRACK_INFO_ARTIST"), "The Harbour Band");
        // A file without a picture of its own: the loading picture.
        EXPECT_NE(form.GetTrackPicture(), nullptr);
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Title: Night Harbour", "Artist: The Harbour Band",
                                                     "Album: Lights", "Duration: 01:02:05", "Genre: Jazz", "Track: 3",
                                                     "Bit rate: 320k", "Recording date: 2009"}));
        EXPECT_EQ(form.GetList()->GetItemCount(), 8);
        // Row 3 is the duration, counted from 0. The value is searched for within the row's text,
        // which ties what the list holds to what RowTexts returns.
        EXPECT_NE(form.GetList()->GetRowText(3).ToUtf8().find("01:02:05"), std::string::npos);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "sonara-track-info.png"), E_SUCCESS);   // an artifact
        ASSERT_EQ(driver.ChooseListItem(*form.GetList(), 1), E_SUCCESS);
        // That nothing happens cannot be waited for, so the loop runs for a moment to let a form
        // change, if the tap caused one, come through before the check.
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(ShownForm(), FORM_TRACK_INFO);
        ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
        EXPECT_TRUE(WaitForm(FORM_PLAYER));
    });
}

// Tags the file does not carry read as unknown; the bit rate is cut to whole kbit/s.
TEST_F(TrackInfoFormTest, MissingTagsReadAsUnknown) {
    OnPlayer(Tags("", 0, 0, 128000, 59000), [&](FormManager& forms) {
        // Opens the screen directly instead of by the info button, as only the row texts matter
        // here.
        forms.SetCurrentForm(FORM_TRACK_INFO, true, false);
        ASSERT_TRUE(WaitForm(FORM_TRACK_INFO));
        EXPECT_EQ(Rows(), (std::vector<std::string>{"Title: Night Harbour", "Artist: The Harbour Band",
                                                     "Album: Lights", "Duration: 00:00:59", "Genre: Unknown",
                                                     "Track: Unknown", "Bit rate: 128k", "Recording date: Unknown"}));
    });
}

// A streamed entry without a held picture asks for its large picture once
// and draws it when it comes; it has no file, so no rows.
TEST_F(TrackInfoFormTest, AStreamedTrackFetchesItsPicture) {
    // Launches without OnPlayer, since there is no file to write or tag.
    Launch({}, [&](Sonara&, FormManager& forms) {
        MusicPlayer& p = *MusicPlayer::ms_this;
        StreamingMp3AddInfo track;
        track.m_strTitle = String(u"Harbour Lights");
        track.m_strArtist = String(u"The Harbour Band");
        // The picture is looked up in the player by this id further down, so the two must stay the
        // same.
        track.m_strTrackId = String(u"T77");
        track.m_strAlbumId = String(u"R7");
        track.m_strLargeImageUrl = String(u"http://localhost/images/cover_350.png");
        ASSERT_TRUE(p.CreateMyAlbum(String("L")));
        ASSERT_EQ(p.AddStreamingMp3InfoToMyAlbum(0, track, -1), 0);
        ASSERT_TRUE(p.PlayMyAlbum(0, 0));
        forms.SetCurrentForm(FORM_TRACK_INFO, true, false);
        ASSERT_TRUE(WaitForm(FORM_TRACK_INFO));
        TrackInfoForm& form = *Shown();
        EXPECT_EQ(TextOf(u"IDC_TRACK_INFO_TITLE"), "Harbour Lights");
        // The picture arrives while the message loop runs, so the test has to keep the loop going;
        // it gives up after 20 seconds.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form.GetTrackPicture() != nullptr; },
                                          std::chrono::milliseconds(20000)));
        // The form must show the very bitmap the player holds for this track id.
        EXPECT_EQ(form.GetTrackPicture(), p.GetMp3Bitmap(static_cast<ImageType>(10), String(u"T77")));
        // Checked after the picture has come, so a second request made on the way to it would be
        // counted.
        EXPECT_EQ(Hits("/images/cover_350.png"), 1);
        EXPECT_TRUE(Rows().empty());
        Qel::Ui::UiDriver().Settle();
        // The list control is there even without rows, and its first row reads empty.
        EXPECT_EQ(form.GetList()->GetRowText(0).ToUtf8(), "");
    });
}
