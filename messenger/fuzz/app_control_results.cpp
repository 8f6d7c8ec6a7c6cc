// Feeds application-control answers of any length and content to the chat
// room popup's result handler: the first two bytes pick the answering
// control and operation (a known one or the input's own text), the rest
// becomes the result list, one element per line, a line starting with "#"
// an element that is not a string. Whatever arrives, the handler reads only
// what is there.
#include <cstdint>
#include <string>
#include <vector>

#include "QMRChatMessagePopup.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"

namespace {

const wchar_t* const kControls[] = {Qel::App::APPCONTROL_MEDIA,    Qel::App::APPCONTROL_CAMERA,
                                    Qel::App::APPCONTROL_CONTACT,  Qel::App::APPCONTROL_CALENDAR,
                                    Qel::App::APPCONTROL_SETTINGS, Qel::App::APPCONTROL_CALL};
const wchar_t* const kOperations[] = {Qel::App::OPERATION_PICK, Qel::App::OPERATION_CAPTURE, L"",
                                      Qel::App::OPERATION_DEFAULT};

Qel::Base::String Pick(const wchar_t* const* known, int count, uint8_t selector, const std::string& own) {
    if (selector < count * 40) return Qel::Base::String(known[selector % count]);
    return Qel::Base::String::FromUtf8(own);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 16384) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    std::vector<std::string> lines;
    for (size_t start = 0; start <= rest.size() && lines.size() < 64;) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos) end = rest.size();
        lines.push_back(rest.substr(start, end - start));
        start = end + 1;
    }
    Qel::Base::String control = Pick(kControls, 6, data[0], lines.empty() ? std::string() : lines.front());
    Qel::Base::String operation = Pick(kOperations, 4, data[1], lines.size() > 1 ? lines[1] : std::string());
    Qel::Base::Collection::ArrayList results(Qel::Base::Collection::ElementOwnership::Owned);
    results.Construct(10);
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '#') results.Add(new Qel::Base::Integer(static_cast<int>(line.size())));
        else results.Add(new Qel::Base::String(Qel::Base::String::FromUtf8(line)));
    }
    QMRChatMessagePopup popup;
    popup.OnAppControlCompleted(control, operation, &results);
    popup.OnAppControlCompleted(control, operation, nullptr);
    return 0;
}
