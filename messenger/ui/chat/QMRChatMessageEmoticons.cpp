#include "QMRChatMessageEmoticons.h"

#include <memory>

#include "QMRImageConverter.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/Font.h"
#include "Qel/Graphics/TextElement.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using namespace Qel::Graphics;

QMRChatMessageEmoticons* QMRChatMessageEmoticons::instance = nullptr;
ArrayList* QMRChatMessageEmoticons::pEmoticonPath_20x20 = nullptr;
ArrayList* QMRChatMessageEmoticons::pEmoticonPath_30x30 = nullptr;
ArrayList* QMRChatMessageEmoticons::pEmotiText = nullptr;

namespace {

struct Row {
    const char* code;
    const char* file;
};

const Row kRows[QMRChatMessageEmoticons::EMOTICON_COUNT] = {
    {"[(:]", "face/01_face_with_look _of_triumph.png"},
    {"[x_x]", "face/02_weary_face.png"},
    {"[-_-]", "face/03_unamused_face.png"},
    {"[):]", "face/04_pensive_face.png"},
    {"[~_~]", "face/05_dizzy_face.png"},
    {"[^^]", "face/06_relieved_face.png"},
    {"[-_-*]", "face/07_smirking_face.png"},
    {"[*_*]", "face/08_winking_face.png"},
    {"[:>]", "face/09_smiling_face_with_smiling_eyes.png"},
    {"[d:]", "face/10_Face_with_stuckout_tongue_and tightly-closed_eyes.png"},
    {"[,_@]", "face/11_fearful_face.png"},
    {"[T_T]", "face/12_loudly_crying_face.png"},
    {"[+-_-]", "face/13_angry_face.png"},
    {"[n@]", "nature/14_black_sun_with_rays.png"},
    {"[a*]", "nature/15_glowing_star.png"},
    {"[y8]", "nature/16_cloud.png"},
    {"[c~]", "nature/17_cuclone.png"},
    {"[;;]", "nature/18_umbrella_with_rain_drops.png"},
    {"[%]", "nature/19_snowman_with_snow.png"},
    {"[m-\"-]", "animal/20_rabbit_face.png"},
    {"[b-m-]", "animal/21_bear_face.png"},
    {"[>:]", "animal/22_bird.png"},
    {"[=:]", "animal/23_elephant.png"},
    {"[<((<]", "animal/24_spouting_whale.png"},
    {"[{@}--]", "plant/25_tulip.png"},
    {"[9&7]", "plant/26_four_leaf_clover.png"},
    {"[f&F]", "plant/27_maple_leaf.png"},
    {"[g&S]", "plant/28_seeding.png"},
    {"[p_ _;]", "object/29_pill.png"},
    {"[r=3]", "object/30_smoking_symbol.png"},
    {"[@]", "object/31_camera.png"},
    {"[8->]", "object/32_bikini.png"},
    {"[\"o.o.]", "object/33_high-heeled_shoe.png"},
    {"[k><]", "object/34_ribon.png"},
    {"[s$]", "object/35_heavy_dollar_sign.png"},
    {"[z88]", "object/36_balloon.png"},
    {"[5(ll)]", "food/37_hamburger.png"},
    {"[hm]", "food/38_watermelon.png"},
    {"[}}=]", "food/39_birthday_cake.png"},
    {"[o:]", "food/40_sake_bottle_and_cup.png"},
    {"[$:]", "food/41_beer_mug.png"},
    {"[u@--]", "food/42_lollipop.png"},
    {"[l3]", "food/43_bread.png"},
    {"[i*(((=]", "food/44_soft_ice_cream.png"},
    {"[7:]", "etc/45_person_with_blond_hair.png"},
    {"[6:]", "etc/46_woman.png"},
    {"[4:]", "etc/47_man.png"},
    {"[w*]", "etc/48_sparkes.png"},
    {"[1S2]", "etc/49_heavy_black_heart.png"},
    {"[3S2]", "etc/50_two_heart.png"},
    {"[2S2]", "etc/51_revolving_heart.png"},
    {"[#]", "etc/52_angry_symbol.png"},
    {"[..x]", "etc/53_cross_mark.png"},
    {"[eez]", "etc/54_sleeping_symbol.png"},
    {"['-3-]", "etc/55_mouth.png"},
    {"[v]", "etc/56_victory_hand.png"},
    {"[j>_<]", "etc/57_multiple_musical_notes.png"},
};

ArrayList* NewList() {
    auto* list = new ArrayList();
    list->Construct(10);
    return list;
}

void DeleteList(ArrayList*& list) {
    if (list) list->RemoveAll(true);
    delete list;
    list = nullptr;
}

const String* At(const ArrayList* list, int index) {
    if (list == nullptr || index < 0 || index >= list->GetCount()) return nullptr;
    return static_cast<const String*>(list->GetAt(index));
}

}  // namespace

QMRChatMessageEmoticons::QMRChatMessageEmoticons() { EmoticonsInit(); }

