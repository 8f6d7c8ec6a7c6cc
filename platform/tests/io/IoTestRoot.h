#pragma once
// A fresh host root in a temporary folder for each test, removed afterwards.
// Helpers read and write host files directly, so tests can check what the
// platform classes left on disk without going through them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/HostEnvironment.h"

class IoTestRoot : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qel-io-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        Qel::Host::SetResourceRoot("");
        Qel::Host::SetAppId("ioTestApp1");
        ASSERT_EQ(Qel::Host::SetHostRoot(root_), E_SUCCESS);
        root_ = Qel::Host::GetHostRoot();
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root_, ignored);
    }

    std::string Host(const std::string& relative) const { return root_ + "/" + relative; }

    void WriteHostFile(const std::string& relative, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
        std::ofstream out(Host(relative), std::ios::binary);
        out << content;
    }
    std::string ReadHostFile(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool HostExists(const std::string& relative) const { return std::filesystem::exists(Host(relative)); }

    // A 16-byte secret key, different for each seed, ready to read (flipped).
    static std::unique_ptr<Qel::Base::ByteBuffer> MakeKey(unsigned char seed) {
        auto key = std::make_unique<Qel::Base::ByteBuffer>();
        key->Construct(16);
        for (int i = 0; i < 16; ++i) key->SetByte(static_cast<byte>(seed * 16 + i));
        key->Flip();
        return key;
    }

    std::string root_;
};
