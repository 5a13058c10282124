#!/usr/bin/python3
"""Shows that the constant-time check sees a leak in every path it covers.

Each plant is one line that branches on a secret, or reads memory at an
address that a secret chooses, put into one routine of a copy of the source
tree. The check, built from that copy and run under memcheck with the kernels
named, must fail for every plant, and its first report must point at the
planted line (file and line number); built from the untouched copy it must
pass with every set of kernels named.

    tests/scheme/constant_time_plants.py [--keep] [--only NAME] [--jobs N]

Run from anywhere; it copies the tree next to it into a temporary folder.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def branch(value):
    return "{ static volatile int planted; if ((%s) & 1) planted = 1; }" % value


def index(value):
    # The byte read is kept: valgrind drops a load whose value nobody uses.
    return ("{ static volatile unsigned char planted[256]; static volatile unsigned char kept;"
            " kept = planted[(%s) & 255]; }" % value)


# A jump on a limb of the product, for the assembly routines; the flags are
# free there, the next instruction sets them again.
def asm_branch(register):
    return "\ttest\t%s, %s; jz 1f; nop; 1:" % (register, register)


# The MULX/ADX product runs under valgrind only when forced (its CPUID hides ADX).
MULX = "force:bmi2_adx"

# For each TOLVERN_TEST_KERNELS, the kernels the check must then run (its
# arguments; it fails when others run).
EXPECTED = {
    "portable": ["--field", "portable", "--scan", "portable"],
    "avx2": ["--field", "portable", "--scan", "avx2"],
    MULX: ["--field", "mulx", "--scan", "portable"],
}

# (name, file, a regular expression for the line to plant after, the plant,
# TOLVERN_TEST_KERNELS for the run)
PLANTS = [
    ("kernel bytes to a signing key", "src/scheme/random.cpp",
     r"key\[i\] = static_cast<std::uint8_t>\(u \* 255\.0\);", index("key[i]"), "portable"),
    ("nonce draw", "src/scheme/signature.cpp",
     r"scalar::from_be_bytes\(std::span<const std::uint8_t, kHalf>", branch("k.bytes[3]"), "portable"),
    ("nonce point's y", "src/scheme/signature.cpp",
     r"declassify\(c->data\(\), ", branch("(*c)[2 * kHalf - 1]"), "portable"),
    ("key read into a scalar", "src/curve/scalar_bytes.cpp",
     r"limbs::from_be_bytes\(bytes\.data\(\), head, r\.v, 9\);", branch("r.v[0]"), "portable"),
    ("long key folded bit by bit", "src/curve/scalar_bytes.cpp",
     r"double_and_add_bit\(r, bit\);", branch("r.v[1]"), "portable"),
    ("signing equation", "src/scheme/signing_equation.cpp",
     r"scalar::mul_mod_q\(r, d, rd\.value\);", branch("rd.value.v[0]"), "portable"),
    ("product mod q", "src/curve/scalar_mod_q.cpp",
     r"const u64 m = t\.v\[0\] \* montgomery::kMinusQInverse;", branch("m"), "portable"),
    ("recoding into digits", "src/curve/scalar.cpp",
     r"i \+ 1 < count \? static_cast<int>\(bits & window\) - half : static_cast<int>\(bits\);",
     index("digits[static_cast<std::size_t>(i)]"), "portable"),
    ("portable table scan", "src/curve/table_select.cpp",
     r"^void select_portable\(const Affine\* row, int count, int d, Affine& out\) \{", branch("d >> 1"),
     "portable"),
    ("AVX2 table scan", "src/curve/table_select.cpp",
     r"\[\[gnu::target\(\"avx2\"\)\]\] void select_avx2\(const Affine\* row, int count, int d, Affine& out\) \{",
     index("d"), "avx2"),
    ("comb walk", "src/curve/comb_multiply.cpp",
     r"select\(table\.row\(i\), kCombEntries, digit\(i\), w\.B\);", branch("digit(i) >> 1"), "portable"),
    ("window walk", "src/curve/window_multiply.cpp",
     r"select\(table\.data\(\), kWindowEntries, w\.digits\[static_cast<std::size_t>\(i\)\], w\.A\);",
     index("w.digits[static_cast<std::size_t>(i)]"), "portable"),
    ("constant-time affine form", "src/curve/jacobian.cpp",
     r"invert\(mul\(zx, zy\), inverse\.value\);", branch("inverse.value.v[0]"), "portable"),
    ("mixed addition", "src/curve/jacobian.cpp",
     r"const Fe p_h = sub\(p_u2, P\.X\);", branch("p_h.v[0]"), "portable"),
    ("field product", "src/curve/field.hpp",
     r"inline Fe mul_portable\(const Fe& a, const Fe& b\) \{", branch("a.v[2]"), "portable"),
    ("MULX/ADX field product", "src/curve/field_mulx.S",
     r"^\tmulx\t0\(%rcx\), %r8, %r9\t", asm_branch("%r8"), MULX),
    ("MULX/ADX field square", "src/curve/field_mulx.S",
     r"^\tmulx\t8\(%rsi\), %r9, %r10\t", asm_branch("%r9"), MULX),
    ("field inversion", "src/curve/field_invert.cpp",
     r"^void invert\(const Fe& a, Fe& out\) \{", branch("a.v[0]"), "portable"),
    ("coordinates to bytes", "src/curve/field.cpp",
     r"const Fe r = canonical\(a\);", index("r.v[7]"), "portable"),
    ("base64 encoding", "src/encoding/base64.cpp",
     r"const std::uint32_t bits = \(std::uint32_t\{bytes\[i\]\} << 16\)", index("bits"), "portable"),
    ("base64 decoding", "src/encoding/base64.cpp",
     r"const Symbol symbol = read_symbol\(symbols\[i\]\);", index("symbol.value"), "portable"),
    ("base64 error of a malformed text", "src/encoding/base64_error.cpp",
     r"first\.offer\(wide\(~base64::read_symbol\(data\[i\]\)\.valid\), Kind::kInvalidByte, i, data\[i\]\);",
     branch("data[i]"), "portable"),
    ("Kuznyechik key schedule", "src/cipher/kuznyechik_portable.cpp",
     r"Vec left = load\(key\.data\(\)\);", index("key[0]"), "portable"),
    ("Kuznyechik rounds", "src/cipher/kuznyechik_portable.cpp",
     r"Vec state = load\(in\[i\]\.data\(\)\);", branch("in[i][0]"), "portable"),
    ("OFB keystream", "src/cipher/ofb.cpp",
     r"cipher\.encrypt_blocks\(heads\.value\.data\(\), keystream\.value\.data\(\), count\);",
     branch("keystream.value[0][0]"), "portable"),
]


def run(command, cwd, env=None, quiet=True):
    result = subprocess.run(command, cwd=cwd, env=env, stdout=subprocess.PIPE if quiet else None,
                            stderr=subprocess.STDOUT if quiet else None, text=True)
    return result.returncode, (result.stdout or "")


def check_fails(tree, build, kernels):
    env = dict(os.environ, TOLVERN_TEST_KERNELS=kernels)
    code, output = run(["valgrind", "--tool=memcheck", "--error-exitcode=1", "--exit-on-first-error=yes",
                        "--fullpath-after=" + tree + os.sep,
                        os.path.join(build, "tests", "constant_time_check"), *EXPECTED[kernels]], build, env)
    return code != 0, output


def first_report(output):
    """The kind of the first error and the place its innermost frame names."""
    found = re.search(r"== (Conditional jump[^\n]*|Use of uninitialised value[^\n]*)\n"
                      r"==\d+==\s+at 0x[0-9A-F]+: [^\n]*\(([^()\n]*:\d+)\)\n", output)
    return (found.group(1), found.group(2)) if found else (None, None)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--keep", action="store_true", help="keep the temporary tree")
    parser.add_argument("--only", help="run only the plants whose name contains this")
    parser.add_argument("--jobs", type=int, help="parallel jobs for ninja (default: its own)")
    args = parser.parse_args()
    jobs = ["-j", str(args.jobs)] if args.jobs else []

    work = tempfile.mkdtemp(prefix="tolvern-plants-")
    tree = os.path.join(work, "tree")
    build = os.path.join(work, "build")
    shutil.copytree(ROOT, tree, ignore=shutil.ignore_patterns(".git", "build*", "__pycache__"))
    # Debug information for the C++ and the assembly alike (-g), so that the
    # reports name lines.
    code, output = run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DTOLVERN_BUILD_BINDING=OFF",
                        "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DPython3_EXECUTABLE=/usr/bin/python3"], work)
    if code != 0:
        sys.exit("configure failed:\n" + output)

    def build_check():
        code, output = run(["ninja", "-C", build, *jobs, "constant_time_check"], work)
        if code != 0:
            sys.exit("build failed:\n" + output[-3000:])

    chosen = [plant for plant in PLANTS if not args.only or args.only in plant[0]]
    build_check()
    for kernels in dict.fromkeys(plant[4] for plant in chosen):
        failed, output = check_fails(tree, build, kernels)
        if failed:
            sys.exit(f"the unplanted check fails ({kernels}):\n" + output[-3000:])
        print(f"unplanted ({kernels}): passes")

    missed = []
    for name, path, anchor, plant, kernels in chosen:
        source = os.path.join(tree, path)
        with open(source) as f:
            original = f.read()
        lines = original.split("\n")
        hits = [i for i, line in enumerate(lines) if re.search(anchor, line)]
        if len(hits) != 1:
            sys.exit(f"{name}: the anchor matches {len(hits)} lines of {path}; update the plant")
        lines.insert(hits[0] + 1, plant)
        with open(source, "w") as f:
            f.write("\n".join(lines))
        try:
            build_check()
            failed, output = check_fails(tree, build, kernels)
        finally:
            with open(source, "w") as f:
                f.write(original)
        planted_at = f"{path}:{hits[0] + 2}"
        kind, where = first_report(output)
        if not failed:
            print(f"{name} ({kernels}): MISSED")
            missed.append(name)
        elif where != planted_at:
            print(f"{name} ({kernels}): failed, but not at the plant ({planted_at}): {kind} at {where}")
            missed.append(name)
        else:
            print(f"{name} ({kernels}): caught at {where} -- {kind}")

    if not args.keep:
        shutil.rmtree(work)
    if missed:
        sys.exit("missed: " + ", ".join(missed))


if __name__ == "__main__":
    main()
