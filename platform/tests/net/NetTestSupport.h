#pragma once
// Shared helpers of the network tests: a bound event loop per test, a
// per-run test CA in a temporary folder, and small buffer helpers.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include <unistd.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/EventLoop.h"
#include "Qel/Net/NetConnectionHost.h"
#include "QelPeer/HttpPeer.h"

namespace NetTest {

// A folder for the run's CA files, removed at exit (after the CAs, which
// are made later and so destroyed first).
inline std::string TempFolder() {
    struct Folder {
        std::string path;
        Folder() {
            char pattern[] = "/tmp/qel-net-XXXXXX";
            const char* made = mkdtemp(pattern);
            path = made ? made : "/tmp";
        }
        ~Folder() { rmdir(path.c_str()); }
    };
    static const Folder folder;
    return folder.path;
}

inline QelPeer::TestCa& Ca() {
    static QelPeer::TestCa ca(TempFolder(), "trusted-ca");
    return ca;
}

inline QelPeer::TestCa& OtherCa() {
    static QelPeer::TestCa ca(TempFolder(), "untrusted-ca");
    return ca;
}

inline std::unique_ptr<Qel::Base::ByteBuffer> Buffer(const std::string& bytes) {
    auto buffer = std::make_unique<Qel::Base::ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

inline std::string Text(const Qel::Base::ByteBuffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()) + buffer.GetPosition(),
                       static_cast<std::size_t>(buffer.GetRemaining()));
}

// A latch a server thread waits on until the test thread opens it.
class Gate {
public:
    void Open() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

// Each test runs on its own loop with the network stand-ins reset.
class LoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Qel::Net::NetConnectionHost::Reset();
        Qel::Net::NetConnectionHost::SetCaFile(Ca().CaFile());
        loop_.BindToCurrentThread();
    }
    void TearDown() override {
        loop_.RunPending();
        Qel::Net::NetConnectionHost::Reset();
    }
    bool RunUntil(const std::function<bool()>& done) { return loop_.RunUntil(done, std::chrono::seconds(20)); }

    Qel::Host::EventLoop loop_;
};

}  // namespace NetTest
