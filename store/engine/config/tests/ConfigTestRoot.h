#pragma once
// The utility test root (a fresh host root with the shipped default
// settings file in "/Res") with helpers to write and read settings files.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "util/tests/UtilTestRoot.h"

#include "Qel/Host/DeviceProfile.h"

class ConfigTestRoot : public UtilTestRoot {
protected:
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
};
