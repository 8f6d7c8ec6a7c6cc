#pragma once
// The "list" elements of one store reply as the reply reader keeps them:
// every value's text as the reply's own UTF-8 bytes (entity references
// replaced, white space trimmed), its name as a number into the reply's
// table of value names. Response and element classes read a list through
// CMirelRespFieldReader and turn into platform strings only the texts they
// keep; a name's row in a function's field table is looked up once per
// reply, not once per value. CMirelReplyLists owns the values of a reply;
// a CMirelReplyList is a view of one of its lists, valid while the owner
// lives and is not added to. Main thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"

namespace Qel { namespace Base { namespace Collection { class HashMap; } } }

class CMirelReplyLists;

// One value's text.
class CMirelReplyText {
public:
    std::string_view Utf8() const { return utf8_; }
    // The text as a platform string (invalid UTF-8 as U+FFFD), so that a
    // string field takes it by plain assignment.
    MIString ToString() const;
    operator MIString() const { return ToString(); }

private:
    friend class CMirelReplyLists;
    // The bytes are followed by a NUL in the owner's store.
    explicit CMirelReplyText(std::string_view utf8) : utf8_(utf8) {}

    std::string_view utf8_;
};

class CMirelReplyList {
public:
    int GetCount() const { return static_cast<int>(end_ - begin_); }

    // Calls fn(row, name, text) for each value in reply order; row is the
    // value's row in the field table of function id, -1 when it has none.
    template <typename Fn>
    void ForEach(EMirelXmlFunctionId id, Fn fn) const;

    // The text of the value named as row `row` of function id's field
    // table, or none when the row or the value is missing.
    std::optional<CMirelReplyText> Find(EMirelXmlFunctionId id, int row) const;

private:
    friend class CMirelReplyLists;
    CMirelReplyList(const CMirelReplyLists& owner, std::size_t begin, std::size_t end)
        : owner_(&owner), begin_(begin), end_(end) {}

    const CMirelReplyLists* owner_;
    std::size_t begin_;
    std::size_t end_;
};

class CMirelReplyLists {
public:
    CMirelReplyLists() = default;
    CMirelReplyLists(const CMirelReplyLists&) = delete;
    CMirelReplyLists& operator=(const CMirelReplyLists&) = delete;

    // Adds a value to the open list; a name already in that list keeps its
    // first value.
    void Add(std::string_view name, std::string_view text) { Add(NameId(name), text); }
    // The same with the number NameId gave its name.
    void Add(int name, std::string_view text);
    // The number of a value name (UTF-8), given on its first use.
    int NameId(std::string_view name);
    int NameId(const char* name);

    // The text being read, collected straight into the reply's store: bytes
    // are appended as the reader gets them, leading white space (every byte
    // up to U+0020) dropped while the text is still empty; the text is then
    // kept as the open list's value of a name (trailing white space cut) or
    // dropped. Adding or closing drops a text being read.
    void AppendText(const char* bytes, std::size_t length) {
        if (texts_.size() == kept_) {
            // The blanks between tags end here, before any append.
            const char* end = bytes + length;
            while (bytes < end && static_cast<unsigned char>(*bytes) <= ' ') {
                ++bytes;
            }
            length = static_cast<std::size_t>(end - bytes);
            if (length == 0) {
                return;
            }
        }
        texts_.append(bytes, length);
    }
    std::string_view PendingText() const {
        return std::string_view(texts_.data() + kept_, texts_.size() - kept_);
    }
    void AddPendingText(int name);
    void DropPendingText() { texts_.resize(kept_); }
    // Closes the open list; one without values makes no list.
    void Close();
    // Adds the platform-string entries of a map to the open list, in the
    // map's order (entries of other types are skipped).
    void AddMap(const Qel::Base::Collection::HashMap& map);

    // The closed lists, and the one being filled (which may be empty).
    int GetCount() const { return static_cast<int>(listEnds_.size()); }
    CMirelReplyList Get(int index) const;
    CMirelReplyList OpenList() const;

private:
    friend class CMirelReplyList;

    struct Name {
        std::string utf8;
        // Whether the name holds a NUL (only a map's platform string can).
        bool holdsNul;
        // The last list that took a value of this name (repeats are refused).
        int lastList;
        // The row last looked up and the function it belongs to.
        mutable EMirelXmlFunctionId function;
        mutable int row;
    };
    struct Value {
        int name;
        std::size_t offset;
        std::size_t length;
    };
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    // The row of a name in function id's field table, looked up when the
    // function changes.
    int Row(int name, EMirelXmlFunctionId id) const {
        const Name& entry = names_[static_cast<std::size_t>(name)];
        return entry.function == id ? entry.row : LookUpRow(entry, id);
    }
    static int LookUpRow(const Name& entry, EMirelXmlFunctionId id);
    CMirelReplyText Text(const Value& value) const {
        return CMirelReplyText(std::string_view(texts_.data() + value.offset, value.length));
    }

    std::vector<Name> names_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> nameIndex_;
    // Lists repeat their names in the same order: the name after the last
    // one found is tried first.
    int lastName_ = -1;
    // Every text of the reply, each followed by a NUL, then the text being
    // read from kept_ on.
    std::string texts_;
    std::size_t kept_ = 0;
    std::vector<Value> values_;
    // Where each closed list ends in values_; the open list starts at the
    // last end.
    std::vector<std::size_t> listEnds_;
};

template <typename Fn>
void CMirelReplyList::ForEach(EMirelXmlFunctionId id, Fn fn) const {
    for (std::size_t i = begin_; i < end_; ++i) {
        const CMirelReplyLists::Value& value = owner_->values_[i];
        fn(owner_->Row(value.name, id), std::string_view(owner_->names_[value.name].utf8), owner_->Text(value));
    }
}

// What every response and element class offers for reading reply lists.
class CMirelReplyListReader {
public:
    virtual ~CMirelReplyListReader() = default;

    // Reads one list of a reply; the response decoder calls this once per
    // list.
    virtual bool ReadList(const CMirelReplyList& values) = 0;

    // Reads one list given as a map of names to texts (platform strings)
    // through ReadList; false for no map.
    bool Visit(Qel::Base::Collection::HashMap* values);

protected:
    CMirelReplyListReader() = default;
    CMirelReplyListReader(const CMirelReplyListReader&) = default;
    CMirelReplyListReader& operator=(const CMirelReplyListReader&) = default;
};
