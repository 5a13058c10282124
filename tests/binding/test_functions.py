"""The public functions end to end, through the module."""
import pytest
import tolvern as t

UNWRAP = "called `Result::unwrap()` on an `Err` value: "


def keypair():
    pair = t.make_keypair()
    assert len(pair) == 192
    return pair[:64], pair[64:]


def test_sign_and_verify():
    signing_key, verifying_key = keypair()
    assert t.make_verifying_key(signing_key) == verifying_key
    hash_ = t.digest(b"message")
    assert len(hash_) == 64
    signature = t.sign(hash_, signing_key)
    assert len(signature) == 128
    assert t.verify(hash_, signature, verifying_key) is True
    assert t.verify(t.digest(b"other"), signature, verifying_key) is False
    assert t.verify(hash_, signature, keypair()[1]) is False


def test_two_party_aggregated_signature_verifies_under_the_aggregated_key():
    hash_ = t.digest(b"signed by two")
    keys = [keypair() for _ in range(2)]
    nonces = [t.make_signing_key() for _ in range(2)]
    nonce_point = t.agg_public_keys(sum((t.make_verifying_key(k) for k in nonces), []))
    # r is x of the summed nonce point mod q, as a 64-byte integer.
    r = t.agg_signatures(nonce_point[:64])
    shares = [t.agg_sign(hash_, d, nonce_point[:64], k) for (d, _), k in zip(keys, nonces)]
    assert all(len(share) == 64 for share in shares)
    s = t.agg_signatures(shares[0] + shares[1])
    aggregated_key = t.agg_public_keys(keys[0][1] + keys[1][1])
    assert t.verify(hash_, r + s, aggregated_key) is True
    assert t.verify(hash_, r + shares[0], aggregated_key) is False


def test_running_digest_matches_one_shot_digest():
    t.digest_init()
    t.digest_update(b"a")
    t.digest_update(bytearray(b"b"))
    assert t.digest_finalize() == t.digest(b"ba")
    t.digest_init()
    assert t.digest_finalize() == t.digest(b"")


def test_talon_and_digital_convert(panic_of):
    talon = t.make_talon()
    secret, public = talon.split("\n")
    assert len(secret) == 86 and len(public) == 171
    assert t.extract_digital_convert("", public, secret) == ""
    assert t.extract_digital_convert("AAAA", "", "") == ""  # no key agreed for scalar 0
    # The talon secret is decoded first; an invalid convert aborts even when the result is empty.
    assert str(panic_of(lambda: t.extract_digital_convert("!!", "", "A="))) == \
        UNWRAP + "InvalidByte(1, 61)"
    assert str(panic_of(lambda: t.extract_digital_convert("!!", "", ""))) == \
        UNWRAP + "InvalidByte(0, 33)"
    assert str(panic_of(lambda: t.extract_digital_convert("", "", talon))) == \
        UNWRAP + f"InvalidByte({len(secret)}, 10)"


def test_verify_digital_convert(panic_of):
    hash_ = t.digest(b"x")
    signing_key, _ = keypair()
    assert t.verify_digital_convert(hash_, t.sign(hash_, signing_key)) is False
    assert str(panic_of(lambda: t.verify_digital_convert(hash_, [1, 2, 3]))).endswith(
        "out of range for slice of length 3")


def test_lengths_are_not_checked_by_the_public_functions():
    for length in (3, 100):
        signing_key = [1] * length
        assert len(t.make_verifying_key(signing_key)) == 128
        assert len(t.sign(t.digest(b""), signing_key)) == 128
