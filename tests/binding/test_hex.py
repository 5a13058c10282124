"""vec2hex and hex2vec."""
import random

import pytest
import tolvern as t

UNWRAP = "called `Result::unwrap()` on an `Err` value: "
DIGIT = UNWRAP + "ParseIntError { kind: InvalidDigit }"


def utf8_message(chunk, valid_up_to):
    return (UNWRAP + f"FromUtf8Error {{ bytes: {list(chunk)}, error: Utf8Error "
            f"{{ valid_up_to: {valid_up_to}, error_len: None }} }}")


@pytest.mark.parametrize("data, text", [([], ""), ([0, 1, 16, 254, 255], "000110feff")])
def test_vec2hex(data, text):
    assert t.vec2hex(data) == text


@pytest.mark.parametrize("text, data", [
    ("", []), ("0a0B", [10, 11]), ("FF", [255]), ("abc", [171, 12]),
    ("+a", [10]), ("+a+b", [10, 11]), ("+f1", [15, 1]), ("7", [7]),
])
def test_hex2vec(text, data):
    assert t.hex2vec(text) == data


@pytest.mark.parametrize("text, message", [
    ("a+b", DIGIT), ("ab+", DIGIT), ("+", DIGIT), ("-1", DIGIT), ("0x12", DIGIT), ("0 ", DIGIT),
    ("ag", DIGIT), ("\u00e9", DIGIT),
    ("a\u00e9", utf8_message(b"a\xc3", 1)),
    ("\u20ac", utf8_message(b"\xe2\x82", 0)),
    ("00\U0001F600", utf8_message(b"\xf0\x9f", 0)),
    ("zz\u20ac", DIGIT),  # the first bad chunk decides
])
def test_hex2vec_aborts(text, message, panic_of):
    assert str(panic_of(lambda: t.hex2vec(text))) == message


def test_round_trips():
    rng = random.Random(4)
    for length in (0, 1, 2, 31, 64, 257):
        data = [rng.randrange(256) for _ in range(length)]
        assert t.hex2vec(t.vec2hex(data)) == data
        text = "".join(rng.choice("0123456789abcdefABCDEF") for _ in range(2 * length))
        assert t.vec2hex(t.hex2vec(text)) == text.lower()
