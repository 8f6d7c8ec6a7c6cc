#include "Qel/App/AppResource.h"

#include <fstream>

#include "Qel/App/Application.h"
#include "Qel/Host/HostEnvironment.h"

namespace Qel { namespace App {

namespace {

std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char next = text[++i];
            if (next == 'n') {
                out += '\n';
            } else if (next == 't') {
                out += '\t';
            } else if (next == '\\') {
                out += '\\';
            } else {
                out += '\\';
                out += next;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string TrimBlanks(const std::string& text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return std::string();
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

}  // namespace

AppResource::AppResource() = default;

AppResource::~AppResource() = default;

AppResource* AppResource::GetInstance() {
    Application* app = Application::GetInstance();
    return app != nullptr ? app->GetAppResource() : nullptr;
}

void AppResource::SetLanguage(const std::string& language) {
    language_ = language;
    Reload();
}

void AppResource::Reload() {
    loaded_ = false;
    texts_.clear();
}

void AppResource::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);   // UTF-8 byte order mark
        first = false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        std::size_t equals = trimmed.find('=');
        if (equals == std::string::npos) continue;
        std::string id = TrimBlanks(trimmed.substr(0, equals));
        // The text keeps its blanks after the '=': they may be wanted.
        std::string text = line.substr(line.find('=') + 1);
        if (!id.empty()) texts_[id] = Base::String(Unescape(text).c_str());
    }
}

void AppResource::EnsureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    const std::string& root = Host::GetResourceRoot();
    if (root.empty()) return;
    LoadFile(root + "/strings.ini");
    if (!language_.empty() && language_.find('/') == std::string::npos && language_.find("..") == std::string::npos) {
        LoadFile(root + "/strings/" + language_ + ".ini");
    }
}

result AppResource::GetString(const Base::String& resourceId, Base::String& out) {
    EnsureLoaded();
    auto it = texts_.find(resourceId.ToUtf8());
    if (it == texts_.end()) {
        out.Clear();
        return E_OBJ_NOT_FOUND;
    }
    out = it->second;
    return E_SUCCESS;
}

}}  // namespace Qel::App
