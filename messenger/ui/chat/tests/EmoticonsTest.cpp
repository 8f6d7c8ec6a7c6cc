// The emoticon table and the rich text of messages: codes found from the
// longest prefix of an 8-character window, case and missing "]" leaving
// text alone, links shown only for a run that is wholly one link.
#include <memory>
#include <string>

#include "ChatScreenFixture.h"
#include "QMRChatMessageEmoticons.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"

using Qel::Base::String;
using namespace Qel::Graphics;

namespace {

// Checks what QMRChatMessageEmoticons makes of a message. The first test walks the table of codes
// and pictures; the other two call MergeTextEmoticon and look at the rich text it returns. Pieces
// flattens that rich text into one string, so a whole layout is compared in a single line, while
// the link test reads only the first text element. The table is reached through static calls and
// so is shared by the tests; TearDown deletes it, and the next lookup builds it again.
class EmoticonsTest : public chatscreen::ChatScreenTest {
protected:
    void TearDown() override {
        QMRChatMessageEmoticons::DeleteSelf();
        ChatScreenTest::TearDown();
    }
    // The merge of the text as "t:run" and "i:width" pieces in text order;
    // the text is set in 10-pixel type, so a character as high as 20 or 30
    // pixels is a picture.
    static std::string Pieces(const std::string& text, bool large = false) {
        // The width of 2000 leaves the short samples on one line, and the type size of 10 is what
        // the height test in the loop relies on.
        std::unique_ptr<EnrichedText> rich(QMRChatMessageEmoticons::MergeTextEmoticon(
            String::FromUtf8(text), Dimension(2000, 0), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE,
            Color::COLOR_BLACK, 10, false, large));
        std::string out;
        // Two counters run side by side: position counts places in the rich text, element counts
        // text elements only. A picture takes one place whatever the length of its code, so
        // "a[^^]b" has length 3 and is read at positions 0, 1 and 2.
        int element = 0;
        for (int position = 0; position < rich->GetTextLength();) {
            Dimension one;
            int fit = 0;
            rich->GetTextExtent(position, 1, one, fit);
            out += out.empty() ? "" : " ";
            if (one.height > 10) {
                out += "i:" + std::to_string(one.width);
                ++position;
            } else {
                // The whole run is taken at once and position jumps past it, so the next
                // measurement falls on a picture or on the following run.
                String run = rich->GetTextElementAt(element++)->GetText();
                out += "t:" + run.ToUtf8();
                position += run.GetLength();
            }
        }
        // Pictures must not be counted among the text elements, and no run may be left unread;
        // either would make these two numbers differ.
        EXPECT_EQ(element, rich->GetTextElementCount());
        rich->RemoveAll(true);
        return out;
    }
};

TEST_F(EmoticonsTest, TheTableHoldsFiftySevenCodesWithTwoPictures) {
    Run(false, [&](DbManager*) {
        // Index 43 is the longest code, eight characters. Index 57 lies one past the last code and
        // gives an empty text, as -1 gives a null picture.
        EXPECT_EQ(QMRChatMessageEmoticons::GetEmotiTextFromIndex(5).ToUtf8(), "[^^]");
        EXPECT_EQ(QMRChatMessageEmoticons::GetEmotiTextFromIndex(43).ToUtf8(), "[i*(((=]");
        EXPECT_EQ(QMRChatMessageEmoticons::GetEmotiTextFromIndex(57).ToUtf8(), "");
        EXPECT_EQ(QMRChatMessageEmoticons::GetEmoticonPathFromIndex(-1, false), nullptr);
        for (int i = 0; i < QMRChatMessageEmoticons::EMOTICON_COUNT; ++i) {
            std::string code = QMRChatMessageEmoticons::GetEmotiTextFromIndex(i).ToUtf8();
            // The first "]" must be the last character, so a code cannot end early inside itself,
            // and eight characters is the most that the search window can hold.
            EXPECT_TRUE(code.size() <= 8 && code.front() == '[' && code.find(']') == code.size() - 1) << code;
            for (bool large : {false, true}) {
                // The caller owns the bitmap it gets, hence the unique_ptr for each call.
                std::unique_ptr<Bitmap> picture(QMRChatMessageEmoticons::GetEmoticonPathFromIndex(i, large));
                ASSERT_NE(picture, nullptr) << i;
                EXPECT_EQ(picture->GetWidth(), large ? 30 : 20);
            }
        }
        // A lookup after DeleteSelf has to work again; index 56, the last code, shows that the
        // table is filled to its end.
        QMRChatMessageEmoticons::DeleteSelf();
        EXPECT_FALSE(QMRChatMessageEmoticons::Exists());
        EXPECT_EQ(QMRChatMessageEmoticons::GetEmotiTextFromIndex(56).ToUtf8(), "[j>_<]");
    });
}

TEST_F(EmoticonsTest, CodesBecomePicturesInTextOrder) {
    Run(false, [&](DbManager*) {
        // In "[[^^]" the window at the first "[" starts with no code, so that character stays text
        // and the search moves on by one to find "[^^]". The two blanks in the last row are the
        // run " " itself and the separator that Pieces adds.
        const struct {
            const char* text;
            const char* pieces;
        } cases[] = {
            {"", ""},
            {"[^^]", "i:20"},
            {"a[^^]b", "t:a i:20 t:b"},
            {"[^^", "t:[^^"},                        // no closing bracket
            {"[t_t]", "t:[t_t]"},                    // another case
            {"[[^^]", "t:[ i:20"},                   // a "[" that starts no code
            {"x[i*(((=]y", "t:x i:20 t:y"},          // the longest code, eight characters
            {"ab[v]", "t:ab i:20"},                  // a short window at the end
            {"[^^][T_T]", "i:20 i:20"},
            {"[(:] [):]", "i:20 t:  i:20"},
        };
        for (const auto& c : cases) EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
        EXPECT_EQ(Pieces("a[^^]", true), "t:a i:30");
    });
}

TEST_F(EmoticonsTest, OnlyARunThatIsOneLinkShowsAsALink) {
    Run(false, [&](DbManager*) {
        const Color grey(0x40, 0x40, 0x40, 0xFF);
        // Describes the first text element in words: colour, underline, link and type size, for
        // instance "blue underlined link 24". The grey passed in is not blue, so "plain" means
        // that the link colour was not applied.
        auto first = [&](const std::string& text, bool linkMode) {
            std::unique_ptr<EnrichedText> rich(QMRChatMessageEmoticons::MergeTextEmoticon(
                String::FromUtf8(text), Dimension(400, 0), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE, grey, 24,
                linkMode, false));
            EXPECT_EQ(rich->GetWidth(), 400);
            // Link mode also decides the wrapping: by word when it is on, by character when it is
            // off.
            EXPECT_EQ(rich->GetTextWrapStyle(), linkMode ? TEXT_WRAP_WORD_WRAP : TEXT_WRAP_CHARACTER_WRAP);
            TextElement* element = rich->GetTextElementAt(0);
            std::string out = element->GetTextColor() == Color::COLOR_BLUE ? "blue" : "plain";
            out += element->GetFont().IsUnderlined() ? " underlined" : "";
            out += element->IsLink() ? " link" : "";
            out += " " + std::to_string(element->GetFont().GetSize());
            rich->RemoveAll(true);
            return out;
        };
        EXPECT_EQ(first("http://parlo.example/a", true), "blue underlined link 24");
        EXPECT_EQ(first("see http://parlo.example/a", true), "plain 24");
        EXPECT_EQ(first("http://parlo.example/a", false), "plain 24");
        EXPECT_EQ(first("http://parlo.example/a[^^]", true), "blue underlined link 24");
    });
}

}  // namespace
