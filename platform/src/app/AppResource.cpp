/*
 * Looks up the package's texts by id. The files are read on the first GetString: strings.ini
 * first, then the file of the chosen language, whose entries replace those with the same id, so an
 * untranslated text falls back to strings.ini. SetLanguage and Reload only drop the loaded texts,
 * and the next GetString reads the files again. Texts are stored as written and unescaped on each
 * lookup.
 */
#include "Qel/App/AppResource.h"

#include <algorithm>
#include <fstream>
#include <string_view>

#include "Qel/App/Application.h"
#include "Qel/Host/HostEnvironment.h"

namespace Qel { namespace App {

namespace {

std::string Unescape(std::string_view text) {
    std::string out;
    if (text.find('\\') == std::string_view::npos) return std::string(text);
    out.reserve(text.size());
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

std::string_view TrimBlanks(std::string_view text) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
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

// Adds the entries of one file to texts_, replacing ids that are already there. A file that cannot
// be opened adds nothing.
void AppResource::LoadFile(const std::string& path) {
    // Read whole, then taken apart line by line without copying the lines.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return;
    // Opened at its end, so tellg gives the size; a failed tellg gives -1, which counts as 0.
    std::string content(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // Cut to what was really read, so a short read leaves no null characters at the end.
    content.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    texts_.reserve(texts_.size() + content.size() / 32);
    std::string_view rest(content);
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);   // UTF-8 byte order mark
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // The last line may lack a line feed; then the whole rest is consumed, which ends the
        // loop.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';') continue;
        std::size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) continue;
        // The line "  title = Hello " gives the id "title" and the text " Hello ", with both
        // blanks kept.
        std::string_view id = TrimBlanks(trimmed.substr(0, equals));
        // The text keeps its blanks after the '=': they may be wanted.
        std::string_view text = line.substr(line.find('=') + 1);
        if (!id.empty()) texts_.insert_or_assign(std::string(id), std::string(text));
    }
}

void AppResource::EnsureLoaded() {
    if (loaded_) return;
    // Set before reading, so a missing file or an empty resource root is not tried again until
    // Reload.
    loaded_ = true;
    const std::string& root = Host::GetResourceRoot();
    if (root.empty()) return;
    LoadFile(root + "/strings.ini");
    // The language becomes part of a path, so one with "/" or ".." is passed over and the texts of
    // strings.ini remain.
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
    out = Base::String(Unescape(it->second).c_str());
    return E_SUCCESS;
}

}}  // namespace Qel::App
