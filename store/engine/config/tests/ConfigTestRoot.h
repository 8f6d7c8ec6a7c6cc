#pragma once
// A fresh host root with the shipped default settings file in "/Res", and
// helpers to read and write the settings files and the platform log.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "qeltest/QelTest.h"

#include "Qel/Base/Log.h"
#include "Qel/Host/DeviceProfile.h"

class ConfigTestRoot : public qeltest::HostRootTest {
protected:
    void SetUp() override
    {
        qeltest::HostRootTest::SetUp();
        WriteFile("Res/MirelConfig.ini", Fixture("MirelConfig.ini"));
    }

    static std::string Fixture(const std::string& name)
    {
        std::ifstream in(std::string(MIREL_CONFIG_FIXTURES) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_FALSE(text.str().empty()) << name;
        return text.str();
    }

    // The default file with some keys changed ("MirelC10" -> value) or
    // removed (value "<none>").
    static std::string DefaultWith(const std::map<std::string, std::string>& changes)
    {
        std::istringstream in(Fixture("MirelConfig.ini"));
        std::string line, out;
        while (std::getline(in, line)) {
            std::string key = line.substr(0, line.find('='));
            auto it = changes.find(key);
            if (it == changes.end())
                out += line + "\n";
            else if (it->second != "<none>")
                out += key + "=" + it->second + "\n";
        }
        return out;
    }

    // Key -> value of one INI file below the root (values as written).
    std::map<std::string, std::string> ReadIni(const std::string& relative) const
    {
        std::istringstream in(ReadFile(relative));
        std::map<std::string, std::string> values;
        std::string line;
        while (std::getline(in, line)) {
            std::size_t eq = line.find('=');
            if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
        }
        return values;
    }

    bool Exists(const std::string& relative) const
    {
        std::ifstream in(HostPath(relative));
        return in.good();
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
