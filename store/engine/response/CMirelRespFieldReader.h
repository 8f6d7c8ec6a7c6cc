#pragma once
// How every response and element class reads one reply list: the values
// the decoder collected, looked up through the field table of the class's
// store function, and the protocol's text conversions. Stateless; main
// thread (like the lists it reads).

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include <initializer_list>
#include <optional>
#include <string_view>

class CMirelRespFieldReader {
public:
    // Walks the list in reply order and calls fn(row, text) for each value
    // whose name is a row of the function's field table; other names are
    // skipped.
    template <typename Fn>
    static void ForEachRow(const CMirelReplyList& list, EMirelXmlFunctionId id, Fn fn) {
        list.ForEach(id, [&fn](int row, std::string_view, const CMirelReplyText& text) {
            if (row >= 0) {
                fn(row, text);
            }
        });
    }

    // Like ForEachRow, but a value whose name is in no row is handed to
    // fn with row -1 and its name (UTF-8), for the one class that matches
    // a name loosely.
    template <typename Fn>
    static void ForEachEntry(const CMirelReplyList& list, EMirelXmlFunctionId id, Fn fn) {
        list.ForEach(id, fn);
    }

    // For classes whose fields are all text: row i of the table goes to
    // fields[i]; rows beyond the list are skipped.
    static void ReadTextRows(const CMirelReplyList& list, EMirelXmlFunctionId id,
                             std::initializer_list<MIString*> fields) {
        ForEachRow(list, id, [&fields](int row, const CMirelReplyText& text) {
            if (row < static_cast<int>(fields.size())) {
                *fields.begin()[row] = text;
            }
        });
    }

    // The text the list holds under the name of the function's row `row`,
    // or none when the row or the name is missing.
    static std::optional<CMirelReplyText> FindRow(const CMirelReplyList& list, EMirelXmlFunctionId id, int row) {
        return list.Find(id, row);
    }

    // The protocol's conversions: whole numbers 0 and fractional numbers 0.0
    // when the text does not parse, flags true only for "1", "Y", "y" (white
    // space around them aside), content types -1 when unknown.
    static int ToInt(const MIString& text) { return CMirelXmlAttrPicker::IntFromString(text); }
    static bool ToBool(const MIString& text) { return CMirelXmlAttrPicker::BoolFromString(text); }
    static double ToDouble(const MIString& text);
    static EMirelXmlContentTypeAttr ToContentType(const MIString& text) {
        return CMirelXmlAttrPicker::GetXmlContentTypeId(text);
    }
    static int ToInt(const CMirelReplyText& text) { return ToInt(text.ToString()); }
    static bool ToBool(const CMirelReplyText& text);
    static double ToDouble(const CMirelReplyText& text) { return ToDouble(text.ToString()); }
    static EMirelXmlContentTypeAttr ToContentType(const CMirelReplyText& text) {
        return CMirelXmlAttrPicker::GetXmlContentTypeId(text.Utf8().data(), text.Utf8().size());
    }
};
