#pragma once
// Base of the chat's media forms (the viewers, the recorder, the map): a
// messenger form with the timed message box of its own, the preview-style
// bars (a title, text items and the back button, the form hearing them and
// the back key), and the handset's players started on a file.

#include <initializer_list>
#include <utility>

#include "BaseForm.h"
#include "MsgDialog.h"

class MediaForm : public BaseForm, public MsgDialog {
public:
    // Starts the handset's player application (audio or video) on the file;
    // nothing when the handset has none.
    static void StartPlayerApplication(const wchar_t* appControl, const char* type, const Qel::Base::String& path);
    static void RedrawFrame();

protected:
    // The header with the title of titleKey, the footer with these items
    // (action id, text key) and the back button.
    result SetMediaBars(const char* titleKey, std::initializer_list<std::pair<int, const char*>> items);
};
