// Feeds arbitrary message texts to the emoticon merge: the text runs it
// makes never hold a whole emoticon code (each code became a picture) and
// together are never longer than the message.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "QMRChatMessageEmoticons.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    Qel::Base::String text = Qel::Base::String::FromUtf8(bytes);
    const bool linkMode = size > 0 && (data[0] & 1);
    std::unique_ptr<Qel::Graphics::EnrichedText> rich(QMRChatMessageEmoticons::MergeTextEmoticon(
        text, Qel::Graphics::Dimension(300, 0), Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
        Qel::Graphics::Color::COLOR_BLUE, 20, linkMode, false));
    int total = 0;
    for (int i = 0; i < rich->GetTextElementCount(); ++i) {
        std::u16string run = rich->GetTextElementAt(i)->GetText().ToStdString();
        total += static_cast<int>(run.size());
        for (int code = 0; code < QMRChatMessageEmoticons::EMOTICON_COUNT; ++code)
            if (run.find(QMRChatMessageEmoticons::GetEmotiTextFromIndex(code).ToStdString()) != std::u16string::npos)
                std::abort();
    }
    if (total > text.GetLength()) std::abort();
    rich->RemoveAll(true);
    return 0;
}
