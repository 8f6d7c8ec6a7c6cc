// Kinds and metadata of real clips against python3-mutagen and ffprobe.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "MediaClips.h"
#include "Qel/Content/ContentManagerUtil.h"
#include "Qel/Content/MetadataFixtures.h"
#include "Qel/Graphics/Bitmap.h"
#include "qeltest/QelTest.h"

using namespace Qel::Content;
using Qel::Base::String;

// Checks how kinds and audio metadata are read from real clips, which SetUp copies into the test's
// host root before each test. Expected values come from the readers behind MediaClips::Oracles()
// or are the tags the clips were made with. The same file has two names here: Clip() gives the
// virtual path that the content calls take, HostPath() the path on the host that tools and file
// helpers use. A failure shows as a null or CONTENT_TYPE_UNKNOWN together with GetLastResult(), so
// the result is read straight after the call it belongs to.
class ContentProbeTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        // The base goes first because HostPath() below resolves under the host root it prepares.
        HostRootTest::SetUp();
        MediaClips::CopyInto(HostPath("Media/Sounds/clips"));
    }
    void TearDown() override {
        // Fixtures are set through static calls and so outlive the test object. Clearing here also
        // covers a test that stopped at an ASSERT before its own Clear().
        MetadataFixtures::Clear();
        HostRootTest::TearDown();
    }
    // Clip("tone.wav") gives "/Media/Sounds/clips/tone.wav". The file need not exist, which the
    // tests of missing files rely on.
    static String Clip(const char* name) { return String((std::string("/Media/Sounds/clips/") + name).c_str()); }
};

// The extension must not decide: corrupt.mp3 is 4000 letters U and counts as OTHER, while the two
// .3gp clips differ only in whether they hold a video stream.
TEST_F(ContentProbeTest, KindComesFromTheBytes) {
    struct Case {
        const char* name;
        ContentType kind;
    } cases[] = {
        {"tagged.mp3", CONTENT_TYPE_AUDIO}, {"plain.mp3", CONTENT_TYPE_AUDIO}, {"tagged.m4a", CONTENT_TYPE_AUDIO},
        {"clip.aac", CONTENT_TYPE_AUDIO},   {"tone.wav", CONTENT_TYPE_AUDIO},  {"voice.amr", CONTENT_TYPE_AUDIO},
        {"audio.3gp", CONTENT_TYPE_AUDIO},  {"video.3gp", CONTENT_TYPE_VIDEO}, {"video.mp4", CONTENT_TYPE_VIDEO},
        {"photo.jpg", CONTENT_TYPE_IMAGE},  {"corrupt.mp3", CONTENT_TYPE_OTHER}, {"notes.txt", CONTENT_TYPE_OTHER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, ContentManagerUtil::CheckContentType(Clip(c.name))) << c.name;
        // OTHER is a successful answer about a readable file. UNKNOWN, checked below, goes with a
        // failed call.
        EXPECT_EQ(E_SUCCESS, GetLastResult()) << c.name;
    }
    EXPECT_EQ(CONTENT_TYPE_UNKNOWN, ContentManagerUtil::CheckContentType(Clip("none.mp3")));
    EXPECT_EQ(E_FILE_NOT_FOUND, GetLastResult());
    // The first ".." cancels Media and the second climbs above the virtual root, so the path must
    // be refused as illegal, not reported as missing.
    EXPECT_EQ(CONTENT_TYPE_UNKNOWN, ContentManagerUtil::CheckContentType(String("/Media/../../etc/passwd")));
    EXPECT_EQ(E_ILLEGAL_ACCESS, GetLastResult());
}

