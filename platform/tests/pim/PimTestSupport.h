#pragma once
// Shared by the address book and calendar tests: a host root with the
// store closed after each test, outside tools (sqlite3, python3) run on
// files of the root, and a listener that records what it hears.

#include <cstdio>
#include <string>
#include <vector>

#include "Qel/Base/Collection/IList.h"
#include "Qel/Social/IRecordEventListener.h"
#include "Qel/Social/PimHost.h"
#include "qeltest/QelTest.h"

namespace pimtest {

class PimTest : public qeltest::HostRootTest {
protected:
    void TearDown() override {
        Qel::Social::PimHost::CloseStore();
        qeltest::HostRootTest::TearDown();
    }
    std::string StorePath() const { return Root() + "/pim.db"; }
    // One query through the sqlite3 tool: rows joined by newlines, columns by '|'.
    std::string Sql(const std::string& query) const;
    // Runs a python3 program with the arguments; its standard output.
    std::string Python(const std::string& program, const std::vector<std::string>& args = {}) const;
};

// The standard output of a shell command, and its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);
std::string ShellQuote(const std::string& text);

// Records each event as "added|updated|removed <type> <id>" or "volume".
class RecordingListener : public Qel::Social::IRecordEventListener {
public:
    void OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                          Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                          Qel::Base::Collection::IList* pList2) override;
    void OnVolumeChanged() const override { const_cast<RecordingListener*>(this)->events.push_back("volume"); }
    std::vector<std::string> events;
};

}  // namespace pimtest
