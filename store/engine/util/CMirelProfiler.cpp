#include "util/CMirelProfiler.h"

#include <memory>

#include "MirelTypes.h"

#include "Qel/Base/Collection/Queue.h"
#include "Qel/Base/Log.h"
#include "Qel/Io/File.h"
#include "Qel/System/SystemTime.h"

namespace {

Qel::Base::Collection::Queue* g_queue = nullptr;

void Enqueue(const MIString& entry)
{
    if (!g_queue) return;
    std::unique_ptr<MIString> copy(new MIString(entry));
    if (g_queue->Enqueue(copy.get()) == E_SUCCESS) copy.release();
}

MIString Stamped(const char* head, const char* text)
{
    long long ticks = 0;
    Qel::System::SystemTime::GetTicks(ticks);
    MIString entry;
    entry.Append(ticks);
    entry.Append(">>");
    entry.Append(head);
    entry.Append(text ? text : "");
    return entry;
}

}  // namespace

void CMirelProfiler::StartProfiling()
{
    if (!g_queue) {
        g_queue = new Qel::Base::Collection::Queue();
        g_queue->Construct(16384);
    }
    AppLog("[Profile start]");
    Enqueue(MIString("======== Start profiling ========"));
}

void CMirelProfiler::EnterFunction(const char* name)
{
    Enqueue(Stamped("[ENT_FUNC]", name));
}

void CMirelProfiler::EndFunction(const char* name)
{
    Enqueue(Stamped("[END_FUNC]", name));
}

void CMirelProfiler::TimeStamp(const char* tag, const char* text)
{
    std::string head = std::string("[") + (tag ? tag : "") + "]";
    Enqueue(Stamped(head.c_str(), text));
}

void CMirelProfiler::TerminateProfiling()
{
    if (!g_queue) return;
    Enqueue(MIString("======== Terminate profiling ========"));
    Qel::Io::File file;
    MIString path("/Home/ProfileLog");
    path.Append(0);
    path.Append(".txt");
    bool open = file.Construct(path, MIString("w+")) == E_SUCCESS;
    while (g_queue->GetCount() > 0) {
        std::unique_ptr<Qel::Base::Object> entry(g_queue->Dequeue());
        auto* text = dynamic_cast<MIString*>(entry.get());
        if (open && text) {
            MIString line(*text);
            line.Append("\n");
            file.Write(line);
            file.Flush();
        }
    }
    delete g_queue;
    g_queue = nullptr;
}
