"""Every function, with good and bad arguments, releases all it takes."""
import ctypes.util
import gc
import os
import re
import sys

import pytest
import tolvern as t


class Item:
    def __index__(self):
        return 3


class Failing:
    def __len__(self):
        raise ValueError("length")

    def __getitem__(self, index):
        raise IndexError

    def __iter__(self):
        yield 1
        raise TypeError("item")


def exercise(keypair, talon):
    signing_key, verifying_key = keypair[:64], keypair[64:]
    secret, public = talon.split("\n")
    hash_ = t.digest(b"leak")
    signature = t.sign(hash_, signing_key)
    good = [
        lambda: t.digest([Item(), 1, 2]),
        lambda: t.digest_init(),
        lambda: t.digest_update(bytearray(b"ab")),
        lambda: t.digest_finalize(),
        lambda: t.make_signing_key(),
        lambda: t.make_verifying_key(signing_key=signing_key),
        lambda: t.make_verifying_key([]),
        lambda: t.make_keypair(),
        lambda: t.sign(hash=hash_, signing_key=signing_key),
        lambda: t.agg_sign(hash_, signing_key, signature[:64], signing_key),
        lambda: t.agg_public_keys(verifying_key + verifying_key),
        lambda: t.agg_signatures(signature),
        lambda: t.verify(hash_, signature, verifying_key),
        lambda: t.make_talon(),
        lambda: t.extract_digital_convert("AAAA", public, secret),
        lambda: t.verify_digital_convert(hash_, signature),
        lambda: t.vec2hex(range(20)),
        lambda: t.hex2vec("0a0b0c"),
    ]
    bad = [
        lambda: t.digest("x"),
        lambda: t.digest(Failing()),
        lambda: t.digest([1, 2, 300]),
        lambda: t.digest([1, 2.5]),
        lambda: t.digest_update(5),
        lambda: t.make_verifying_key(),
        lambda: t.sign([1], "x"),
        lambda: t.sign([], [], [], key=[]),
        lambda: t.sign([], hash=[]),
        lambda: t.agg_sign(hash_, x=1),
        lambda: t.agg_public_keys(None),
        lambda: t.agg_signatures({}),
        lambda: t.verify(hash_, [1, 2, 3], verifying_key),
        lambda: t.extract_digital_convert("!!", "", ""),
        lambda: t.extract_digital_convert("", "", "\ud800"),
        lambda: t.verify_digital_convert(hash_, []),
        lambda: t.vec2hex(**{"\ud800": 1}),
        lambda: t.hex2vec("zz"),
        lambda: t.hex2vec("a\u00e9"),
        lambda: t.digest_init(1),
    ]
    for call in good:
        call()
    for call in bad:
        try:
            call()
        except BaseException:
            pass


def test_no_reference_leaks(capfd):
    keypair, talon = t.make_keypair(), t.make_talon()
    for _ in range(20):
        exercise(keypair, talon)
    gc.collect()
    before = sys.getallocatedblocks()
    rounds = 100
    for _ in range(rounds):
        exercise(keypair, talon)
    gc.collect()
    grown = sys.getallocatedblocks() - before
    capfd.readouterr()  # the reports of the aborted calls
    # One object kept per round by any call would show as at least `rounds` blocks.
    assert grown < rounds // 4, f"{grown} blocks more after {rounds} rounds"


# In a child, so that the leak checker sees one import and one round of calls
# and nothing else of the test run. All of the interpreter's objects go through
# malloc: LeakSanitizer neither tracks nor scans pymalloc's arenas, so blocks
# held only from objects there would look lost.
LEAK_CHILD = f"""
import sys
sys.path.insert(0, {os.path.dirname(os.path.abspath(__file__))!r})
import tolvern as t
from test_leaks import exercise
exercise(t.make_keypair(), t.make_talon())
maps = open("/proc/self/maps").read()
print("checked" if "liblsan" in maps or "libasan" in maps else "unchecked")
"""

# The allocator and the C and C++ runtimes, between an allocation and whoever asked for it.
RUNTIMES = ("liblsan", "libasan", "libubsan", "libstdc++", "libc.so", "libgcc_s")
FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ +\((.+)\+0x[0-9a-f]+\)$")


def leak_checker_env():
    """A leak checker for the child: LeakSanitizer preloaded or, in the sanitizer
    run, which preloads AddressSanitizer with leak checking off, AddressSanitizer's own."""
    options = "symbolize=0:fast_unwind_on_malloc=0"
    if "libasan" in os.environ.get("LD_PRELOAD", ""):
        return {"ASAN_OPTIONS": "detect_leaks=1:" + options}
    runtime = ctypes.util.find_library("lsan")
    if runtime is None:
        pytest.skip("no LeakSanitizer runtime (liblsan) to preload")
    return {"LD_PRELOAD": runtime, "LSAN_OPTIONS": options}


def leaks_of(module_file, report):
    """The leak reports of blocks the module itself asked for: the first frame
    past the allocator and the runtimes lies in the module. The interpreter's
    own leftovers at exit (3.13 keeps its interned strings) are not the module's."""
    ours = []
    for block in re.split(r"\n(?=(?:Direct|Indirect) leak of )", report)[1:]:
        for line in block.splitlines()[1:]:
            frame = FRAME.match(line)
            if frame and not os.path.basename(frame.group(1)).startswith(RUNTIMES):
                if os.path.realpath(frame.group(1)) == os.path.realpath(module_file):
                    ours.append(block)
                break
    return ours


def test_nothing_is_left_unreleased_at_exit(run_python):
    result = run_python(LEAK_CHILD, PYTHONMALLOC="malloc", **leak_checker_env())
    assert result.stdout.strip() == "checked", result.stdout + result.stderr
    ours = leaks_of(t.__file__, result.stderr)
    assert not ours, "\n".join(ours)
