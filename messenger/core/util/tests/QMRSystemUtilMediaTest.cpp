/*
 * Checks that a media message survives the trip into its line-based text and back. EncodeMediaText
 * cuts the download URL into base, sender and file name and writes each on a line of its own;
 * DecodeMediaText joins them again and returns the kind. The fixture sets the process-wide user id
 * that the sample URLs carry.
 */
#include <string>

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "gtest/gtest.h"

using Qel::Base::String;

namespace {

// A fresh holder per decode keeps a value left by one text from passing as a result of the next.
struct Fields {
    String mediaType, fileType, fileUrl, fileName, senderUID, misc;
    int Decode(const String& text) {
        return QMRSystemUtil::DecodeMediaText(text, mediaType, fileType, fileUrl, fileName, senderUID, misc);
    }
};

class MediaTextTest : public ::testing::Test {
protected:
    void SetUp() override { InitConst::UID = "uid-42"; }
    // InitConst::UID is static and outlives the test, so it is put back here.
    void TearDown() override { InitConst::UID = InitConst::NOTFOUND; }
};

TEST_F(MediaTextTest, EveryKindBothWays) {
    const std::string url = "http://files.example/file";
    struct Case {
        int kind;
        const char* shown;
        const char* mime;
        const char* file;
        const char* shownBack;
        const char* word;
    };
    // Both calendar types share kind 4, so the kind alone does not give the MIME type. Calendar
    // and contact names come back without their extension: team.ics returns as team.
    const Case cases[] = {
        {1, "photo.jpg", "image/jpeg", "20120315_1.jpg", "photo.jpg", "image"},
        {2, "clip.mp4", "video/mp4", "v.mp4", "clip.mp4", "video"},
        {3, "voice.amr", "audio/amr", "a.amr", "voice.amr", "audio"},
        {4, "team.ics", "text/calendar", "c.ics", "team", "calendar"},
        {4, "old.vcs", "text/x-vcalendar", "c.vcs", "old", "calendar"},
        {5, "anna.vcf", "text/x-vcard", "p.vcf", "anna", "contact"},
    };
    for (const Case& c : cases) {
        String download((url + "/uid-42/" + c.file).c_str());
        String text = QMRSystemUtil::EncodeMediaText(c.kind, c.shown, download, c.mime);
        EXPECT_EQ(text.ToUtf8(), std::string(c.word) + "\n" + c.mime + "\n" + url + "\n" + c.file + "\nuid-42\n" +
                                     c.shownBack + "\n");
        Fields f;
        EXPECT_EQ(f.Decode(text), c.kind) << c.word;
        EXPECT_EQ(f.mediaType.ToUtf8(), c.word);
        EXPECT_EQ(f.fileType.ToUtf8(), c.mime);
        EXPECT_EQ(f.fileUrl, download);
        EXPECT_EQ(f.fileName.ToUtf8(), c.file);
        EXPECT_EQ(f.senderUID.ToUtf8(), "uid-42");
        EXPECT_EQ(f.misc.ToUtf8(), c.shownBack);
    }
}

TEST_F(MediaTextTest, LocationAndOddInputs) {
    String geo = QMRSystemUtil::EncodeMediaText(6, "Main Square 1", "", "application/x-map");
    EXPECT_EQ(geo.ToUtf8(), "geo\napplication/x-map\n\n\n\nMain Square 1\n");
    Fields f;
    EXPECT_EQ(f.Decode(geo), 6);
    EXPECT_EQ(f.fileName.ToUtf8(), "");
    EXPECT_EQ(f.senderUID.ToUtf8(), "");
    // The URL is rebuilt as base/sender/file, so three empty parts still leave the two slashes.
    EXPECT_EQ(f.fileUrl.ToUtf8(), "//");
    EXPECT_EQ(f.misc.ToUtf8(), "Main Square 1");

    // Kind 9 has no word, so its text starts at the MIME line and has five lines instead of six.
    EXPECT_EQ(QMRSystemUtil::EncodeMediaText(9, "x", "http://h/file/uid-42/n", "m").ToUtf8(),
              "m\nhttp://h/file\nn\nuid-42\nx\n");

    // Words match whatever their case, and an unknown one gives kind 0 yet still lands lower-cased
    // in mediaType.
    const std::pair<const char*, int> words[] = {{"IMAGE", 1}, {"Img", 1}, {"Geo", 6}, {"text", 0}, {"", 0}};
    for (auto [word, kind] : words) {
        Fields g;
        EXPECT_EQ(g.Decode(String((std::string(word) + "\na\nb\nc\nd\ne\n").c_str())), kind) << word;
        String lower(word);
        lower.ToLowerCase();
        EXPECT_EQ(g.mediaType, lower);
    }

    Fields partial;
    partial.fileName = "keep";
    partial.senderUID = "keep";
    partial.misc = "keep";
    // Three lines are enough for a kind; fileName and misc, whose lines are absent, keep their old
    // values.
    EXPECT_EQ(partial.Decode("video\nvideo/mp4\nhttp://h/file\n"), 2);
    EXPECT_EQ(partial.fileName.ToUtf8(), "keep");
    EXPECT_EQ(partial.misc.ToUtf8(), "keep");

    // Line 3 with the full download URL gives the same fields as the base URL.
    Fields full, base;
    EXPECT_EQ(full.Decode("image\nimage/png\nhttp://h/file/u9/n.png\nn.png\nu9\nn.png\n"), 1);
    EXPECT_EQ(base.Decode("image\nimage/png\nhttp://h/file\nn.png\nu9\nn.png\n"), 1);
    EXPECT_EQ(full.fileUrl, base.fileUrl);
    EXPECT_EQ(full.fileName, base.fileName);
    EXPECT_EQ(full.fileUrl.ToUtf8(), "http://h/file/u9/n.png");
}

}  // namespace