// The video clips are in the list too, since GetAudioMetaN also has to describe the sound of a
// file whose kind is video.
TEST_F(ContentProbeTest, AudioMetadataMatchesIndependentReaders) {
    const auto& oracles = MediaClips::Oracles();
    const char* names[] = {"tagged.mp3", "plain.mp3", "tagged.m4a", "clip.aac", "tone.wav",
                           "voice.amr",  "audio.3gp", "video.3gp",  "video.mp4"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // Oracles() skips output lines that do not have 13 fields, so a clip can be absent. This
        // stops with a plain failure where at() would throw.
        ASSERT_TRUE(oracles.count(name));
        const MediaClips::Oracle& o = oracles.at(name);
        std::unique_ptr<AudioMetadata> meta(ContentManagerUtil::GetAudioMetaN(Clip(name)));
        ASSERT_NE(nullptr, meta) << GetErrorMessage(GetLastResult());
        EXPECT_EQ(String(o.title.c_str()), meta->GetTitle());
        EXPECT_EQ(String(o.artist.c_str()), meta->GetArtist());
        EXPECT_EQ(String(o.album.c_str()), meta->GetAlbumName());
        EXPECT_EQ(String(o.genre.c_str()), meta->GetGenre());
        EXPECT_EQ(o.track, meta->GetTrack());
        EXPECT_EQ(o.year, meta->GetYear());
        // TagLib's audio length is mutagen's; files with video, and those
        // mutagen cannot read, take the container's length as ffprobe does.
        bool container = o.videoStreams > 0 || o.mutagenMs < 0;
        // A clip with mutagenMs -1 is held to ffprobeMs, and so is one with a video stream even if
        // mutagen gave it a length.
        long expected = container ? o.ffprobeMs : o.mutagenMs;
        EXPECT_NEAR(expected, meta->GetDuration(), 40);
        // The wider bound matters for clips judged by mutagen: they must lie within 40 ms of its
        // length and still within 160 ms of ffprobe's. For the others both lines compare with the
        // same number, and the 40 ms decide.
        EXPECT_NEAR(o.ffprobeMs, meta->GetDuration(), 160);
        EXPECT_GT(meta->GetBitrate(), 0);
    }
}

// The literals repeat the -metadata options in MediaClips::MakeInto, so a change there must be
// made here too. Unlike the comparison with the oracles, this also covers composer, frequency and
// pictures.
TEST_F(ContentProbeTest, TagsAndPictureOfATaggedFile) {
    std::unique_ptr<AudioMetadata> meta(ContentManagerUtil::GetAudioMetaN(Clip("tagged.mp3")));
    ASSERT_NE(nullptr, meta);
    EXPECT_EQ(String("Morning Tide"), meta->GetTitle());
    EXPECT_EQ(String("Lio Hart"), meta->GetArtist());
    EXPECT_EQ(String("Harbour"), meta->GetAlbumName());
    EXPECT_EQ(7, meta->GetTrack());
    EXPECT_EQ(2019, meta->GetYear());
    EXPECT_EQ(String("Ana Vey"), meta->GetComposer());
    EXPECT_EQ(44100, meta->GetFrequency());
    // Shows that an independent reader finds the picture, so a null from GetAlbumArtN below is not
    // the clip's doing.
    EXPECT_TRUE(MediaClips::Oracles().at("tagged.mp3").picture);
    std::unique_ptr<Qel::Graphics::Bitmap> art(meta->GetAlbumArtN());
    ASSERT_NE(nullptr, art);
    // The embedded cover is made at 120x80, and the album art keeps that size.
    EXPECT_EQ(120, art->GetWidth());
    EXPECT_EQ(80, art->GetHeight());
    std::unique_ptr<Qel::Graphics::Bitmap> thumbnail(meta->GetThumbnailN());
    ASSERT_NE(nullptr, thumbnail);
    // The thumbnail is the cover scaled by 0.8 on both sides: 120 to 96 and 80 to 64, which keeps
    // the 3:2 shape.
    EXPECT_EQ(96, thumbnail->GetWidth());
    EXPECT_EQ(64, thumbnail->GetHeight());

    // The same composer again from an MP4 container, where tags are stored differently from the
    // ID3 tags of an MP3.
    std::unique_ptr<AudioMetadata> m4a(ContentManagerUtil::GetAudioMetaN(Clip("tagged.m4a")));
    ASSERT_NE(nullptr, m4a);
    EXPECT_EQ(String("Ana Vey"), m4a->GetComposer());

    std::unique_ptr<AudioMetadata> plain(ContentManagerUtil::GetAudioMetaN(Clip("plain.mp3")));
    ASSERT_NE(nullptr, plain);
    // A file without a picture still has metadata; only the request for the art fails, with a
    // result of its own.
    EXPECT_EQ(nullptr, plain->GetAlbumArtN());
    EXPECT_EQ(E_OBJ_NOT_FOUND, GetLastResult());
}

