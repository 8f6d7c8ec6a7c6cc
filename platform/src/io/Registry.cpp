/*
 * Keeps a text file of "[section]" headers and "name=value" lines in memory as ordered sections
 * and entries. Both Construct forms go through Open, which maps the path, reads the file, unseals
 * it when a key is given and has Parse fill sections_. Getters and setters then work on memory
 * alone, and changes set dirty_. Flush writes them back through Serialize, Seal when there is a
 * key, and ReplaceFileContent. Until Open has succeeded, the operations on sections and entries
 * answer E_INVALID_STATE.
 */
#include "Qel/Io/Registry.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <sys/stat.h>
#include <unordered_set>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "io/HostFile.h"
#include "io/IoLog.h"
#include "io/SealedContent.h"

namespace Qel { namespace Io {

using Base::String;

namespace {

// Sections and entries take one line each in the file, so a line break inside a name or value
// would split it when read back.
bool HasLineBreak(const String& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar ch = text[i];
        if (ch == u'\n' || ch == u'\r') return true;
    }
    return false;
}

bool HasChar(const String& text, mchar wanted) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] == wanted) return true;
    }
    return false;
}

// Strips spaces and tabs only; text made of nothing else gives an empty string.
std::string TrimAscii(const std::string& text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Parse ends a section name at the first ']', so "a]b" would read back as "a". Spaces are allowed,
// since Parse keeps what stands between the brackets as it is.
bool ValidSectionName(const String& name) {
    return !name.IsEmpty() && !HasLineBreak(name) && !HasChar(name, u']');
}

// Accepts only names that Parse reads back unchanged. It splits at the first '=', so the name
// "a=b" with value "c" would return as "a" with value "b=c". A leading '[' would be read as a
// section header, and ';' or '#' as a comment.
bool ValidEntryName(const String& name) {
    if (name.IsEmpty() || HasLineBreak(name) || HasChar(name, u'=')) return false;
    std::string utf8 = name.ToUtf8();
    if (TrimAscii(utf8) != utf8) return false;   // would not read back the same
    return utf8[0] != '[' && utf8[0] != ';' && utf8[0] != '#';
}

// The longest int, "-2147483648", takes 11 characters. to_chars writes no terminating zero, so the
// text is bounded by the end pointer it returns.
String IntToText(int value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return String(std::string(digits, end).c_str());
}

String DoubleToText(double value) {
    char digits[64];
    auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
    return String(std::string(digits, end).c_str());
}

// The secret key is the buffer's bytes from 0 to its limit, so both a
// flipped buffer and one just filled to its capacity of 16 work.
result KeyFromBuffer(const Base::ByteBuffer& buffer, std::string& key) {
    int limit = buffer.GetLimit();
    if (limit != static_cast<int>(Internal::kSealKeySize)) return E_INVALID_ARG;
    const byte* bytes = buffer.GetPointer();
    if (bytes == nullptr) return E_INVALID_ARG;
    key.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(limit));
    return E_SUCCESS;
}

}  // namespace

Registry::Registry() = default;

// Only the key is wiped here; changes not yet flushed are dropped, so call Flush before the object
// goes.
Registry::~Registry() { Internal::WipeKey(key_); }

// This form creates no missing parent folders and gives no key, so a sealed file is refused with
// E_ILLEGAL_ACCESS.
result Registry::Construct(const String& regPath, bool createIfNotExist) {
    return Open(regPath, createIfNotExist, false, nullptr);
}

