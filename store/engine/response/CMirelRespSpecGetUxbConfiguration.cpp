#include "response/CMirelRespSpecGetUxbConfiguration.h"

#include "response/CMirelRespFieldReader.h"

using Reader = CMirelRespFieldReader;

bool CMirelRespSpecGetUxbConfiguration::Visit(Qel::Base::Collection::HashMap* values) {
    if (values == nullptr) {
        return false;
    }
    Reader::ForEachRow(*values, GetFunctionId(), [this](int row, const MIString& text) {
        switch (row) {
        case 0: uxbConfigurationUrl_ = text; break;
        default: break;
        }
    });
    return true;
}
