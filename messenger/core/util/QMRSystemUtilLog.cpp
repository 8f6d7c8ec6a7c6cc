// Debug log, UI texts and the registries of live requesters and beans.
#include <sys/stat.h>

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <vector>

#include "QMRSystemUtil.h"
#include "Qel/App/AppResource.h"
#include "Qel/Base/Format.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/Form.h"
#include "ResultBean.h"
#include "StringTable.h"

using Qel::Base::String;

bool QMRSystemUtil::__bWriteLog = false;
String QMRSystemUtil::__LogFile;

namespace {

// Lines of concurrent callers, and the choice of the run's file by the
// first of them, never interleave.
std::mutex& LogLock() {
    static std::mutex lock;
    return lock;
}

// Both registries change under this lock; the cleaning flag is read under it.
std::recursive_mutex& RegistryLock() {
    static std::recursive_mutex lock;
    return lock;
}
std::vector<Qel::Base::Object*> __CallBackList;
std::vector<ResultBean*> __BeanList;
bool __bIsCleaningState = false;

// Removes the first entry of object. While the registry is being emptied
// the entry is only cleared, so the walk keeps its shape and never reaches
// an object that a destructor run by the walk has already deleted.
template <typename T>
void Forget(std::vector<T*>& list, T* object) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it != object) continue;
        if (__bIsCleaningState) *it = nullptr;
        else list.erase(it);
        return;
    }
}

String TimeText(const mchar* format, const Qel::Base::DateTime& t) {
    String text;
    text.Format(40, format, t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
    return text;
}

// Log files hold what the messenger traces: readable by the owner only.
void MakeOwnerOnly(const String& path) {
    std::string host;
    if (Qel::Host::MapPath(path, host) == E_SUCCESS) chmod(host.c_str(), S_IRUSR | S_IWUSR);
}

}  // namespace

bool QMRSystemUtil::CheckDebugFile() {
    Qel::Io::File marker;
    __bWriteLog = marker.Construct(String("/home/Parlo.debug"), String("r")) == E_SUCCESS;
    return __bWriteLog;
}

bool QMRSystemUtil::WriteLog(const char* format, ...) {
    if (!__bWriteLog) return true;
    std::vector<char> message(LOG_BUFFER_SIZE);
    va_list args;
    va_start(args, format);
    Qel::Base::FormatV(message.data(), LOG_BUFFER_SIZE, format, args);
    va_end(args);

    std::lock_guard<std::mutex> guard(LogLock());
    Qel::Base::DateTime now = GetCurrentTime();
    Qel::Io::File file;
    if (__LogFile.IsEmpty()) {
        __LogFile = TimeText(u"/home/%d%02d%02d_%02d%02d%02d.txt", now);
        if (file.Construct(__LogFile, String("w")) != E_SUCCESS) return false;
        MakeOwnerOnly(__LogFile);
    } else {
        if (file.Construct(__LogFile, String("a")) != E_SUCCESS) return false;
        if (file.Seek(Qel::Io::FILESEEKPOSITION_END, 0) != E_SUCCESS) return false;
    }
    if (file.Write(TimeText(u"[%d-%02d-%02d %02d:%02d:%02d] ", now)) != E_SUCCESS) return false;
    if (file.Write(message.data(), static_cast<int>(std::strlen(message.data()))) != E_SUCCESS) return false;
    return file.Write(String("\r\n")) == E_SUCCESS;
}

String QMRSystemUtil::GetStringTableStr(String id) {
    return StringTable::ms_this.GetString(id);
}

String QMRSystemUtil::GetFormattedStr(const char* id, int limit, ...) {
    String format = GetStringTableStr(String(id));
    va_list args;
    va_start(args, limit);
    String out;
    out.FormatV(limit, format.GetPointer(), args);
    va_end(args);
    return out;
}

String QMRSystemUtil::GetResourceStr(const String& id) {
    String text;
    if (Qel::App::AppResource* resource = Qel::App::AppResource::GetInstance()) resource->GetString(id, text);
    return text;
}

void QMRSystemUtil::SetNewHttpCallback(Qel::Base::Object* object) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (!__bIsCleaningState) __CallBackList.push_back(object);
}

void QMRSystemUtil::ResetNewHttpCallback(Qel::Base::Object* object) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    Forget(__CallBackList, object);
}

void QMRSystemUtil::RemoveAllHttpCallback() {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    __bIsCleaningState = true;
    for (size_t i = 0; i < __CallBackList.size(); ++i) {
        Qel::Base::Object* object = __CallBackList[i];
        // Forms belong to the frame, which destroys them itself.
        if (object && !dynamic_cast<Qel::Ui::Controls::Form*>(object)) delete object;
    }
    __CallBackList.clear();
    __bIsCleaningState = false;
}

void QMRSystemUtil::SetNewBean(ResultBean* bean) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    if (!__bIsCleaningState) __BeanList.push_back(bean);
}

void QMRSystemUtil::ResetNewBean(ResultBean* bean) {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    Forget(__BeanList, bean);
}

void QMRSystemUtil::RemoveAllBean() {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    __bIsCleaningState = true;
    for (size_t i = 0; i < __BeanList.size(); ++i) delete __BeanList[i];
    __BeanList.clear();
    __bIsCleaningState = false;
}

void QMRSystemUtil::RemoveAllLeftAtEnd() {
    RemoveAllBean();
    RemoveAllHttpCallback();
}

int QMRSystemUtil::GetHttpCallbackCount() {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    return static_cast<int>(__CallBackList.size());
}

int QMRSystemUtil::GetBeanCount() {
    std::lock_guard<std::recursive_mutex> guard(RegistryLock());
    return static_cast<int>(__BeanList.size());
}
