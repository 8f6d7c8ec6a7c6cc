// Push texts and relaunch arguments of the IM clients: any input is parsed
// without fault; an accepted push text always names a sender and a message
// that hold no field separator, and a relaunch sender is the text after
// the notification's prefix.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/String.h"
#include "app/IMManager.h"
#include "app/LumoraIM.h"
#include "build/BuildProfile.h"

namespace {

bool HasSeparator(const Qel::Base::String& text)
{
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == 0x01 || text[i] == 0x02) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SelectImBuild(kGtalkBuild, nullptr);   // a build without push: no platform service is touched
    std::string input(reinterpret_cast<const char*>(data), size);
    Qel::Base::String text = Qel::Base::String::FromUtf8(input);

    IMManager::ResetForTests();
    bool accepted = IMManager::SetPushMessage(text);
    if (accepted) {
        Qel::Base::String user = IMManager::GetPushMessageUser(), message = IMManager::GetPushMessage();
        if (user.IsEmpty() || message.IsEmpty() || HasSeparator(user) || HasSeparator(message)) std::abort();
    }
    for (int start = 0; start <= text.GetLength(); start += 7) {
        Qel::Base::String value = IMManager::ParseValue(text, start, Qel::Base::String("fr="));
        if (HasSeparator(value)) std::abort();
    }

    // The input as launch arguments, split at zero bytes.
    Qel::Base::Collection::ArrayList args(Qel::Base::Collection::ElementOwnership::Owned);
    args.Construct(4);
    std::size_t from = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\0') {
            args.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(input.substr(from, i - from))));
            from = i + 1;
        }
    }
    Qel::Base::String sender;
    if (LumoraIM::RelaunchSender(&args, sender)) {
        const auto* third = static_cast<const Qel::Base::String*>(args.GetAt(2));
        if (args.GetCount() != 3 || third->GetLength() != sender.GetLength() + 28) std::abort();
    }
    return 0;
}
