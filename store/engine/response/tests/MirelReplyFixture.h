#pragma once
// Test support for the response tests: decodes a reply fixture through the
// real reader (the file is copied into the test's host root first) and
// reaches into list responses.

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "protocol/CMirelXmlParser.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"

#include "Qel/Base/Collection/ArrayList.h"
#include "qeltest/QelTest.h"
#include "qeltest/SourceRoot.h"

namespace mireltest {

inline std::string ReplyFixturePath(const std::string& name) {
    return std::string(QEL_SOURCE_ROOT) + "/testing/fixtures/store/replies/" + name;
}

inline std::string ReadFixtureFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string ReadReplyFixture(const std::string& name) { return ReadFixtureFile(ReplyFixturePath(name)); }

// A host root with the shipped settings file, and the utility singleton
// (with its settings) alive for the test, as in a running store client.
class ReplyTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        WriteFile("Res/MirelConfig.ini",
                  ReadFixtureFile(std::string(QEL_SOURCE_ROOT) + "/testing/fixtures/store/config/MirelConfig.ini"));
        ASSERT_NE(CMirelUtil::GetInstance(), nullptr);
    }

    void TearDown() override {
        CMirelUtil::RemoveInstance();
        qeltest::HostRootTest::TearDown();
    }

    // The response the reader makes of the fixture, or null.
    std::unique_ptr<CMirelRespXmlBase> Decode(const std::string& fixture) {
        std::string content = ReadReplyFixture(fixture);
        WriteFile("Home/reply.xml", content);
        return DecodeFile(Qel::Base::String("/Home/reply.xml"));
    }

    static std::unique_ptr<CMirelRespXmlBase> DecodeFile(const Qel::Base::String& path) {
        CMirelXmlParser parser;
        if (parser.Construct() != E_SUCCESS) {
            return nullptr;
        }
        return std::unique_ptr<CMirelRespXmlBase>(parser.StartParseN(path));
    }
};

// Element i of a list response, as E (null when missing or of another class).
template <typename E, typename L>
E* ElementAt(L& list, int i) {
    return dynamic_cast<E*>(list.GetList()->GetAt(i));
}

inline std::string Utf8(const Qel::Base::String& s) { return s.ToUtf8(); }

}  // namespace mireltest
