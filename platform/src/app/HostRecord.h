#pragma once
// Appends one JSON object per line to a record file under the host root
// (notifications, launches, package calls), so that a person or a test can
// see what the application asked of the phone. Fields are strings or
// integers; writing never fails the caller.

#include <string>
#include <utility>
#include <vector>

#include "Qel/Base/String.h"

namespace Qel { namespace App {

class HostRecord {
public:
    explicit HostRecord(const char* kind);
    HostRecord& Text(const char* key, const std::string& utf8);
    HostRecord& Text(const char* key, const Base::String& text) { return Text(key, text.ToUtf8()); }
    HostRecord& Number(const char* key, long long value);
    HostRecord& Texts(const char* key, const std::vector<Base::String>& texts);
    // Appends the line to "<host root>/<fileName>" (nothing without a root).
    void AppendTo(const char* fileName) const;

    static std::string Quote(const std::string& utf8);
    // The '|'-separated fields of one line of a host-side table file
    // (appcontrols.txt, packages.txt).
    static std::vector<std::string> SplitFields(const std::string& line);

private:
    std::string line_;
};

}}  // namespace Qel::App
