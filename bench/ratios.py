#!/usr/bin/python3
"""Speed of the tolvern module against Botan's GOST 34.10-2012 (group gost_512A)
and Streebog-512 through python3-botan, in one process.

Each comparison runs its two sides in alternating rounds of the same number of
calls; the figure per side is the median time per call over the rounds, and the
ratio is tolvern's median over the other's.

    bench/ratios.py [path to the directory holding tolvern*.so] [--rounds N]
"""
import argparse
import base64
import glob
import os
import statistics
import sys
import time


def load_tolvern(where):
    candidates = [where] if where else []
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    candidates += sorted(glob.glob(os.path.join(root, "build*", "src", "binding")))
    for directory in candidates:
        if directory and glob.glob(os.path.join(directory, "tolvern*.so")):
            sys.path.insert(0, directory)
            import tolvern
            return tolvern
    sys.exit("no built tolvern module found; pass the directory holding tolvern*.so")


def per_call(fn, calls):
    start = time.perf_counter()
    for _ in range(calls):
        fn()
    return (time.perf_counter() - start) / calls


def compare(ours, theirs, calls, rounds):
    """Median seconds per call of each side, the sides alternating round by round."""
    ours_times, theirs_times = [], []
    ours()
    theirs()
    for _ in range(rounds):
        ours_times.append(per_call(ours, calls))
        theirs_times.append(per_call(theirs, calls))
    return statistics.median(ours_times), statistics.median(theirs_times)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("module_dir", nargs="?")
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args()

    tolvern = load_tolvern(args.module_dir)
    import botan2

    rng = botan2.RandomNumberGenerator()
    pair = bytes(tolvern.make_keypair())
    signing_key, verifying_key = pair[:64], pair[64:]
    hash_ = bytes(tolvern.digest(b"tolvern benchmark"))
    signature = bytes(tolvern.sign(hash_, signing_key))

    botan_key = botan2.PrivateKey.create("GOST-34.10-2012-512", "gost_512A", rng)
    botan_signer = botan2.PKSign(botan_key, "Raw")
    # This botan2.py passes the message of a signature as text.
    botan_message = "m" * 64
    botan_signer.update(botan_message)
    botan_signature = botan_signer.finish(rng)
    botan_verifier = botan2.PKVerify(botan_key.get_public_key(), "Raw")

    def botan_sign():
        botan_signer.update(botan_message)
        return botan_signer.finish(rng)

    def botan_verify():
        botan_verifier.update(botan_message)
        assert botan_verifier.check_signature(botan_signature)

    def ours_verify():
        assert tolvern.verify(hash_, signature, verifying_key)

    mebibyte = os.urandom(1 << 20)
    botan_hash = botan2.HashFunction("Streebog-512")

    def botan_digest():
        botan_hash.update(mebibyte)
        return botan_hash.final()

    talon = tolvern.make_talon()
    talon_secret, talon_public = talon.split("\n")
    convert = base64.urlsafe_b64encode(os.urandom(48)).decode().rstrip("=")

    rounds = args.rounds
    rows = []

    def row(name, ours_s, theirs_s, against, target, kind):
        if kind == "throughput":
            ratio = theirs_s / ours_s
            ok = ratio >= target
            rule = f">= {target}x"
        else:
            ratio = ours_s / theirs_s
            ok = ratio <= target
            rule = f"<= {target}x"
        rows.append((name, ours_s, against, theirs_s, ratio, rule, ok))

    o, t = compare(lambda: tolvern.sign(hash_, signing_key), botan_sign, 50, rounds)
    row("sign", o, t, "Botan sign", 0.12, "time")
    o, t = compare(tolvern.make_keypair, lambda: botan2.PrivateKey.create("GOST-34.10-2012-512", "gost_512A", rng),
                   50, rounds)
    row("make_keypair", o, t, "Botan keygen", 0.12, "time")
    o, t = compare(ours_verify, botan_verify, 20, rounds)
    row("verify", o, t, "Botan verify", 0.25, "time")
    o, t = compare(lambda: tolvern.digest(mebibyte), botan_digest, 2, rounds)
    row("digest 1 MiB", o, t, "Botan Streebog-512", 1.5, "throughput")
    o, t = compare(lambda: tolvern.extract_digital_convert(convert, talon_public, talon_secret),
                   tolvern.make_keypair, 50, rounds)
    row("extract_digital_convert", o, t, "make_keypair", 1.5, "time")
    o, t = compare(tolvern.make_talon, tolvern.make_keypair, 50, rounds)
    row("make_talon", o, t, "make_keypair", 1.5, "time")

    print(f"{'operation':<24} {'tolvern':>11}   {'against':<19} {'theirs':>11}   {'ratio':>7}  target")
    for name, ours_s, against, theirs_s, ratio, rule, ok in rows:
        print(f"{name:<24} {ours_s * 1e6:9.1f}us   {against:<19} {theirs_s * 1e6:9.1f}us   {ratio:7.3f}  "
              f"{rule} {'ok' if ok else 'MISSED'}")
    print("(digest: ratio is throughput, Botan's time over tolvern's)")


if __name__ == "__main__":
    main()
