#include "response/CMirelReplyList.h"

#include <cstring>
#include <memory>
#include <typeinfo>

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"

MIString CMirelReplyText::ToString() const {
    // Every text is stored with a NUL after it, so the 8-bit constructor
    // decodes it in place. A text holding a NUL itself (which a reply cannot
    // carry, only a platform string handed to the decoder) is copied first.
    if (utf8_.find('\0') == std::string_view::npos) {
        return MIString(utf8_.data());
    }
    return MIString::FromUtf8(std::string(utf8_));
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
        // Compared in place: the name need not be measured when it matches.
        const std::string& expected = names_[static_cast<std::size_t>(next)].utf8;
        std::size_t i = 0;
        while (i < expected.size() && name[i] == expected[i]) {
            ++i;
        }
        if (i == expected.size() && name[i] == '\0') {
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
    names_.push_back(Name{std::string(name), -1, EMirelXmlFunction_None, -1});
    nameIndex_.emplace(std::string(name), id);
    return lastName_ = id;
}

void CMirelReplyLists::Add(int id, std::string_view text) {
    int open = GetCount();
    if (names_[static_cast<std::size_t>(id)].lastList == open) {
        return;
    }
    names_[static_cast<std::size_t>(id)].lastList = open;
    values_.push_back(Value{id, texts_.size(), text.size()});
    texts_.append(text);
    texts_.push_back('\0');
}

void CMirelReplyLists::Close() {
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
