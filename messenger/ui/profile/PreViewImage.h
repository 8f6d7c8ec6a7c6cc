#pragma once
// The profile picture preview, the form named "PREVIEW". formCheck points at
// the live preview form and is null when none is open, so that a full-size
// buddy picture arriving late is dropped.

class PreViewImage {
public:
    static constexpr const char* FORM_NAME = "PREVIEW";
    static PreViewImage* formCheck;
    virtual ~PreViewImage() = default;
};
