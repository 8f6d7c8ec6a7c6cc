#!/usr/bin/python3
"""Independent oracle for recurrence rules, on python3-dateutil's rrule.

Reads one rule a line (JSON): freq 0-3, interval, mask (bit 0 Sunday ...
bit 6 Saturday), monthday, month, instance, wkst (0 Sunday ... 6 Saturday),
count, until "YYYY-MM-DD", start "YYYY-MM-DDTHH:MM", tz (optional zone id),
limit. Prints the first occurrences of each rule as YYYYMMDDHHMM (wall time
in the rule's zone), space-separated, one line per rule.

Rule meaning: a month day picks that day, or the month's last day when the
month is shorter; a weekday set with an instance n >= 1 picks the n-th day of
the set in the month, with n <= 0 the last; yearly rules act in their month.
"""

import json
import sys
from datetime import datetime, timedelta
from dateutil import rrule, tz

FREQ = [rrule.DAILY, rrule.WEEKLY, rrule.MONTHLY, rrule.YEARLY]
DAYS = [rrule.SU, rrule.MO, rrule.TU, rrule.WE, rrule.TH, rrule.FR, rrule.SA]


def build(r):
    zone = tz.gettz(r["tz"]) if r.get("tz") else None
    start = datetime.strptime(r["start"], "%Y-%m-%dT%H:%M").replace(tzinfo=zone)
    kw = {"dtstart": start, "interval": max(r.get("interval", 1), 1), "wkst": DAYS[r.get("wkst", 0)]}
    freq = r["freq"]
    monthday = r.get("monthday")
    mask = 0x7F if monthday is not None else r.get("mask", 0)
    weekdays = [DAYS[i] for i in range(7) if mask & (1 << i)]
    instance = r.get("instance", 1)
    if freq == 3:
        kw["bymonth"] = r.get("month", start.month)
    if freq >= 2:
        if monthday is not None:
            if monthday >= 28:
                kw["bymonthday"] = list(range(28, min(monthday, 31) + 1))
                kw["bysetpos"] = -1
            else:
                kw["bymonthday"] = monthday
        else:
            kw["byweekday"] = weekdays
            kw["bysetpos"] = instance if instance >= 1 else -1
    elif freq == 1:
        kw["byweekday"] = weekdays
    if "count" in r:
        kw["count"] = r["count"]
    if "until" in r:
        kw["until"] = datetime.strptime(r["until"], "%Y-%m-%d").replace(tzinfo=zone) + timedelta(hours=23, minutes=59)
    return rrule.rrule(FREQ[freq], **kw)


for line in sys.stdin:
    r = json.loads(line)
    out = []
    for when in build(r):
        out.append(when.strftime("%Y%m%d%H%M"))
        if len(out) == r.get("limit", 100):
            break
    print(" ".join(out))
