#pragma once
// A fresh host root with the shipped default settings file in "/Res" and
// helpers for the platform log; removes the utility singleton afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "qeltest/QelTest.h"
#include "util/CMirelUtil.h"

#include "Qel/Base/Log.h"

class UtilTestRoot : public qeltest::HostRootTest {
protected:
    void SetUp() override
    {
        qeltest::HostRootTest::SetUp();
        WriteFile("Res/MirelConfig.ini", Fixture("MirelConfig.ini"));
    }
    void TearDown() override
    {
        CMirelUtil::RemoveInstance();
        qeltest::HostRootTest::TearDown();
    }

    static std::string Fixture(const std::string& name)
    {
        std::ifstream in(std::string(MIREL_CONFIG_FIXTURES) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The default settings file with debug level n as the working file.
    void WriteSettingsWithDebugLevel(int level)
    {
        std::string text = Fixture("MirelConfig.ini");
        std::size_t at = text.find("MirelC32=0");
        text.replace(at, 10, "MirelC32=" + std::to_string(level));
        WriteFile("Home/MirelConfig.ini", text);
    }

    static std::string PlatformLog()
    {
        std::ifstream in(Qel::Base::GetLogFilePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static int CountInLog(const std::string& needle)
    {
        std::string log = PlatformLog();
        int count = 0;
        for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++count;
        return count;
    }
};

inline std::string Narrow(const MIString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) out += static_cast<char>(text[i]);
    return out;
}
