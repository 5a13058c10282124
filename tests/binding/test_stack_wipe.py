"""Nothing an operation on secrets writes on the stack, nor a signal taken while
it runs, lies below the region the operation zeroes when it ends. Each
operation's first call in a fresh interpreter (imports still bound lazily,
tables not yet built), and a convert's second, third and aborted one, runs on a
stack of its own, filled with a pattern, under a timer signal every 10-20
microseconds (_stack_probe)."""
import importlib.machinery
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import pytest
import tolvern as t
from conftest import child_env

PROBE_DIR = os.environ.get("TOLVERN_STACK_PROBE_DIR")
if not PROBE_DIR:
    pytest.skip("the stack probe is not built (sanitizer builds go without it)", allow_module_level=True)
PROBE_BUILT = importlib.machinery.PathFinder.find_spec("_stack_probe", [PROBE_DIR]) is not None

# Fresh children per operation, so that signals land at many depths of the
# first call; a few at a time.
ROUNDS = 16
WORKERS = 4

CONVERT = "AAAA" * 30

CHILD = r"""
import json, random, sys
import _stack_probe
import tolvern as t

operation, args = sys.argv[1], json.loads(sys.argv[2])


def aborted():
    try:
        t.extract_digital_convert("not base64url!", "", args[0])
    except BaseException as error:
        return type(error).__name__
    return "no abort"


if operation == "extract_digital_convert":
    opened = lambda: t.extract_digital_convert(args[1], "", args[0])
    calls = [("first", opened), ("second", opened), ("third", opened), ("aborted", aborted)]
else:
    calls = [("first", lambda: getattr(t, operation)(*args))]
watched = []
for name, call in calls:
    found = _stack_probe.run(call, random.randint(10, 20))
    found["call"] = name
    if name == "aborted":
        assert found.pop("result") == "PanicException"
    watched.append({key: value for key, value in found.items() if key != "result"})
# Once more with no signal due, so that nothing but the call itself overwrites
# the top of the region it zeroes.
quiet = _stack_probe.run(calls[0][1], 999999)
del quiet["result"]
print(json.dumps({"watched": watched, "quiet": quiet}))
"""


def arguments(operation):
    key, hash_ = list(os.urandom(64)), list(os.urandom(64))
    return {
        "make_signing_key": [],
        "make_verifying_key": [key],
        "make_keypair": [],
        "sign": [hash_, key],
        "agg_sign": [hash_, key, list(os.urandom(64)), list(os.urandom(64))],
        "make_talon": [],
        "extract_digital_convert": [t.make_talon().split("\n")[0], CONVERT],
    }[operation]


def probe_child(operation):
    env = child_env()
    # Bound lazily, as programs are by default: a first call may run the
    # dynamic linker's resolver, which saves every vector register, deep down.
    env.pop("LD_BIND_NOW", None)
    env["PYTHONPATH"] = os.pathsep.join([PROBE_DIR, env["PYTHONPATH"]])
    result = subprocess.run([sys.executable, "-c", CHILD, operation, json.dumps(arguments(operation))],
                            env=env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def summary(operation, call, runs, top):
    """The figures of one call over all rounds, as depths in bytes down the probe's stack; `top` is the
    shallowest top of the zeroed region that the calls without signals left."""
    line = (f"{operation} ({call}): {len(runs)} rounds, {sum(run['signals'] for run in runs)} signals "
            f"(frame {max(run['signal_frame'] for run in runs)})")
    unwiped = [run for run in runs if not run["wiped_bottom"]]
    if unwiped:
        line += (f"; {len(unwiped)} rounds left no zeroed run of 1 KiB, writing down to "
                 f"{max(run['deepest_write'] for run in unwiped)}")
    wiped = [run for run in runs if run["wiped_bottom"]]
    if not wiped:
        return line
    bottom = max(run["wiped_bottom"] for run in wiped)
    deepest = max(run["deepest_interrupted_in_call"] or 0 for run in wiped)
    in_wipe = sum(run["deepest_interrupted"] != run["deepest_interrupted_in_call"] for run in wiped)
    line += (f"; zeroed {top}..{bottom} ({bottom - top} bytes); deepest stack pointer interrupted above the "
             f"wipe's last frames {deepest - top} below the zeroed top, {bottom - deepest} above its bottom; "
             f"{in_wipe} rounds took a signal deeper (in the wipe's last frames or below them)")
    faulty = [run for run in wiped if run["below"]]
    if faulty:
        line += (f"; {len(faulty)} rounds wrote below the zeroed bottom, up to "
                 f"{max(run['below'] for run in faulty)} bytes, down to "
                 f"{max(run['deepest_write'] - run['wiped_bottom'] for run in faulty)} below it")
    return line


@pytest.mark.parametrize("operation", ["make_signing_key", "make_verifying_key", "make_keypair", "sign",
                                       "agg_sign", "make_talon", "extract_digital_convert"])
def test_nothing_lies_below_the_wipe(operation):
    assert PROBE_BUILT, f"_stack_probe is not built in {PROBE_DIR}: build the target stack_probe"
    with ThreadPoolExecutor(WORKERS) as pool:
        children = list(pool.map(probe_child, [operation] * ROUNDS))
    quiet = [child["quiet"] for child in children]
    top = min((run["wiped_top"] for run in quiet if run["wiped_bottom"]), default=0)
    calls = [[child["watched"][index] for child in children] for index in range(len(children[0]["watched"]))]
    lines = "\n".join(summary(operation, runs[0]["call"], runs, top) for runs in calls)
    print(lines)
    assert all(sum(run["signals"] for run in runs) for runs in calls), "a call took no signal on its stack:\n" + lines
    assert all(run["wiped_bottom"] and not run["below"] for runs in calls + [quiet] for run in runs), lines
