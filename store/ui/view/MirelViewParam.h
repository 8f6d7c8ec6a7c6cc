#pragma once
// The key/value block with which one screen opens another. Every value is
// kept as text; the typed Add/Get pairs convert integers ("65282"), doubles
// (the platform's double text) and booleans ("true"/"false"). The opener
// owns its block; a form or popup keeps its own copy (Clone).

#include <map>

#include "MirelTypes.h"

#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

// Keys lie between 100000 and 100109; the screens that exchange a key fix
// its meaning. The ones the view framework itself uses are named here.
enum MirelViewParamKey : int {
    MIREL_PARAM_CATEGORY_ID = 100000,
    MIREL_PARAM_CATEGORY_TITLE = 100002,
    MIREL_PARAM_PRODUCT_ID = 100003,
    MIREL_PARAM_LIST_ID = 100012,
    MIREL_PARAM_PRODUCT_GUID = 100028,
    MIREL_PARAM_PRODUCT_SET_ID = 100029,
    MIREL_PARAM_RETURN_VALUE = 100040,
    MIREL_PARAM_ERROR_CODE = 100041,
    MIREL_PARAM_ERROR_TEXT = 100042,
    MIREL_PARAM_NOTI_ID = 100078,
    MIREL_PARAM_NOTI_TYPE = 100079,
    MIREL_PARAM_NOTI_HEADER = 100080,
    MIREL_PARAM_NOTI_VALUE = 100081,
    MIREL_PARAM_NOTI_IMAGE_URL = 100082,
    MIREL_PARAM_NOTI_EVENT_TYPE = 100083,
    MIREL_PARAM_NOTI_YES_EVENT = 100084,
    MIREL_PARAM_NOTI_NO_EVENT = 100085,
    MIREL_PARAM_SORT_ORDER = 100097,
    MIREL_PARAM_PHONE_MEMORY = 100099,
};

class MirelViewParam {
public:
    MirelViewParam() = default;
    MirelViewParam(const MirelViewParam&) = default;
    MirelViewParam& operator=(const MirelViewParam&) = default;
    virtual ~MirelViewParam() { params_.clear(); }

    // Adds the key or replaces its value.
    MIResult AddParam(int key, const MIString& value);
    MIResult AddParam(int key, const char* value) { return AddParam(key, MIString(value)); }
    MIResult AddParam(int key, int value);
    MIResult AddParam(int key, double value);
    MIResult AddParam(int key, bool value);

    // A missing key (or, for numbers, a text that does not parse) fails and
    // leaves the output unchanged.
    MIResult GetParam(int key, MIString& value) const;
    MIResult GetParam(int key, int& value) const;
    MIResult GetParam(int key, double& value) const;
    MIResult GetParam(int key, bool& value) const;

    bool HasParam(int key) const { return params_.count(key) != 0; }
    void RemoveParam(int key) { params_.erase(key); }
    void RemoveAllParam() { params_.clear(); }
    int GetCount() const { return static_cast<int>(params_.size()); }
    // Rebuilds this block as a copy of all of the other's entries.
    void Clone(const MirelViewParam& other) { params_ = other.params_; }

private:
    std::map<int, MIString> params_;
};

// The overloads above take `int`; an enum key converts implicitly.
