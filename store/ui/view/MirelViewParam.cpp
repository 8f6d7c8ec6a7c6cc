#include "view/MirelViewParam.h"

#include "view/MirelViewLog.h"

#include "Qel/Base/Boolean.h"
#include "Qel/Base/Double.h"
#include "Qel/Base/Integer.h"

MIResult MirelViewParam::AddParam(int key, const MIString& value)
{
    params_[key] = value;
    return E_SUCCESS;
}

MIResult MirelViewParam::AddParam(int key, int value) { return AddParam(key, Qel::Base::Integer::ToString(value)); }

MIResult MirelViewParam::AddParam(int key, double value)
{
    MIString text;
    text.Append(value);
    return AddParam(key, text);
}

MIResult MirelViewParam::AddParam(int key, bool value) { return AddParam(key, Qel::Base::Boolean::ToString(value)); }

MIResult MirelViewParam::GetParam(int key, MIString& value) const
{
    auto it = params_.find(key);
    if (it == params_.end()) return E_OBJ_NOT_FOUND;
    value = it->second;
    return E_SUCCESS;
}

MIResult MirelViewParam::GetParam(int key, int& value) const
{
    MIString text;
    result r = GetParam(key, text);
    int parsed = 0;
    if (!IsFailed(r)) r = Qel::Base::Integer::Parse(text, parsed);
    MIREL_VIEW_TRY(r);
    value = parsed;
    return E_SUCCESS;
}

MIResult MirelViewParam::GetParam(int key, double& value) const
{
    MIString text;
    result r = GetParam(key, text);
    double parsed = 0;
    if (!IsFailed(r)) r = Qel::Base::Double::Parse(text, parsed);
    MIREL_VIEW_TRY(r);
    value = parsed;
    return E_SUCCESS;
}

MIResult MirelViewParam::GetParam(int key, bool& value) const
{
    MIString text;
    result r = GetParam(key, text);
    MIREL_VIEW_TRY(r);
    bool parsed = false;
    Qel::Base::Boolean::Parse(text, parsed);
    value = parsed;
    return E_SUCCESS;
}
