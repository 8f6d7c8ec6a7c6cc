#include "Form/Base/FormText.h"

#include "Qel/Ui/Controls/MessageBox.h"
#include "util/StringTable.h"

using Qel::Base::String;

namespace FormText {

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

String Formatted(const char16_t* key, int number) {
    String text;
    text.Format(256, Text(key).GetPointer(), number);
    return text;
}

String Count(int number, const char16_t* oneKey, const char16_t* manyKey) {
    return number == 1 ? Text(oneKey) : Formatted(manyKey, number);
}

String FormattedText(const char16_t* key, const String& argument) {
    String text;
    text.Format(256, Text(key).GetPointer(), argument.GetPointer());
    return text;
}

void ShowMessage(const String& text) {
    Qel::Ui::Controls::MessageBox box;
    box.Construct(String(), text, Qel::Ui::Controls::MSGBOX_STYLE_OK, 0);
    int answer = 0;
    box.ShowAndWait(answer);
}

}  // namespace FormText