// The mode and the key are checked before Open, so a bad argument leaves a registry that is
// already open as it was. Open makes its own copy of the key, and the local one is wiped whether
// or not it succeeded.
result Registry::Construct(const String& regPath, int openMode, bool createParentDirectories,
                           const Base::ByteBuffer* secretKey) {
    if (openMode != REG_OPEN_READ_WRITE && openMode != REG_OPEN_READ_WRITE_CREATE) return E_INVALID_ARG;
    std::string key;
    if (secretKey != nullptr) {
        result r = KeyFromBuffer(*secretKey, key);
        if (IsFailed(r)) {
            QEL_IO_LOG("registry \"%s\": the secret key must hold 16 bytes", regPath.ToUtf8().c_str());
            return r;
        }
    }
    result r = Open(regPath, openMode == REG_OPEN_READ_WRITE_CREATE, createParentDirectories,
                    secretKey != nullptr ? &key : nullptr);
    Internal::WipeKey(key);
    return r;
}

// Drops the former state first and sets constructed_ last, so a failure at any step leaves the
// registry unusable, even where sections_ or key_ were already filled. Changes not flushed from an
// earlier Construct are lost.
result Registry::Open(const String& regPath, bool create, bool createParentDirectories, const std::string* key) {
    constructed_ = false;
    dirty_ = false;
    sections_.clear();
    Internal::WipeKey(key_);
    hostPath_.clear();

    std::string hostPath;
    result r = Internal::MapVirtualPath(regPath, false, hostPath);
    if (IsFailed(r)) return r;
    // What a flush cut by a kill left beside a file of ours goes now.
    std::string writable;
    // Mapping the path for writing is also the test for a read-only registry: a path that maps
    // only for reading still opens, but no asides are removed beside it and Flush refuses to write
    // changes.
    bool canWrite = !IsFailed(Internal::MapVirtualPath(regPath, true, writable));
    if (canWrite) Internal::RemoveStaleAsides(hostPath, Internal::kAsideSuffix);
    std::string content;
    r = Internal::ReadWholeFile(hostPath, content);
    bool created = false;
    // A missing file is no error when it may be created. The write mapping is repeated for its
    // result, because canWrite kept only a yes or no.
    if (r == E_FILE_NOT_FOUND && create) {
        r = Internal::MapVirtualPath(regPath, true, writable);
        if (IsFailed(r)) return r;
        if (createParentDirectories) {
            r = Internal::CreateParentFolders(hostPath);
            if (IsFailed(r)) return r;
        }
        created = true;
        content.clear();
        r = E_SUCCESS;
    }
    if (IsFailed(r)) return r;

    std::string plain;
    if (key != nullptr) {
        // There is nothing to unseal in an empty or newly created file, so it opens as an empty
        // registry and takes the given key for later flushes.
        if (!content.empty()) {
            r = Internal::Unseal(*key, content, plain);
            if (IsFailed(r)) {
                QEL_IO_LOG("registry \"%s\" cannot be opened with the given key (wrong key or damaged file)",
                      regPath.ToUtf8().c_str());
                return r;
            }
        }
        key_ = *key;
    } else {
        // Parse does not reject text it cannot use, it skips it. Without this check sealed bytes
        // could open as a nearly empty registry, and the next flush would write that over the
        // file.
        if (Internal::LooksSealed(content)) {
            QEL_IO_LOG("registry \"%s\" is encrypted and no key was given", regPath.ToUtf8().c_str());
            return E_ILLEGAL_ACCESS;
        }
        plain.swap(content);
    }
    r = Parse(plain);
    if (IsFailed(r)) return r;

    hostPath_ = hostPath;
    // Set only now, together with hostPath_, because Flush needs both and runs only once
    // constructed_ is true.
    readOnly_ = !canWrite;
    if (created) {
        // The file exists from now on, sealed with its key when it has one.
        // It holds nothing yet, so it is not synced: a power cut before the
        // first flush leaves no file or an empty one, both read as this
        // empty registry (the first flush syncs what the file then holds).
        std::string initial;
        if (!key_.empty()) {
            r = Internal::Seal(key_, std::string(), initial);
            if (IsFailed(r)) return r;
        }
        r = Internal::ReplaceFileContent(hostPath_, initial, false);
        if (IsFailed(r)) return r;
    }
    constructed_ = true;
    return E_SUCCESS;
}

