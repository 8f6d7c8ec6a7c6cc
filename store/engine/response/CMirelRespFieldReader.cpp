#include "response/CMirelRespFieldReader.h"

#include "Qel/Base/Double.h"

const MIString* CMirelRespFieldReader::FindRow(const Qel::Base::Collection::HashMap& map,
                                               EMirelXmlFunctionId id, int row) {
    const char* name = CMirelXmlAttrPicker::GetXmlParamText(id, row);
    if (name == nullptr || map.GetCount() < 1) {
        return nullptr;
    }
    return dynamic_cast<const MIString*>(map.GetValue(MIString(name)));
}

double CMirelRespFieldReader::ToDouble(const MIString& text) {
    double value = 0.0;
    if (Qel::Base::Double::Parse(text, value) != E_SUCCESS) {
        return 0.0;
    }
    return value;
}
