#pragma once
// The emoticon table of the chat screens: 57 text codes ("[^^]", at most 8
// characters, "[" to the first "]") with a small and a large picture each,
// and the rich text of a message in which every code is replaced by its
// picture and, on request, a text run that is one link is shown as a link.
// One table for the process, made on first use; main thread.

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"
#include "Qel/Graphics/Color.h"
#include "Qel/Graphics/Dimension.h"
#include "Qel/Graphics/GraphicsTypes.h"

namespace Qel { namespace Graphics {
class Bitmap;
class EnrichedText;
}}

class QMRChatMessageEmoticons : public Qel::Base::Object {
public:
    static constexpr int EMOTICON_COUNT = 57, MAX_CODE_LENGTH = 8;

    static QMRChatMessageEmoticons* GetInstance();
    // Deletes the table, if there is one; a later GetInstance makes it anew.
    static void DeleteSelf();
    static bool Exists() { return instance != nullptr; }

    // The three lists, in index order.
    static void EmoticonsInit();
    // A new picture of the emoticon (large or small), owned by the caller;
    // null outside 0..56 or when it cannot be loaded.
    static Qel::Graphics::Bitmap* GetEmoticonPathFromIndex(int index, bool large);
    // The code of the emoticon; empty outside 0..56.
    static Qel::Base::String GetEmotiTextFromIndex(int index);
    // The index of the code that starts the window text exactly, longest
    // first; -1 when none does. length gets the code's length.
    static int FindCodeAt(const Qel::Base::String& text, int start, int& length);
    // The message as rich text of size.width: text runs and pictures in
    // text order. The caller owns the text with its elements.
    static Qel::Graphics::EnrichedText* MergeTextEmoticon(const Qel::Base::String& text,
                                                          const Qel::Graphics::Dimension& size,
                                                          Qel::Graphics::TextHorizontalAlignment horizontal,
                                                          Qel::Graphics::TextVerticalAlignment vertical,
                                                          const Qel::Graphics::Color& colour, int fontSize,
                                                          bool linkMode, bool largeImages);

    ~QMRChatMessageEmoticons() override;

private:
    QMRChatMessageEmoticons();
    static void AppendRun(Qel::Graphics::EnrichedText& rich, const Qel::Base::String& run,
                          const Qel::Graphics::Color& colour, int fontSize, bool linkMode);

    static QMRChatMessageEmoticons* instance;
    static Qel::Base::Collection::ArrayList* pEmoticonPath_20x20;
    static Qel::Base::Collection::ArrayList* pEmoticonPath_30x30;
    static Qel::Base::Collection::ArrayList* pEmotiText;
};
