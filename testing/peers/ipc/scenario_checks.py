"""What the engine's scenario scripts share: collected failures, the answer
of a response as "ok" or (code, result, description), the dispatcher's
refusals of arguments, and the main that runs a scenario by name."""

import os
import sys

from ipc_client import KEY_RESULT, Error

INVALID, UNSUPPORTED, NOT_FOUND, OUT_OF_MEMORY = 0xC0010002, 0xC0010003, 0xC0010005, 0xC0010001
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def answer(response):
    e = response.get(KEY_RESULT)
    if isinstance(e, Error) and e.code == 0 and e.result == 0:
        return "ok"
    return (e.code, e.result & 0xFFFFFFFF, e.desc) if isinstance(e, Error) else e


def null(n):
    return (101, INVALID, "argument %d cannot be null" % n)


def wrong(n):
    return (101, INVALID, "argument %d is the wrong type" % n)


def without_result_text(got, expected):
    """An attempted operation's description carries its result's text; the
    answer with the expected description when only that differs."""
    if isinstance(got, tuple) and len(got) == 3 and isinstance(expected, tuple) and len(expected) == 3 \
            and isinstance(got[2], str) and got[2].startswith(str(expected[2]) + " [Err = "):
        return got[:2] + (expected[2],)
    return got


def run(scenarios, argv):
    """argv: NAME[:ARG] BINARY_PORT XML_PORT OBSERVER_PORT [UID]; the exit
    status. With a uid the scenario runs as that user."""
    name, _, extra = argv[1].partition(":")
    ports = [int(p) for p in argv[2:5]]
    if len(argv) > 5:
        os.setuid(int(argv[5]))
    scenario = scenarios[name]
    scenario(ports, int(extra)) if extra else scenario(ports)
    for failure in failures:
        print("FAILED:", failure)
    return 1 if failures else 0
