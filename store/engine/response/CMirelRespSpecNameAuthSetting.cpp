#include "response/CMirelRespSpecNameAuthSetting.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecNameAuthSetting::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: realAge_ = Reader::ToInt(text); break;
        default: break;
        }
    });
    return true;
}
