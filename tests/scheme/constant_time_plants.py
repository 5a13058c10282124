#!/usr/bin/python3
"""Shows that the constant-time check sees a leak in every path it covers.

Each plant is one statement that branches on a secret, or reads memory at an
address that a secret chooses, put into one routine of a copy of the source
tree. The check, built from that copy and run under memcheck with the kernels
named, must fail for every plant; built from the untouched copy it must pass.

    tests/scheme/constant_time_plants.py [--keep] [--only NAME]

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


# (name, file, line to plant after, the plant, kernels to run)
PLANTS = [
    ("kernel bytes to a signing key", "src/scheme/random.cpp",
     r"key\[i\] = static_cast<std::uint8_t>\(u \* 255\.0\);", index("key[i]"), "portable"),
    ("nonce draw", "src/scheme/signature.cpp",
     r"k\.value\.value = scalar::from_be_bytes", branch("k.bytes[3]"), "portable"),
    ("key read into a scalar", "src/curve/scalar_bytes.cpp",
     r"limbs::from_be_bytes\(bytes\.data\(\), head, r\.v, 9\);", branch("r.v[0]"), "portable"),
    ("long key folded bit by bit", "src/curve/scalar_bytes.cpp",
     r"double_and_add_bit\(r, bit\);", branch("r.v[1]"), "portable"),
    ("signing equation", "src/scheme/signing_equation.cpp",
     r"const Wiped<scalar::Scalar> ke\(", branch("rd.value.v[0]"), "portable"),
    ("product mod q", "src/curve/scalar_mod_q.cpp",
     r"const u64 m = t\.v\[0\] \* montgomery::kMinusQInverse;", branch("m"), "portable"),
    ("recoding into digits", "src/curve/scalar.cpp",
     r"i \+ 1 < count \? static_cast<int>\(bits & window\) - half : static_cast<int>\(bits\);",
     index("digits[static_cast<std::size_t>(i)]"), "portable"),
    ("portable table scan", "src/curve/table_select.cpp",
     r"^Affine select_portable\(const Affine\* row, int count, int d\) \{", branch("d >> 1"), "portable"),
    ("AVX2 table scan", "src/curve/table_select.cpp",
     r"\[\[gnu::target\(\"avx2\"\)\]\] Affine select_avx2\(const Affine\* row, int count, int d\) \{",
     index("d"), "avx2"),
    ("comb walk", "src/curve/comb_multiply.cpp",
     r"const Affine B = select\(table\.row\(i\), kCombEntries, digit\(i\)\);", branch("digit(i) >> 1"), "portable"),
    ("window walk", "src/curve/window_multiply.cpp",
     r"const Affine A = select\(table\.data\(\), kWindowEntries, d\[static_cast<std::size_t>\(i\)\]\);",
     index("d[static_cast<std::size_t>(i)]"), "portable"),
    ("constant-time affine form", "src/curve/jacobian.cpp",
     r"const Fe inverse = invert\(mul\(zx, zy\)\);", branch("inverse.v[0]"), "portable"),
    ("mixed addition", "src/curve/jacobian.cpp",
     r"const Fe p_h = sub\(p_u2, P\.X\);", branch("p_h.v[0]"), "portable"),
    ("field product", "src/curve/field.hpp",
     r"inline Fe mul_portable\(const Fe& a, const Fe& b\) \{", branch("a.v[2]"), "portable"),
    ("field inversion", "src/curve/field_invert.cpp",
     r"^Fe invert\(const Fe& a\) \{", branch("a.v[0]"), "portable"),
    ("coordinates to bytes", "src/curve/field.cpp",
     r"const Fe r = canonical\(a\);", index("r.v[7]"), "portable"),
    ("base64 encoding", "src/encoding/base64.cpp",
     r"const std::uint32_t bits = \(std::uint32_t\{bytes\[i\]\} << 16\)", index("bits"), "portable"),
    ("base64 decoding", "src/encoding/base64.cpp",
     r"const Symbol symbol = read_symbol\(symbols\[i\]\);", index("symbol.value"), "portable"),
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


def check_fails(build, kernels):
    env = dict(os.environ, TOLVERN_TEST_KERNELS=kernels)
    code, output = run(["valgrind", "--tool=memcheck", "--error-exitcode=1", "--exit-on-first-error=yes",
                        os.path.join(build, "tests", "constant_time_check")], build, env)
    return code != 0, output


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--keep", action="store_true", help="keep the temporary tree")
    parser.add_argument("--only", help="run only the plants whose name contains this")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tolvern-plants-")
    tree = os.path.join(work, "tree")
    build = os.path.join(work, "build")
    shutil.copytree(ROOT, tree, ignore=shutil.ignore_patterns(".git", "build*", "__pycache__"))
    code, output = run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DTOLVERN_BUILD_BINDING=OFF",
                        "-DPython3_EXECUTABLE=/usr/bin/python3"], work)
    if code != 0:
        sys.exit("configure failed:\n" + output)

    def build_check():
        code, output = run(["ninja", "-C", build, "constant_time_check"], work)
        if code != 0:
            sys.exit("build failed:\n" + output[-3000:])

    build_check()
    failed, output = check_fails(build, "portable")
    if failed:
        sys.exit("the unplanted check fails:\n" + output[-3000:])
    print("unplanted: passes")

    missed = []
    for name, path, anchor, plant, kernels in PLANTS:
        if args.only and args.only not in name:
            continue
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
            failed, output = check_fails(build, kernels)
        finally:
            with open(source, "w") as f:
                f.write(original)
        where = re.search(r"(?:Conditional jump|Use of uninitialised value)[^\n]*\n[^\n]*", output)
        print(f"{name} ({kernels}): {'caught' if failed else 'MISSED'}"
              + (f" -- {' '.join(where.group(0).split())}" if where else ""))
        if not failed:
            missed.append(name)

    if not args.keep:
        shutil.rmtree(work)
    if missed:
        sys.exit("missed: " + ", ".join(missed))


if __name__ == "__main__":
    main()
