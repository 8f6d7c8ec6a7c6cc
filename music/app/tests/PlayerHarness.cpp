/*
 * Turns player callbacks into text lines and gives tests a player that runs over seeded files. A
 * recorder appends to a vector it only refers to, so the vector must outlive it, and recorders
 * sharing one interleave in callback order. Tests call Track before Run, because Run clears the
 * metadata fixtures as it ends.
 */
#include "PlayerHarness.h"

#include "Qel/Content/MetadataFixtures.h"
#include "util/StringTable.h"

namespace sonaratest {

void PlayerRecorder::Add(const std::string& line) { log_.push_back(name_.empty() ? line : name_ + " " + line); }
void PlayerRecorder::OnPlayerOpened(MusicPlayerType, const MP3Info*, unsigned long r) {
    Add("opened " + std::to_string(r));
}
void PlayerRecorder::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* info) {
    // A null clip is logged as "end -".
    Add("end " + (info ? info->m_strTitle.ToUtf8() : std::string("-")));
}
void PlayerRecorder::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long r) {
    char text[32];
    snprintf(text, sizeof text, "openerror %lX", r);
    Add(text);
}
void PlayerRecorder::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    // The state is logged as its enum number, so expected lines depend on the enum's values; state
    // 1 of a preview gives "state 1 preview".
    Add("state " + std::to_string(state) + (type == E_PLAYER_TYPE_PREVIEW ? " preview" : ""));
}
void PlayerRecorder::OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int percent, long, long) {
    Add("progress " + std::to_string(percent));
}
void PlayerRecorder::OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) { Add("downloaded"); }
void PlayerRecorder::OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, unsigned long r) {
    char text[32];
    // Upper-case hex without a prefix: 255 gives "downloaderror FF". With 16 digits and the
    // terminator the text takes 31 bytes, so it fits.
    snprintf(text, sizeof text, "downloaderror %lX", r);
    Add(text);
}
void PlayerRecorder::OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType playlist) {
    Add("endoflist " + std::to_string(playlist));
}
void PlayerRecorder::OnPlayerReadyToPlayNext() { Add("ready"); }

void PlayerTest::SetUp() {
    HostRootTest::SetUp();
    WriteFile("Res/String/values/strings.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources>\n"
              "<string name=\"STR_PLAYLIST\">Playlist</string>\n"
              "<string name=\"STR_ALL_TRACKS\">All tracks</string>\n"
              "<string name=\"STR_RECENT_PLAYED_TRACKS\">Recently played</string>\n"
              "<string name=\"STR_MY_DEVICE\">My device</string>\n"
              "<string name=\"STR_UNKNOWN\">Unknown</string>\n"
              "<string name=\"STR_IS_NOW_PLAYING\">%s is now playing</string>\n"
              "</resources>\n");
}

void PlayerTest::Run(const std::function<void(MusicPlayer&)>& body) {
    EXPECT_EQ(qeltest::RunOnMainLoop([&] {
                  StringTable::Create();
                  ASSERT_TRUE(MusicPlayer::Create());
                  // A failed ASSERT inside the body returns from the body only, so the teardown
                  // below still runs.
                  body(*MusicPlayer::ms_this);
                  MusicPlayer::Destroy();
                  StringTable::Destroy();
              }),
              E_SUCCESS);
    // A test that calls Run again must call Track again first to get its metadata back.
    Qel::Content::MetadataFixtures::Clear();
}

std::string PlayerTest::Track(const std::string& name, const std::string& title, long durationMs) {
    std::string path = "/Media/Sounds/" + name;
    // The leading slash is dropped for the host file only; the fixture key and the returned path
    // keep it.
    WriteFile(path.substr(1), "not really sound");
    Qel::Content::MetadataFixture f;
    f.title = Qel::Base::String(title.c_str());
    f.artist = Qel::Base::String("Artist");
    f.album = Qel::Base::String("Album");
    f.durationMs = durationMs;
    Qel::Content::MetadataFixtures::Set(Qel::Base::String(path.c_str()), f);
    return path;
}

StreamingMp3AddInfo PlayerTest::Catalogue(const std::string& id, const std::string& title) {
    StreamingMp3AddInfo info;
    info.m_strTrackId = Qel::Base::String(id.c_str());
    info.m_strTitle = Qel::Base::String(title.c_str());
    info.m_strArtist = Qel::Base::String("Band");
    info.m_fPrice = 0.99f;
    return info;
}

std::string PlayerTest::Join(const std::vector<std::string>& lines) {
    std::string out;
    // The separator depends on the text so far: "a" and "b" give "a, b".
    for (const std::string& l : lines) out += (out.empty() ? "" : ", ") + l;
    return out;
}

}  // namespace sonaratest
