"""Aborted calls: pyo3_runtime.PanicException and the report on standard error."""
import pathlib
import re

import pytest
import tolvern as t

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
REPORT = r"thread '<unnamed>' panicked at ([^\s:]+):(\d+):\d+:\n"
NOTE = "note: run with `TOLVERN_BACKTRACE=1` environment variable to display a backtrace\n"
UNWRAP_NONE = "called `Option::unwrap()` on a `None` value"
DIGIT_MESSAGE = "called `Result::unwrap()` on an `Err` value: ParseIntError { kind: InvalidDigit }"


def assert_names_an_abort(file, line):
    """The report's file, relative to the source root, holds an abort at that line."""
    path = SOURCE_ROOT / file
    assert not pathlib.PurePath(file).is_absolute() and path.is_file(), file
    assert "panic(" in path.read_text().splitlines()[int(line) - 1], f"{file}:{line}"


def test_panic_exception_type(panic_of):
    error = panic_of(lambda: t.hex2vec("zz"))
    kind = type(error)
    assert kind.__module__ == "pyo3_runtime"
    assert kind.__name__ == kind.__qualname__ == "PanicException"
    assert kind.__mro__ == (kind, BaseException, object)
    assert kind.__doc__.startswith("\n")
    assert not hasattr(t, "PanicException")
    assert error.args == (DIGIT_MESSAGE,) and str(error) == DIGIT_MESSAGE
    # One type for the process, whichever function aborted.
    assert type(panic_of(lambda: t.verify([], [1, 2, 3], []))) is kind


def test_exception_handler_does_not_catch_it():
    with pytest.raises(BaseException):
        try:
            t.hex2vec("zz")
        except Exception:
            pytest.fail("PanicException was caught as an Exception")


def test_function_works_after_an_aborted_call(panic_of):
    panic_of(lambda: t.hex2vec("zz"))
    assert t.hex2vec("00") == [0]


def test_error_values_write_nothing_to_stderr(capfd):
    for call in (lambda: t.digest("x"), lambda: t.sign(), lambda: t.vec2hex([300])):
        with pytest.raises(Exception):
            call()
    assert capfd.readouterr().err == ""


def test_digest_update_before_init_in_a_fresh_process(run_python):
    result = run_python("""
import tolvern
for _ in range(2):
    try:
        tolvern.digest_update([1])
    except BaseException as error:
        print(type(error).__name__, error.args)
""")
    assert result.stdout == f"PanicException ('{UNWRAP_NONE}',)\n" * 2
    report = REPORT + re.escape(UNWRAP_NONE) + "\n"
    reports = re.fullmatch(report + re.escape(NOTE) + report, result.stderr)
    assert reports, result.stderr
    assert_names_an_abort(*reports.group(1, 2))
    assert reports.group(1, 2) == reports.group(3, 4)


def test_backtrace_variable_adds_a_backtrace_to_every_report(run_python):
    result = run_python("""
import tolvern
for _ in range(2):
    try:
        tolvern.hex2vec("zz")
    except BaseException:
        pass
""", TOLVERN_BACKTRACE="1")
    assert "note:" not in result.stderr
    places = re.findall(REPORT + re.escape(DIGIT_MESSAGE) + "\nstack backtrace:\n", result.stderr)
    assert len(places) == 2
    assert_names_an_abort(*places[0])


@pytest.mark.parametrize("method", ["__index__", "__len__"])
def test_panic_raised_by_an_argument_resumes_as_a_new_panic(run_python, method):
    result = run_python(f"""
import tolvern

class Item:
    def __index__(self):
        return 1

class Hook:
    def __getitem__(self, index):
        raise IndexError
    def __iter__(self):
        return iter([Item()])
    def {method}(self):
        try:
            tolvern.hex2vec("zz")
        except BaseException as error:
            global caught
            caught = error
            raise

if "{method}" == "__index__":
    Item.__index__ = Hook.__index__
    argument = [Item()]
else:
    argument = Hook()
try:
    tolvern.vec2hex(argument)
except BaseException as error:
    print(type(error) is type(caught), error is not caught, str(error))
""")
    assert result.stdout == f"True True {DIGIT_MESSAGE}\n", result.stderr
    stderr = result.stderr
    assert len(re.findall("panicked at", stderr)) == 1
    resumed = stderr.index(
        "--- PyO3 is resuming a panic after fetching a PanicException from Python. ---\n"
        "Python stack trace below:\nTraceback (most recent call last):\n")
    assert stderr.index("panicked at") < resumed
    assert stderr.rstrip().endswith("pyo3_runtime.PanicException: " + DIGIT_MESSAGE)


def test_subclass_of_panic_exception_passes_as_an_ordinary_error(capfd, panic_of):
    kind = type(panic_of(lambda: t.hex2vec("zz")))
    capfd.readouterr()

    class Special(kind):
        pass

    special = Special("from the argument")

    class Item:
        def __index__(self):
            raise special

    with pytest.raises(Special) as caught:
        t.vec2hex([Item()])
    assert caught.value is special
    assert capfd.readouterr().err == ""
