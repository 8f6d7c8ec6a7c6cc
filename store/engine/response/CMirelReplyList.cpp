#include "response/CMirelReplyList.h"

#include <cstring>
#include <memory>
#include <typeinfo>

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"

MIString CMirelReplyText::ToString() const {
    // Decoded in place with its length (a NUL inside, which only a platform
    // string handed to the decoder can carry, stays in the text).
    return MIString::FromUtf8(utf8_.data(), utf8_.size());
}

std::optional<CMirelReplyText> CMirelReplyList::Find(EMirelXmlFunctionId id, int row) const {
    const char* name = CMirelXmlAttrPicker::GetXmlParamText(id, row);
    if (name == nullptr) {
        return std::nullopt;
    }
    std::string_view wanted(name);
    for (std::size_t i = begin_; i < end_; ++i) {
        const CMirelReplyLists::Value& value = owner_->values_[i];
        if (owner_->names_[value.name].utf8 == wanted) {
            return owner_->Text(value);
        }
    }
    return std::nullopt;
}

int CMirelReplyLists::NameId(const char* name) {
    int next = lastName_ + 1;
    if (next < static_cast<int>(names_.size())) {
        // Compared in place, NULs included: the name need not be measured
        // when it matches.
        const Name& expected = names_[static_cast<std::size_t>(next)];
        if (!expected.holdsNul && std::strcmp(name, expected.utf8.c_str()) == 0) {
            return lastName_ = next;
        }
    }
    return NameId(std::string_view(name));
}

int CMirelReplyLists::NameId(std::string_view name) {
    int next = lastName_ + 1;
    if (next < static_cast<int>(names_.size()) && names_[static_cast<std::size_t>(next)].utf8 == name) {
        return lastName_ = next;
    }
    auto found = nameIndex_.find(name);
    if (found != nameIndex_.end()) {
        return lastName_ = found->second;
    }
    int id = static_cast<int>(names_.size());
    names_.push_back(Name{std::string(name), name.find('\0') != std::string_view::npos, -1, EMirelXmlFunction_None, -1});
    nameIndex_.emplace(std::string(name), id);
    return lastName_ = id;
}

void CMirelReplyLists::Add(int id, std::string_view text) {
    DropPendingText();
    int open = GetCount();
    if (names_[static_cast<std::size_t>(id)].lastList == open) {
        return;
    }
    names_[static_cast<std::size_t>(id)].lastList = open;
    values_.push_back(Value{id, texts_.size(), text.size()});
    texts_.append(text);
    texts_.push_back('\0');
    kept_ = texts_.size();
}

void CMirelReplyLists::AddPendingText(int id) {
    int open = GetCount();
    if (names_[static_cast<std::size_t>(id)].lastList == open) {
        DropPendingText();
        return;
    }
    names_[static_cast<std::size_t>(id)].lastList = open;
    // The text starts past any white space; only its end is cut.
    std::size_t end = texts_.size();
    while (end > kept_ && static_cast<unsigned char>(texts_[end - 1]) <= ' ') {
        --end;
    }
    values_.push_back(Value{id, kept_, end - kept_});
    texts_.resize(end);
    texts_.push_back('\0');
    kept_ = texts_.size();
}

void CMirelReplyLists::Close() {
    DropPendingText();
    std::size_t begin = listEnds_.empty() ? 0 : listEnds_.back();
    if (values_.size() > begin) {
        listEnds_.push_back(values_.size());
    }
    lastName_ = -1;
}

void CMirelReplyLists::AddMap(const Qel::Base::Collection::HashMap& map) {
    auto asString = [](const Qel::Base::Object* object) -> const MIString* {
        if (object != nullptr && typeid(*object) == typeid(MIString)) {
            return static_cast<const MIString*>(object);
        }
        return dynamic_cast<const MIString*>(object);
    };
    std::unique_ptr<Qel::Base::Collection::IMapEnumerator> entries(map.GetMapEnumeratorN());
    while (entries && entries->MoveNext() == E_SUCCESS) {
        const MIString* name = asString(entries->GetKey());
        const MIString* text = asString(entries->GetValue());
        if (name != nullptr && text != nullptr) {
            Add(name->ToUtf8(), text->ToUtf8());
        }
    }
}

CMirelReplyList CMirelReplyLists::Get(int index) const {
    std::size_t begin = index > 0 ? listEnds_[static_cast<std::size_t>(index) - 1] : 0;
    return CMirelReplyList(*this, begin, listEnds_[static_cast<std::size_t>(index)]);
}

CMirelReplyList CMirelReplyLists::OpenList() const {
    return CMirelReplyList(*this, listEnds_.empty() ? 0 : listEnds_.back(), values_.size());
}

int CMirelReplyLists::LookUpRow(const Name& entry, EMirelXmlFunctionId id) {
    // A new name's row is -1 under no function, which is what a look-up
    // there gives as well.
    entry.function = id;
    entry.row = CMirelXmlAttrPicker::GetXmlParamType(id, entry.utf8.c_str());
    return entry.row;
}

bool CMirelReplyListReader::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    CMirelReplyLists lists;
    lists.AddMap(*values);
    return ReadList(lists.OpenList());
}
