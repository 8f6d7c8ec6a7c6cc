#include "util/MirelStartLog.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "Qel/Base/Log.h"
#include "Qel/Base/String.h"

namespace {

std::atomic<bool> holding{false};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::string& Kept() {
    static std::string* kept = new std::string();   // never destroyed: late lines still log
    return *kept;
}

// "Class::Function" out of a compiler's signature, as the platform log names it.
std::string_view NameOf(std::string_view signature) {
    std::size_t open = signature.find('(');
    std::string_view head = signature.substr(0, open);
    std::size_t space = head.rfind(' ');
    return space == std::string_view::npos ? head : head.substr(space + 1);
}

}  // namespace

void MirelStartLog::Hold() { holding = true; }

void MirelStartLog::Release() {
    std::string lines;
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (!holding.exchange(false)) return;
        lines.swap(Kept());
    }
    if (!lines.empty()) AppLog("[MIREL] The start's log:\n%s", lines.c_str());
}

bool MirelStartLog::Keep(const char* function, int line, const char* tag, const char* format, ...) {
    if (!holding.load(std::memory_order_relaxed)) return false;
    Qel::Base::String text;
    va_list args;
    va_start(args, format);
    text.FormatV(4096, Qel::Base::String::FromUtf8(format).GetPointer(), args);
    va_end(args);
    std::string entry(NameOf(function != nullptr ? function : ""));
    entry += '(' + std::to_string(line) + ") " + tag + text.ToUtf8();
    std::string full;
    {
        std::lock_guard<std::mutex> guard(Lock());
        if (!holding) return false;
        Kept() += entry + '\n';
        // A long start goes out in entries the platform log takes whole.
        if (Kept().size() > 3000) full.swap(Kept());
    }
    if (!full.empty()) AppLog("[MIREL] The start's log:\n%s", full.c_str());
    return true;
}