// Reads leniently and does not fail: lines that are neither header nor entry are skipped, as are
// entries outside a section. "[A]", "x=1", "x=2" gives section A with x as "1". Sections and
// entries keep the order of the file.
result Registry::Parse(const std::string& text) {
    std::size_t pos = 0;
    // Skips a UTF-8 byte order mark, which would otherwise stick to the first line and hide its
    // '['.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    Section* current = nullptr;
    // Runs parallel to sections_: each new section adds one set here too, so a section's position
    // finds its set. The sets spare a search through all entries for each line.
    std::vector<std::unordered_set<std::u16string>> keysSeen(sections_.size());   // by section position
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Accepts files with CR LF line ends; otherwise the CR would become part of the value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string trimmed = TrimAscii(line);
        if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') continue;
        if (trimmed[0] == '[') {
            std::size_t close = trimmed.find(']');
            // A header without ']' closes the current section, so the entries below it are dropped
            // instead of landing in the section before.
            if (close == std::string::npos) {
                current = nullptr;
                continue;
            }
            String name = String::FromUtf8(trimmed.substr(1, close - 1));
            // A repeated header continues the section made earlier, so names stay unique.
            current = FindSection(name);
            if (current == nullptr) {
                // push_back may move the sections in memory, so current is taken again from the
                // vector afterwards.
                sections_.push_back(Section{name, {}});
                keysSeen.emplace_back();
                current = &sections_.back();
            }
            continue;
        }
        // Works on the untrimmed line so that the value keeps its spaces: " a = 1 " gives the name
        // "a" and the value " 1 ". Further '=' characters belong to the value.
        std::size_t equals = line.find('=');
        if (current == nullptr || equals == std::string::npos) continue;
        String key = String::FromUtf8(TrimAscii(line.substr(0, equals)));
        if (key.IsEmpty()) continue;
        // The first of a repeated key is kept.
        std::unordered_set<std::u16string>& seen = keysSeen[static_cast<std::size_t>(current - sections_.data())];
        if (seen.emplace(key.GetPointer(), static_cast<std::size_t>(key.GetLength())).second)
            current->entries.emplace_back(key, String::FromUtf8(line.substr(equals + 1)));
    }
    return E_SUCCESS;
}

// Writes what Parse reads back as the same sections and entries, in the same order. Comments,
// blank lines and skipped lines were never stored, so a flush removes them from the file.
std::string Registry::Serialize() const {
    std::string out;
    for (const Section& section : sections_) {
        out += '[';
        out += section.name.ToUtf8();
        out += "]\n";
        for (const auto& entry : section.entries) {
            out += entry.first.ToUtf8();
            out += '=';
            out += entry.second.ToUtf8();
            out += '\n';
        }
    }
    return out;
}

result Registry::CheckConstructed() const { return constructed_ ? E_SUCCESS : E_INVALID_STATE; }

// The pointer goes into sections_ and holds only until a section is added or removed.
const Registry::Section* Registry::FindSection(const String& name) const {
    for (const Section& section : sections_) {
        if (section.name == name) return &section;
    }
    return nullptr;
}

Registry::Section* Registry::FindSection(const String& name) {
    for (Section& section : sections_) {
        if (section.name == name) return &section;
    }
    return nullptr;
}

// Refusing a name already present keeps names unique, which FindSection relies on when it returns
// the first match.
result Registry::AddSection(const String& sectionName) {
    if (!constructed_) return E_INVALID_STATE;
    if (!ValidSectionName(sectionName)) return E_INVALID_ARG;
    if (FindSection(sectionName) != nullptr) return E_OBJ_ALREADY_EXIST;
    sections_.push_back(Section{sectionName, {}});
    dirty_ = true;
    return E_SUCCESS;
}

// The section's entries go with it; the other sections keep their order.
result Registry::RemoveSection(const String& sectionName) {
    if (!constructed_) return E_INVALID_STATE;
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        if (it->name == sectionName) {
            sections_.erase(it);
            dirty_ = true;
            return E_SUCCESS;
        }
    }
    return E_OBJ_NOT_FOUND;
}

