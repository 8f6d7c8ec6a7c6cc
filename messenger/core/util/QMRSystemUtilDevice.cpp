// Phone identity, message boxes and forms, safe disposal of UI objects and
// collections, and the chat rooms' media folders.
#include <memory>
#include <typeinfo>

#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Io/FileAttributes.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"

using Qel::Base::String;
using namespace Qel::Base::Collection;

namespace {
String SystemValue(const char* key, bool* read = nullptr) {
    String value;
    bool ok = Qel::System::SystemInfo::GetValue(String(key), value) == E_SUCCESS;
    if (read) *read = ok;
    return ok ? value : String("");
}
}  // namespace

void QMRSystemUtil::GetIMEIMODEL() {
    InitConst::IMEI = SystemValue("IMEI");
    bool read = false;
    String model = SystemValue("ModelName", &read);
    if (read) InitConst::APP_MODEL = model;
}

String QMRSystemUtil::GetMSISDN() { return SystemValue("MSISDN"); }

String QMRSystemUtil::GetModelName() { return SystemValue("ModelName"); }

bool QMRSystemUtil::MessageBox(const String& title, const String& text, int number) {
    String shown = title;
    if (number != 0) {
        shown = String("");
        shown.Format(100, u"%S : %d", title.GetPointer(), number);
    }
    Qel::Ui::Controls::MessageBox box;
    if (box.Construct(shown, text, Qel::Ui::Controls::MSGBOX_STYLE_NONE, 5000) != E_SUCCESS) return false;
    int answer = 0;
    return box.ShowAndWait(answer) == E_SUCCESS;
}

void QMRSystemUtil::PopFormWithoutDrawShow(int keep) {
    if (keep != 0) return;
    Qel::App::Application* app = Qel::App::Application::GetInstance();
    Qel::App::AppFrame* appFrame = app ? app->GetAppFrame() : nullptr;
    Qel::Ui::Controls::Frame* frame = appFrame ? appFrame->GetFrame() : nullptr;
    if (!frame || frame->GetControlCount() < 2) return;
    frame->RemoveControl(frame->GetControlCount() - 2);
}

void QMRSystemUtil::Delete(Qel::Graphics::EnrichedText*& text) {
    if (!text) return;
    text->RemoveAll(true);
    delete text;
    text = nullptr;
}

void QMRSystemUtil::Delete(Qel::Ui::Control*& control) {
    if (!control) return;
    if (auto* popup = dynamic_cast<Qel::Ui::Controls::Popup*>(control)) popup->RemoveAllControls();
    delete control;
    control = nullptr;
}

void QMRSystemUtil::Delete(Qel::Ui::Controls::Popup*& popup) {
    if (!popup) return;
    popup->RemoveAllControls();
    delete popup;
    popup = nullptr;
}

void QMRSystemUtil::Delete(Qel::Graphics::Bitmap*& bitmap) {
    delete bitmap;
    bitmap = nullptr;
}

void QMRSystemUtil::RemoveAll(LinkedList& list) { list.RemoveAll(true); }

namespace {
// Empties the lists and maps nested in a collection's elements. A text
// (it holds nothing) and a plain map, the usual elements, are told by
// their exact type, without a cast's search.
void EmptyNested(ICollection& items) {
    std::unique_ptr<IEnumerator> walk(items.GetEnumeratorN());
    while (walk && walk->MoveNext() == E_SUCCESS) {
        Qel::Base::Object* element = walk->GetCurrent();
        if (element == nullptr || typeid(*element) == typeid(Qel::Base::String)) continue;
        if (typeid(*element) == typeid(HashMap)) {
            QMRSystemUtil::RemoveAll(static_cast<HashMap*>(element));
            continue;
        }
        if (auto* list = dynamic_cast<IList*>(element)) QMRSystemUtil::RemoveAll(list);
        if (auto* map = dynamic_cast<IMap*>(element)) QMRSystemUtil::RemoveAll(map);
    }
}
}  // namespace

void QMRSystemUtil::RemoveAll(IList* list) {
    if (!list || list->GetCount() == 0) return;
    EmptyNested(*list);
    list->RemoveAll(true);
}

void QMRSystemUtil::RemoveAll(IMap* map) {
    if (!map || map->GetCount() == 0) return;
    if (typeid(*map) == typeid(HashMap)) {
        EmptyNested(*map);   // a plain map's enumerator walks its values
    } else {
        std::unique_ptr<IList> values(map->GetValuesN());
        if (values) EmptyNested(*values);
    }
    map->RemoveAll(true);
}

void QMRSystemUtil::MakeDirectory(const String& path) {
    Qel::Io::Directory folder;
    if (folder.Construct(path) == E_FILE_NOT_FOUND) Qel::Io::Directory::Create(path, true);
}

bool QMRSystemUtil::WriteFileWhole(const String& path, const Qel::Base::ByteBuffer& bytes) {
    String part = path + String(".part");
    {
        Qel::Io::File file;
        if (file.Construct(part, String("w+")) != E_SUCCESS) return false;
        Qel::Base::ByteBuffer copy;
        if (copy.Construct(bytes) != E_SUCCESS || copy.SetPosition(0) != E_SUCCESS || file.Write(copy) != E_SUCCESS ||
            file.Flush() != E_SUCCESS) {
            Qel::Io::File::Remove(part);
            return false;
        }
    }
    // Over an older file of the name in one step (a buddy's new picture).
    if (Qel::Io::File::Replace(part, path) != E_SUCCESS) {
        Qel::Io::File::Remove(part);
        return false;
    }
    return true;
}

result QMRSystemUtil::RemoveChatNoDirectory(int chatNo, bool recursive) {
    String path;
    path.Format(150, u"/Home/Share/Media/%d/", chatNo);
    return Qel::Io::Directory::Remove(path, recursive);
}

long long QMRSystemUtil::GetSizeFile(const String& path) {
    Qel::Io::FileAttributes attributes;
    if (Qel::Io::File::GetAttributes(path, attributes) != E_SUCCESS) return 0;
    return attributes.GetFileSize();
}