// Two reasons for null are kept apart: a file that exists but holds no audio, even a valid
// picture, is E_INVALID_FORMAT, and an absent one is E_FILE_NOT_FOUND.
TEST_F(ContentProbeTest, FilesThatAreNoAudioGiveNull) {
    struct Case {
        const char* name;
        result expected;
    } cases[] = {
        {"corrupt.mp3", E_INVALID_FORMAT}, {"notes.txt", E_INVALID_FORMAT},
        {"photo.jpg", E_INVALID_FORMAT},   {"none.mp3", E_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, ContentManagerUtil::GetAudioMetaN(Clip(c.name))) << c.name;
        EXPECT_EQ(c.expected, GetLastResult()) << c.name;
    }
    // A truncated MP3 keeps only what its headers claim; reading it must not fail hard.
    std::string bytes = ReadFile("Media/Sounds/clips/tagged.mp3");
    // 2048 bytes is a small part of the clip, whose 2.5 seconds at 128 kbit/s alone take about
    // 40,000 bytes.
    WriteFile("Media/Sounds/clips/cut.mp3", bytes.substr(0, 2048));
    std::unique_ptr<AudioMetadata> cut(ContentManagerUtil::GetAudioMetaN(Clip("cut.mp3")));
    // Both outcomes are accepted, metadata or a null with E_INVALID_FORMAT. A null with another
    // result fails.
    EXPECT_TRUE(cut != nullptr || GetLastResult() == E_INVALID_FORMAT);
}

TEST_F(ContentProbeTest, ALongSongReadsAsTheShortClipsDo) {
    // Small files are read whole and probed in memory; one of some hundred
    // kilobytes is read where it lies, with the same answers.
    ASSERT_EQ("", qeltest::RunShell("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100 -t 24 "
                                    "-c:a libmp3lame -b:a 128k -id3v2_version 3 -metadata title='Long Tide' "
                                    "-metadata artist='Lio Hart' -metadata track=3 '" +
                                    HostPath("Media/Sounds/clips/long.mp3") + "' 2>&1"));
    // Guards the premise of the test: 24 seconds at 128 kbit/s make about 384,000 bytes, above the
    // 262,144 asked for here. A shorter or more compressed clip could fall back to the small-file
    // way unnoticed.
    ASSERT_GT(std::filesystem::file_size(HostPath("Media/Sounds/clips/long.mp3")), 256u * 1024);
    // This clip is made by the test and is not in the table of Oracles(), so mutagen is asked
    // directly. It prints whole milliseconds, the unit of GetDuration().
    const std::string oracle = qeltest::RunShell("/usr/bin/python3 -c \"import mutagen.mp3, sys; "
                                                 "print(round(mutagen.mp3.MP3(sys.argv[1]).info.length * 1000))\" '" +
                                                 HostPath("Media/Sounds/clips/long.mp3") + "'");
    std::unique_ptr<AudioMetadata> meta(ContentManagerUtil::GetAudioMetaN(Clip("long.mp3")));
    ASSERT_NE(nullptr, meta) << GetErrorMessage(GetLastResult());
    EXPECT_EQ(String("Long Tide"), meta->GetTitle());
    EXPECT_EQ(String("Lio Hart"), meta->GetArtist());
    EXPECT_EQ(3, meta->GetTrack());
    // std::stol throws when the output does not start with a number, so a failed python run fails
    // the test here.
    EXPECT_NEAR(std::stol(oracle), meta->GetDuration(), 40);
    EXPECT_GT(meta->GetBitrate(), 0);
}

// notes.txt gives null when read for itself, so metadata returned for it can come only from the
// fixture.
TEST_F(ContentProbeTest, FixtureHookReplacesWhatTheFileSays) {
    MetadataFixture fixture;
    fixture.title = "Set By Test";
    fixture.artist = "Nobody";
    fixture.durationMs = 61000;
    fixture.bitrate = 128000;
    ASSERT_EQ(E_SUCCESS, MetadataFixtures::Set(Clip("notes.txt"), fixture));
    std::unique_ptr<AudioMetadata> meta(ContentManagerUtil::GetAudioMetaN(Clip("notes.txt")));
    ASSERT_NE(nullptr, meta);
    EXPECT_EQ(String("Set By Test"), meta->GetTitle());
    EXPECT_EQ(61000, meta->GetDuration());
    // Without the fixture the same path must give null again, which shows that the earlier answer
    // was not kept.
    MetadataFixtures::Clear();
    EXPECT_EQ(nullptr, ContentManagerUtil::GetAudioMetaN(Clip("notes.txt")));
}
