#pragma once
// How every response and element class reads one reply list: the map of
// names to texts that the decoder collected, looked up through the field
// table of the class's store function, and the protocol's text conversions.
// Stateless; main thread (like the maps it reads).

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IMapEnumerator.h"

#include <initializer_list>
#include <memory>
#include <typeinfo>

class CMirelRespFieldReader {
public:
    // Walks the map in its order and calls fn(row, text) for each entry whose
    // name is a row of the function's field table; other names are skipped.
    template <typename Fn>
    static void ForEachRow(const Qel::Base::Collection::HashMap& map, EMirelXmlFunctionId id, Fn fn) {
        ForEachEntry(map, id, [&fn](int row, const MIString&, const MIString& text) {
            if (row >= 0) {
                fn(row, text);
            }
        });
    }

    // Like ForEachRow, but an entry whose name is in no row is handed to
    // fn with row -1 and its name, for the one class that matches a name
    // loosely.
    template <typename Fn>
    static void ForEachEntry(const Qel::Base::Collection::HashMap& map, EMirelXmlFunctionId id, Fn fn) {
        std::unique_ptr<Qel::Base::Collection::IMapEnumerator> entries(map.GetMapEnumeratorN());
        if (!entries) {
            return;
        }
        while (entries->MoveNext() == E_SUCCESS) {
            const MIString* name = AsString(entries->GetKey());
            const MIString* text = AsString(entries->GetValue());
            if (name != nullptr && text != nullptr) {
                fn(CMirelXmlAttrPicker::GetXmlParamType(id, *name), *name, *text);
            }
        }
    }

    // The object as a platform string, or null; the decoder's maps hold
    // plain strings, which need no walk of the class tree.
    static const MIString* AsString(const Qel::Base::Object* object) {
        if (object != nullptr && typeid(*object) == typeid(MIString)) {
            return static_cast<const MIString*>(object);
        }
        return dynamic_cast<const MIString*>(object);
    }

    // For classes whose fields are all text: row i of the table goes to
    // fields[i]; rows beyond the list are skipped.
    static void ReadTextRows(const Qel::Base::Collection::HashMap& map, EMirelXmlFunctionId id,
                             std::initializer_list<MIString*> fields) {
        ForEachRow(map, id, [&fields](int row, const MIString& text) {
            if (row < static_cast<int>(fields.size())) {
                *fields.begin()[row] = text;
            }
        });
    }

    // The text the map holds under the name of the function's row `row`,
    // or null when the row or the name is missing.
    static const MIString* FindRow(const Qel::Base::Collection::HashMap& map, EMirelXmlFunctionId id, int row);

    // The protocol's conversions: whole numbers 0 and fractional numbers 0.0
    // when the text does not parse, flags true only for "1", "Y", "y",
    // content types -1 when unknown.
    static int ToInt(const MIString& text) { return CMirelXmlAttrPicker::IntFromString(text); }
    static bool ToBool(const MIString& text) { return CMirelXmlAttrPicker::BoolFromString(text); }
    static double ToDouble(const MIString& text);
    static EMirelXmlContentTypeAttr ToContentType(const MIString& text) {
        return CMirelXmlAttrPicker::GetXmlContentTypeId(text);
    }
};
