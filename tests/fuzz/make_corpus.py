#!/usr/bin/python3
"""Writes the seed corpus of every fuzz target into tests/fuzz/corpus/<target>/.

The seeds are meaningful inputs in each target's layout (see the target's
source): valid keys and signatures, edge scalars, canonical and broken
base64url texts. The fuzzers start from them; scripts/fuzz.sh runs them on a
copy, so the checked-in files change only when this script is run again:

    tests/fuzz/make_corpus.py
"""
import base64
import hashlib
import os
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")

P = 2**512 - 569
A = P - 3
Q = int("ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "27e69532f48d89116ff22b8d4e0560609b4b38abfad2b85dcacdb1411f10b275", 16)
G = (3, int("7503cfe87a836ae3a61b8816e25450e6ce5e1c93acf1abc1778064fdcbefa921"
            "df1626be4fd036e93d75e6a50e3a41e98028fe5fc235f5b889a589cb5215f2a4", 16))


def add(p1, p2):
    if p1 is None:
        return p2
    if p2 is None:
        return p1
    if p1[0] == p2[0]:
        if (p1[1] + p2[1]) % P == 0:
            return None
        lam = (3 * p1[0] * p1[0] + A) * pow(2 * p1[1], -1, P) % P
    else:
        lam = (p2[1] - p1[1]) * pow(p2[0] - p1[0], -1, P) % P
    x = (lam * lam - p1[0] - p2[0]) % P
    return (x, (lam * (p1[0] - x) - p1[1]) % P)


def mul(k, point):
    result = None
    for bit in bin(k)[2:]:
        result = add(result, result)
        if bit == "1":
            result = add(result, point)
    return result


def be(value, width=64):
    return value.to_bytes(width, "big")


def point_bytes(point):
    return be(point[0]) + be(point[1])


def num(data):
    return int.from_bytes(data, "big")


def field(data):
    """A field of the targets' input reader: two length bytes, then the bytes."""
    return len(data).to_bytes(2, "big") + data


def b64(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=")


def sign(hash_bytes, d, k):
    e = num(hash_bytes) % Q or 1
    r = mul(k, G)[0] % Q
    return be(r) + be((r * d + k * e) % Q)


def stream(label, size):
    """Deterministic bytes for a seed, from its label."""
    out = b""
    counter = 0
    while len(out) < size:
        out += hashlib.sha512(f"{label}/{counter}".encode()).digest()
        counter += 1
    return out[:size]


D = num(stream("signing key", 64)) % Q
K = num(stream("nonce", 64)) % Q
VK = point_bytes(mul(D, G))
HASH = stream("hash", 64)
SIGNATURE = sign(HASH, D, K)
APP_SCALAR = num(b"tolvern-test-app-key")


def base64_seeds():
    texts = [b"", b"-_8", b"QUJD", b"-_8=", b"AA==", b"A===", b"AB=D", b"-_9", b"AB", b"AAAAA",
             b"AAAA\n", b"!AAA\n", b"+/8", "\u00e9".encode()]
    seeds = {f"text-{i:02d}": t for i, t in enumerate(texts)}
    seeds["signing-key"] = b64(be(D))
    seeds["verifying-key"] = b64(VK)
    seeds["talon"] = b64(be(D)) + b"\n" + b64(VK)
    return seeds


def integer_bytes_seeds():
    return {
        "empty": b"",
        "one": b"\0\0\1",
        "zero-64": bytes(64),
        "short-63": stream("short", 63),
        "short-100": stream("short", 100),
        "generator": point_bytes(G),
        "key-and-more": VK + stream("more", 72),
        "all-ones-64": b"\xff" * 64,
        "order": be(Q),
        "two-to-448": be(2**448),
    }


def verify_seeds():
    raw = lambda h, s, v: b"\0" + field(h) + field(s) + field(v)
    signed = lambda d, k, h, tail: b"\1" + field(d) + field(k) + field(h) + tail
    q_plus = be(Q + 5)
    return {
        "valid": raw(HASH, SIGNATURE, VK),
        "valid-long-hash": raw(HASH + HASH[:30], sign(HASH + HASH[:30], D, K), VK),
        "hash-q-is-one": raw(be(Q), sign(b"\1", D, K), VK),
        "trailing-bytes": raw(HASH, SIGNATURE + b"\7" * 9, VK + b"\1" * 5),
        "short-signature": raw(HASH, SIGNATURE[:100], VK),
        "empty-signature": raw(HASH, b"", VK),
        "zero-s-short-key": raw(HASH, SIGNATURE[:64] + bytes(64), VK[:10]),
        "zero-r-short-key": raw(HASH, bytes(64) + be(1), VK[:10]),
        "zero-r": raw(HASH, bytes(64) + be(1), VK),
        "r-beyond-q": raw(HASH, q_plus + SIGNATURE[64:], VK),
        "zero-key": raw(HASH, SIGNATURE, bytes(128)),
        "signed": signed(be(D), be(K), HASH, b"\0"),
        "signed-empty-hash": signed(b"\5", b"\7", b"", b"\0"),
        "signed-flip-signature": signed(be(D), be(K), HASH, bytes([1, 0x05, 0, 70])),
        "signed-cut-key": signed(be(D), be(K), HASH, bytes([1, 0x0a, 0, 100])),
        "signed-longer-hash": signed(be(D), be(K), HASH, bytes([1, 0x03, 0, 0]) + field(b"\1\2")),
    }


def agg_public_keys_seeds():
    minus = lambda key: key[:64] + be(P - num(key[64:]))
    k2 = point_bytes(mul(2, G))
    built = lambda ops: b"\1" + bytes([len(ops)]) + bytes(ops)
    return {
        "empty": b"\0",
        "one-key": b"\0" + VK,
        "two-keys": b"\0" + VK + k2,
        "key-twice": b"\0" + VK + VK,
        "key-and-negative": b"\0" + VK + minus(VK),
        "zero-first": b"\0" + bytes(128) + VK,
        "zero-alone": b"\0" + bytes(128),
        "short-second": b"\0" + VK + b"\1",
        "short-only": b"\0" + VK[:100],
        "negative-then-short": b"\0" + VK + minus(VK) + VK[:20],
        "built-multiples": built([0, 24, 48, 2]),
        "built-negated": built([0, 1, 0, 2]) + VK[:30],
        "built-zero-and-y-zero": built([3, 0, 4, 2]),
    }


def agg_signatures_seeds():
    s1 = num(stream("share 1", 64)) % Q
    return {
        "empty": b"",
        "one-share": be(s1),
        "order": be(Q),
        "all-ones": b"\xff" * 64,
        "share-and-byte": be(s1) + b"\x2a",
        "sum-is-q": be(s1) + be(Q - s1),
        "three-shares": be(s1) + be(Q - 1) + be(5),
    }


def talon_seeds():
    convert = lambda n: stream(f"convert {n}", n)
    encoded = lambda secret, data, public=b"": b"\3" + field(secret) + field(data) + public
    raw = lambda secret, data, public=b"": b"\0" + field(secret) + field(data) + public
    return {
        "convert-17": encoded(be(D), convert(17)),
        "convert-64": encoded(be(D), convert(64), b64(VK)),
        "convert-100": encoded(be(D), convert(100), b"any public text"),
        "empty-convert": encoded(be(D), b""),
        "secret-zero": encoded(b"", convert(20)),
        "secret-one": encoded(b"\1", convert(33)),
        "secret-app-scalar": encoded(be(APP_SCALAR), convert(40)),
        "secret-order": encoded(be(Q), convert(20)),
        "secret-beyond-2-512": encoded(be(2 * Q + 1, 65), convert(20)),
        "secret-long": encoded(be(D) * 3, convert(48)),
        "talon-as-secret": raw(b64(be(D)) + b"\n" + b64(VK), b64(convert(16))),
        "padded-secret": raw(b64(be(D)) + b"==", b64(convert(16))),
        "bad-convert": raw(b64(be(D)), b"AAAAA"),
        "bad-convert-no-key": raw(b"", b"A=B"),
    }


def multiply_seeds():
    # operation, point kind (and its bytes), the small scalar of the step
    # checks, then the operation's leading zeros and scalars.
    scalar = lambda kind, delta=0, extra=b"": bytes([kind]) + (delta + 32768).to_bytes(2, "big") + extra
    raw_scalar = lambda value: scalar(0, 0, field(value))
    return {
        "g-times-q-minus-1": b"\0\0\3" + scalar(1, -1),
        "g-times-q": b"\0\0\3" + scalar(1, 0),
        "g-times-q-plus-2": b"\0\0\3" + scalar(1, 2),
        "g-times-2-512-minus-1": b"\0\0\3" + scalar(2, -1),
        "g-times-2q-plus-1": b"\0\0\3" + scalar(3, 1, b"\2"),
        "multiple-times-raw": b"\0\x19\5" + raw_scalar(be(D)),
        "raw-point": b"\0\2" + point_bytes(mul(7, G))[:127] + b"\1\7" + raw_scalar(be(K)),
        "zero-point": b"\0\3\2" + scalar(4, 0, b"\2"),
        "unreduced-g": b"\0\6\3" + scalar(4, 0, b"\5"),
        "flipped-bit": b"\0\x0f\1\x02\3" + raw_scalar(be(K)),
        "secret-long": b"\1\0\3\x40" + raw_scalar(be(D) * 4),
        "secret-q-times-2-pow": b"\1\1\3\x10" + scalar(5, 1, b"\x21"),
        "secret-2q-plus-1": b"\1\0\3\0" + scalar(3, 1, b"\2"),
        "secret-y-zero": b"\1\4" + be(5) + b"\3\0" + scalar(4, 0, b"\3"),
        "add-valid": b"\2\1\3" + raw_scalar(be(K)) + raw_scalar(be(D)),
        "add-negated": b"\2\5\3" + scalar(4, 0, b"\1") + scalar(1, -1),
        "add-zero-point": b"\2\3\3" + scalar(4, 0, b"\7") + scalar(4, 0, b"\2"),
        "add-beyond-2-512": b"\2\0\3" + scalar(2, 5) + scalar(3, 3, b"\4"),
    }


def field_seeds():
    value = lambda kind, raw: bytes([kind]) + raw
    return {
        "raw": value(0, stream("a", 64)) + value(0, stream("b", 64)) + b"\3\0\1\2\3" + stream("wide", 128),
        "p-and-zero": value(1, bytes(64)) + value(3, bytes(64)) + b"\7\xff\xff\xff\xff",
        "p-plus-568": value(1, bytes(62) + (568).to_bytes(2, "big")) + value(2, bytes(64)) + b"\0\0\0\0\1",
        "top": value(4, bytes(64)) + value(4, bytes(62) + b"\0\1") + b"\1\0\0\0\0" + b"\xff" * 128,
        "small": value(3, bytes(62) + b"\0\2") + value(3, bytes(62) + b"\0\3") + b"\5\0\0\2\71",
        "equal-mod-p": value(3, bytes(62) + b"\0\5") + value(1, bytes(62) + b"\0\5") + b"\2\0\0\0\3",
    }


def streebog_seeds():
    message = lambda n: stream(f"message {n}", n)
    m1 = b"012345678901234567890123456789012345678901234567890123456789012"
    return {
        "empty": field(b""),
        "one-shot-63": field(b"") + m1,
        "block-edges": field(bytes([63, 1, 64, 200, 0, 255])) + message(700),
        "bytes": field(b"\1") + message(130),
        "long-chunks": field(bytes([254, 3])) + message(2000),
    }


def main():
    targets = {
        "base64": base64_seeds(),
        "integer_bytes": integer_bytes_seeds(),
        "verify": verify_seeds(),
        "agg_public_keys": agg_public_keys_seeds(),
        "agg_signatures": agg_signatures_seeds(),
        "talon": talon_seeds(),
        "multiply": multiply_seeds(),
        "field": field_seeds(),
        "streebog": streebog_seeds(),
    }
    for target, seeds in targets.items():
        folder = os.path.join(OUT, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
    print(f"wrote {sum(len(s) for s in targets.values())} seeds for {len(targets)} targets into {OUT}")


if __name__ == "__main__":
    main()