// Tells a missing section (E_OBJ_NOT_FOUND) from a missing entry (E_KEY_NOT_FOUND). On success
// value points into the registry's own storage, so callers copy or convert it before anything
// changes.
result Registry::FindEntry(const String& sectionName, const String& entryName, const String*& value) const {
    if (!constructed_) return E_INVALID_STATE;
    const Section* section = FindSection(sectionName);
    if (section == nullptr) return E_OBJ_NOT_FOUND;
    const std::size_t at = section->Find(entryName);
    if (at == section->entries.size()) return E_KEY_NOT_FOUND;
    value = &section->entries[at].second;
    return E_SUCCESS;
}

// Starts behind the last hit and wraps around, so entries asked for in their stored order are each
// found at the first comparison. With 3 entries and next at 2 it looks at 2, 0, 1. Returns the
// number of entries when there is no match; an empty section never reaches the modulo.
std::size_t Registry::Section::Find(const String& entryName) const {
    const std::size_t count = entries.size();
    for (std::size_t k = 0; k < count; ++k) {
        // The modulo also brings next back into range when the last hit was the final entry or
        // entries were removed since.
        const std::size_t at = (next + k) % count;
        if (entries[at].first == entryName) {
            next = at + 1;
            return at;
        }
    }
    return count;
}

result Registry::GetValue(const String& sectionName, const String& entryName, String& value) const {
    const String* stored = nullptr;
    result r = FindEntry(sectionName, entryName, stored);
    if (IsFailed(r)) return r;
    value = *stored;
    return E_SUCCESS;
}

// The whole trimmed text must be a decimal int: " 42 " gives 42, while "12abc", an empty value and
// "99999999999" (out of range) give E_INVALID_FORMAT. value is written only on success.
result Registry::GetValue(const String& sectionName, const String& entryName, int& value) const {
    const String* stored = nullptr;
    result r = FindEntry(sectionName, entryName, stored);
    if (IsFailed(r)) return r;
    std::string text = TrimAscii(stored->ToUtf8());
    // from_chars does not accept a leading plus sign, so it is taken off first: "+7" reads as 7.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    int parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return E_INVALID_FORMAT;
    value = parsed;
    return E_SUCCESS;
}

// Follows the int form. from_chars ignores the locale, so the decimal sign is a point: "1e3" gives
// 1000, but "1,5" stops at the comma and gives E_INVALID_FORMAT.
result Registry::GetValue(const String& sectionName, const String& entryName, double& value) const {
    const String* stored = nullptr;
    result r = FindEntry(sectionName, entryName, stored);
    if (IsFailed(r)) return r;
    std::string text = TrimAscii(stored->ToUtf8());
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    double parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return E_INVALID_FORMAT;
    value = parsed;
    return E_SUCCESS;
}

// The shared path of AddValue and SetValue. mustExist false adds a new entry and refuses one that
// exists; true changes an existing entry and refuses a missing one. New entries go to the end of
// the section.
result Registry::StoreValue(const String& sectionName, const String& entryName, const String& value,
                            bool mustExist) {
    if (!constructed_) return E_INVALID_STATE;
    if (!ValidEntryName(entryName) || HasLineBreak(value)) return E_INVALID_ARG;
    Section* section = FindSection(sectionName);
    if (section == nullptr) return E_OBJ_NOT_FOUND;
    const std::size_t at = section->Find(entryName);
    if (at < section->entries.size()) {
        if (!mustExist) return E_OBJ_ALREADY_EXIST;
        // The value it holds changes nothing: a flush then rewrites no file.
        String& stored = section->entries[at].second;
        if (stored == value) return E_SUCCESS;
        stored = value;
        dirty_ = true;
        return E_SUCCESS;
    }
    if (mustExist) return E_KEY_NOT_FOUND;
    section->entries.emplace_back(entryName, value);
    dirty_ = true;
    return E_SUCCESS;
}

