/*
 * Runs sqlite3 and python3 through the shell for the tests and turns record callbacks into lines
 * of text. Sql and Python build one command string, quote paths and arguments with ShellQuote and
 * hand it to RunCommand. Neither passes on the exit status, so a failing tool shows only in the
 * returned text, into which its error output is merged.
 */
#include "PimTestSupport.h"

#include <array>
#include <fstream>
#include <sys/wait.h>

namespace pimtest {

std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') {
            // A single-quoted shell word cannot contain a single quote, so the word is closed, an
            // escaped quote added and the word reopened: a'b becomes 'a'\''b'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

std::string RunCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    // Leaves *status untouched, so a caller that must notice this presets it.
    if (pipe == nullptr) return output;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    int rc = ::pclose(pipe);
    if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::string PimTest::Sql(const std::string& query) const {
    return RunCommand("sqlite3 " + ShellQuote(StorePath()) + " " + ShellQuote(query) + " 2>&1");
}

std::string PimTest::Python(const std::string& program, const std::vector<std::string>& args) const {
    std::string script = Root() + "/oracle.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before python3 reads it.
    std::ofstream(script) << program;
    std::string command = "/usr/bin/python3 " + ShellQuote(script);
    for (const std::string& arg : args) command += " " + ShellQuote(arg);
    return RunCommand(command + " 2>&1");
}

void RecordingListener::OnRecordChangedN(Qel::Social::RecordEventType eventType, Qel::Social::RecordType recordType,
                                         Qel::Social::Record& record, Qel::Base::Collection::IList* pList1,
                                         Qel::Base::Collection::IList* pList2) {
    static const char* const kEvents[] = {"added", "updated", "removed"};
    static const char* const kTypes[] = {"unknown", "contact", "category", "event"};
    events.push_back(std::string(kEvents[eventType]) + " " + kTypes[recordType] + " " +
                     std::to_string(record.GetRecordId()));
    pList1->RemoveAll(true);
    delete pList1;
    pList2->RemoveAll(true);
    delete pList2;
}

}  // namespace pimtest
