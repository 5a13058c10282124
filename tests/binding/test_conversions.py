"""Byte-sequence and text arguments, their errors, and the result objects."""
import array

import pytest
import tolvern as t


class Bytes(bytes):
    pass


class ByteArray(bytearray):
    pass


class Index:
    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


class Sequence:
    """A sequence whose length is wrong or fails; only iteration tells its items."""

    def __init__(self, items, length):
        self.items, self.length = items, length

    def __len__(self):
        if isinstance(self.length, BaseException):
            raise self.length
        return self.length

    def __getitem__(self, index):
        raise AssertionError("items are taken by iteration, never by index")

    def __iter__(self):
        return iter(self.items)


class Failing:
    """A sequence whose iterator raises `error` at its third item."""

    def __init__(self, error):
        self.error = error

    def __len__(self):
        return 5

    def __getitem__(self, index):
        raise AssertionError("not by index")

    def __iter__(self):
        yield 1
        yield 2
        raise self.error


class Outer:
    class Inner:
        pass


@pytest.mark.parametrize("data, text", [
    ([], ""), ((), ""), (b"", ""), (bytearray(), ""), (range(0), ""),
    ([0, 255], "00ff"), ((0, 255), "00ff"), (bytes([0, 255]), "00ff"),
    (bytearray([0, 255]), "00ff"), (range(0, 256, 255), "00ff"),
    (Bytes([0, 255]), "00ff"), (ByteArray([0, 255]), "00ff"),
    (array.array("B", [0, 255]), "00ff"), (memoryview(b"\x00\xff"), "00ff"),
    ([True, False], "0100"), ([Index(7), Index(200)], "07c8"),
    (Sequence([1, 2, 3], length=ValueError("no length")), "010203"),
    (Sequence([1, 2, 3], length=1), "010203"),
    (Sequence([1], length=2**62), "01"),
])
def test_byte_sequences_accepted(data, text):
    assert t.vec2hex(data) == text


@pytest.mark.parametrize("data, error, message", [
    ("x", TypeError, "argument 'data': Can't extract `str` to `Vec`"),
    ("", TypeError, "argument 'data': Can't extract `str` to `Vec`"),
    (type("Text", (str,), {})("ab"), TypeError, "argument 'data': Can't extract `str` to `Vec`"),
    (5, TypeError, "argument 'data': 'int' object cannot be converted to 'Sequence'"),
    (None, TypeError, "argument 'data': 'NoneType' object cannot be converted to 'Sequence'"),
    ({}, TypeError, "argument 'data': 'dict' object cannot be converted to 'Sequence'"),
    ({1}, TypeError, "argument 'data': 'set' object cannot be converted to 'Sequence'"),
    ((i for i in [1]), TypeError,
     "argument 'data': 'generator' object cannot be converted to 'Sequence'"),
    (Outer.Inner(), TypeError,
     "argument 'data': 'Outer.Inner' object cannot be converted to 'Sequence'"),
    ([256], OverflowError, "out of range integral type conversion attempted"),
    ([-1], OverflowError, "out of range integral type conversion attempted"),
    ([1, Index(-1)], OverflowError, "out of range integral type conversion attempted"),
    ([2**100], OverflowError, "Python int too large to convert to C long"),
    ([1.0], TypeError, "argument 'data': 'float' object cannot be interpreted as an integer"),
    (["a"], TypeError, "argument 'data': 'str' object cannot be interpreted as an integer"),
    # Reports 2**60 items: must neither reserve that much nor stop before item 256.
    (range(2**60), OverflowError, "out of range integral type conversion attempted"),
])
def test_byte_sequence_refusals(data, error, message):
    with pytest.raises(error) as caught:
        t.vec2hex(data)
    assert type(caught.value) is error
    assert str(caught.value) == message


def test_error_from_iteration_passes_unchanged_unless_it_is_a_type_error():
    failure = ValueError("third item")
    with pytest.raises(ValueError) as caught:
        t.digest(Failing(failure))
    assert caught.value is failure

    class Special(TypeError):
        pass

    special = Special("subclass")
    with pytest.raises(Special) as caught:
        t.digest(Failing(special))
    assert caught.value is special


def test_type_error_from_iteration_gets_the_prefix_and_keeps_its_cause():
    cause = KeyError("root")
    failure = TypeError("bad item")
    failure.__cause__ = cause
    with pytest.raises(TypeError) as caught:
        t.sign([], Failing(failure))
    assert caught.value is not failure
    assert str(caught.value) == "argument 'signing_key': bad item"
    assert caught.value.__cause__ is cause

    with pytest.raises(TypeError) as caught:
        t.sign([], Failing(TypeError("no cause")))
    assert caught.value.__cause__ is None


class StrictText(str):
    def __str__(self):
        raise AssertionError("no method of a str subclass is called")

    def __len__(self):
        raise AssertionError("no method of a str subclass is called")

    def __iter__(self):
        raise AssertionError("no method of a str subclass is called")


def test_text_arguments():
    assert t.hex2vec(StrictText("0aff")) == [10, 255]
    with pytest.raises(TypeError) as caught:
        t.hex2vec(b"0a")
    assert str(caught.value) == "argument 'data': 'bytes' object cannot be converted to 'PyString'"
    with pytest.raises(TypeError) as caught:
        t.extract_digital_convert("", None, "")
    assert str(caught.value) == (
        "argument 'talon_public': 'NoneType' object cannot be converted to 'PyString'")
    with pytest.raises(UnicodeEncodeError) as caught:
        t.hex2vec("\ud800")
    assert not str(caught.value).startswith("argument")


def test_text_keeps_nul_characters(panic_of):
    # The decoder sees the NUL: it names the byte at offset 1, value 0.
    assert str(panic_of(lambda: t.extract_digital_convert("A\x00", "", ""))) == \
        "called `Result::unwrap()` on an `Err` value: InvalidByte(1, 0)"


def test_result_objects():
    assert t.hex2vec("") == [] and t.hex2vec("") is not t.hex2vec("")
    first, second = t.digest([1]), t.digest([1])
    assert first == second and first is not second
    assert all(type(item) is int for item in first)
    assert t.make_verifying_key([]) is None
    assert t.agg_public_keys([]) is None
    assert t.digest_init() is None
    assert t.digest_update([1]) is None
    assert t.verify_digital_convert([1], [0] * 128) is False
    assert type(t.make_talon()) is str


def test_digest_update_with_bad_argument_leaves_running_digest_unchanged():
    t.digest_init()
    t.digest_update([7])
    with pytest.raises(TypeError):
        t.digest_update("x")
    with pytest.raises(OverflowError):
        t.digest_update([1, 300])
    assert t.digest_finalize() == t.digest([7])


def test_arguments_are_left_unchanged():
    data = [1, 2, 3]
    t.digest(data)
    assert data == [1, 2, 3]
