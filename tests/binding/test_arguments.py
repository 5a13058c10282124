"""Binding of positional and keyword arguments, and its TypeError messages."""
import sys

import pytest
import tolvern as t


@pytest.mark.parametrize("call, message", [
    (lambda: t.digest(), "digest() missing 1 required positional argument: 'data'"),
    (lambda: t.sign(), "sign() missing 2 required positional arguments: 'hash' and 'signing_key'"),
    (lambda: t.verify(),
     "verify() missing 3 required positional arguments: 'hash', 'signature', and 'verifying_key'"),
    (lambda: t.agg_sign([1]),
     "agg_sign() missing 3 required positional arguments: "
     "'secret_key', 'agg_sign_public', and 'sign_secret'"),
    (lambda: t.agg_sign(),
     "agg_sign() missing 4 required positional arguments: "
     "'hash', 'secret_key', 'agg_sign_public', and 'sign_secret'"),
    (lambda: t.verify(signature=[]),
     "verify() missing 2 required positional arguments: 'hash' and 'verifying_key'"),
    (lambda: t.digest([], []), "digest() takes 1 positional arguments but 2 were given"),
    (lambda: t.sign([], [], [], key=[]), "sign() takes 2 positional arguments but 3 were given"),
    (lambda: t.sign([], hash=[]), "sign() got multiple values for argument 'hash'"),
    (lambda: t.sign([], [], signing_key=[]),
     "sign() got multiple values for argument 'signing_key'"),
    (lambda: t.sign([], key=[]), "sign() got an unexpected keyword argument 'key'"),
    (lambda: t.sign(Hash=[], signing_key=[]), "sign() got an unexpected keyword argument 'Hash'"),
    (lambda: t.extract_digital_convert("", "", "", x=1, y=2),
     "extract_digital_convert() got an unexpected keyword argument 'x'"),
    (lambda: t.digest(**{"\ud800": 1}),
     "digest() got an unexpected keyword argument '\ufffd\ufffd\ufffd'"),
    (lambda: t.sign("x", key=[]), "sign() got an unexpected keyword argument 'key'"),
    (lambda: t.hex2vec(5, data="x"), "hex2vec() got multiple values for argument 'data'"),
])
def test_binding_errors(call, message):
    with pytest.raises(TypeError) as caught:
        call()
    assert type(caught.value) is TypeError
    assert str(caught.value) == message


def test_unprintable_keyword_name_is_reported_as_unraisable(monkeypatch):
    class Name(str):
        def __str__(self):
            raise ValueError("no text")

    seen = []
    monkeypatch.setattr(sys, "unraisablehook", seen.append)
    with pytest.raises(TypeError) as caught:
        t.digest(**{Name("zz"): 1})
    assert str(caught.value) == "digest() got an unexpected keyword argument '<unprintable Name object>'"
    assert [type(u.exc_value) for u in seen] == [ValueError]


def test_keywords_bind_by_name_in_any_order():
    keypair = t.make_keypair()
    signing_key, verifying_key = keypair[:64], keypair[64:]
    hash_ = t.digest(b"by name")
    signature = t.sign(signing_key=signing_key, hash=hash_)
    assert t.verify(verifying_key=verifying_key, hash=hash_, signature=signature) is True
    assert t.vec2hex([1], **{}) == "01"


def test_conversions_run_in_declaration_order():
    with pytest.raises(TypeError, match="^argument 'hash': "):
        t.sign(signing_key="x", hash="y")
    with pytest.raises(TypeError, match="^argument 'signing_key': "):
        t.sign([], "x")
