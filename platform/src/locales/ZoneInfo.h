#pragma once
// Internal: the host's zoneinfo. A zone's current rule is the POSIX TZ text
// at the end of its TZif file ("CET-1CEST,M3.5.0,M10.5.0/3").

#include <string>
#include <utility>
#include <vector>

namespace Qel { namespace Locales {

class TimeZone;

// Reads the rule of a zone id; false when the id is not a safe relative
// name or the host has no such zone.
bool ReadZoneRule(const std::string& id, std::string& posixRule);
// Fills raw offset, saving and rules of zone from a POSIX TZ text.
bool ParsePosixRule(const std::string& posixRule, TimeZone& zone);
// Every zone id with its raw offset in minutes, sorted by id (built once).
const std::vector<std::pair<std::string, int>>& AllZones();
// The id of the host's own zone ("UTC" when it cannot be told).
std::string HostZoneId();

}}  // namespace Qel::Locales