QMRChatMessageEmoticons::~QMRChatMessageEmoticons() {
    DeleteList(pEmoticonPath_20x20);
    DeleteList(pEmoticonPath_30x30);
    DeleteList(pEmotiText);
}

QMRChatMessageEmoticons* QMRChatMessageEmoticons::GetInstance() {
    if (instance == nullptr) instance = new QMRChatMessageEmoticons();
    return instance;
}

void QMRChatMessageEmoticons::DeleteSelf() {
    delete instance;
    instance = nullptr;
}

void QMRChatMessageEmoticons::EmoticonsInit() {
    DeleteList(pEmoticonPath_20x20);
    DeleteList(pEmoticonPath_30x30);
    DeleteList(pEmotiText);
    pEmoticonPath_20x20 = NewList();
    pEmoticonPath_30x30 = NewList();
    pEmotiText = NewList();
    for (const Row& row : kRows) pEmoticonPath_20x20->Add(new String(String("/chat/emoticon/20x20/") + row.file));
    for (const Row& row : kRows) pEmoticonPath_30x30->Add(new String(String("/chat/emoticon/30x30/") + row.file));
    for (const Row& row : kRows) pEmotiText->Add(new String(row.code));
}

Bitmap* QMRChatMessageEmoticons::GetEmoticonPathFromIndex(int index, bool large) {
    GetInstance();
    const String* path = At(large ? pEmoticonPath_30x30 : pEmoticonPath_20x20, index);
    return path ? QMRImageConverter::GetResourceBitmapN(*path) : nullptr;
}

String QMRChatMessageEmoticons::GetEmotiTextFromIndex(int index) {
    GetInstance();
    const String* code = At(pEmotiText, index);
    return code ? *code : String();
}

int QMRChatMessageEmoticons::FindCodeAt(const String& text, int start, int& length) {
    GetInstance();
    const std::u16string& chars = text.ToStdString();
    int window = static_cast<int>(chars.size()) - start;
    if (window > MAX_CODE_LENGTH) window = MAX_CODE_LENGTH;
    for (length = window; length >= 1; --length) {
        String candidate(chars.substr(start, length).c_str());
        for (int i = 0; i < pEmotiText->GetCount(); ++i)
            if (*At(pEmotiText, i) == candidate) return i;
    }
    length = 0;
    return -1;
}

void QMRChatMessageEmoticons::AppendRun(EnrichedText& rich, const String& run, const Color& colour, int fontSize,
                                        bool linkMode) {
    Font font;
    font.Construct(FONT_STYLE_PLAIN, fontSize);
    if (linkMode) {
        auto linked = std::make_unique<TextElement>();
        if (linked->Construct(run, LINK_TYPE_URL | LINK_TYPE_EMAIL | LINK_TYPE_TEL) == E_SUCCESS &&
            linked->IsLink() && linked->GetLink().GetLength() == run.GetLength()) {
            Font underlined = font;
            underlined.SetUnderline(true);
            linked->SetTextColor(Color::COLOR_BLUE);
            linked->SetLinkColor(Color::COLOR_BLUE);
            linked->SetFont(underlined);
            rich.Add(*linked.release());
            return;
        }
    }
    auto* plain = new TextElement();
    plain->Construct(run);
    plain->SetTextColor(colour);
    plain->SetFont(font);
    rich.Add(*plain);
}

EnrichedText* QMRChatMessageEmoticons::MergeTextEmoticon(const String& text, const Dimension& size,
                                                        TextHorizontalAlignment horizontal,
                                                        TextVerticalAlignment vertical, const Color& colour,
                                                        int fontSize, bool linkMode, bool largeImages) {
    auto* rich = new EnrichedText();
    rich->Construct(Dimension(size.width, 65535));
    rich->SetHorizontalAlignment(horizontal);
    rich->SetVerticalAlignment(vertical);
    rich->SetElementVerticalAlignment(TEXT_ALIGNMENT_MIDDLE);
    rich->SetLineSpace(1);
    rich->SetTextAbbreviationEnabled(true);
    rich->SetTextWrapStyle(linkMode ? TEXT_WRAP_WORD_WRAP : TEXT_WRAP_CHARACTER_WRAP);
    const std::u16string& chars = text.ToStdString();
    const int count = static_cast<int>(chars.size());
    for (int i = 0; i < count;) {
        std::u16string pending;
        std::unique_ptr<Bitmap> picture;
        bool code = false;
        while (i < count && !code) {
            int length = 0;
            int index = chars[i] == u'[' ? FindCodeAt(text, i, length) : -1;
            if (index < 0) {
                pending += chars[i++];
                continue;
            }
            picture.reset(GetEmoticonPathFromIndex(index, largeImages));
            i += length;
            code = true;
        }
        if (!pending.empty()) AppendRun(*rich, String(pending.c_str()), colour, fontSize, linkMode);
        if (picture) rich->Add(*picture);
    }
    return rich;
}