result Registry::AddValue(const String& sectionName, const String& entryName, const String& value) {
    return StoreValue(sectionName, entryName, value, false);
}

// Numbers are stored as text, so the String form of GetValue can read them as well.
result Registry::AddValue(const String& sectionName, const String& entryName, int value) {
    return StoreValue(sectionName, entryName, IntToText(value), false);
}

result Registry::AddValue(const String& sectionName, const String& entryName, double value) {
    return StoreValue(sectionName, entryName, DoubleToText(value), false);
}

result Registry::SetValue(const String& sectionName, const String& entryName, const String& value) {
    return StoreValue(sectionName, entryName, value, true);
}

result Registry::SetValue(const String& sectionName, const String& entryName, int value) {
    return StoreValue(sectionName, entryName, IntToText(value), true);
}

result Registry::SetValue(const String& sectionName, const String& entryName, double value) {
    return StoreValue(sectionName, entryName, DoubleToText(value), true);
}

// Later entries move up by one, so the order written by Serialize stays the same.
result Registry::RemoveValue(const String& sectionName, const String& entryName) {
    if (!constructed_) return E_INVALID_STATE;
    Section* section = FindSection(sectionName);
    if (section == nullptr) return E_OBJ_NOT_FOUND;
    for (auto it = section->entries.begin(); it != section->entries.end(); ++it) {
        if (it->first == entryName) {
            section->entries.erase(it);
            dirty_ = true;
            return E_SUCCESS;
        }
    }
    return E_KEY_NOT_FOUND;
}

// Without changes it succeeds before the read-only check, so flushing an unchanged read-only
// registry is no error.
result Registry::Flush() {
    if (!constructed_) return E_INVALID_STATE;
    if (!dirty_) return E_SUCCESS;
    if (readOnly_) return E_ILLEGAL_ACCESS;
    std::string content = Serialize();
    if (!key_.empty()) {
        std::string sealed;
        // The text is sealed in memory first, so with a key no plain content reaches the disk, not
        // even in the temporary file.
        result r = Internal::Seal(key_, content, sealed);
        if (IsFailed(r)) return r;
        content.swap(sealed);
    }
    result r = Internal::ReplaceFileContent(hostPath_, content);
    // dirty_ stays true after a failure, so a later Flush tries again with the changes still in
    // memory.
    if (IsFailed(r)) {
        QEL_IO_LOG("registry flush failed: %s", GetErrorMessage(r));
        return r;
    }
    dirty_ = false;
    return E_SUCCESS;
}

// The list holds copies of the names and owns them, so it stays valid when the registry changes.
// The registry keeps no pointer to it: the caller deletes it. Failure is a null return with the
// reason in the last result.
Base::Collection::IList* Registry::GetSectionListN() const {
    if (!constructed_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    // One more than the count, so the capacity asked for is 1 even when there are no sections.
    list->Construct(static_cast<int>(sections_.size()) + 1);
    for (const Section& section : sections_) list->Add(new String(section.name));
    SetLastResult(E_SUCCESS);
    return list;
}

Base::Collection::IList* Registry::GetEntryNamesN(const String& sectionName) const {
    if (!constructed_) {
        SetLastResult(E_INVALID_STATE);
        return nullptr;
    }
    const Section* section = FindSection(sectionName);
    // An unknown section gives null with E_OBJ_NOT_FOUND, while a section without entries gives an
    // empty list and E_SUCCESS.
    if (section == nullptr) {
        SetLastResult(E_OBJ_NOT_FOUND);
        return nullptr;
    }
    auto* list = new Base::Collection::ArrayList(Base::Collection::ElementOwnership::Owned);
    list->Construct(static_cast<int>(section->entries.size()) + 1);
    for (const auto& entry : section->entries) list->Add(new String(entry.first));
    SetLastResult(E_SUCCESS);
    return list;
}

}}  // namespace Qel::Io
