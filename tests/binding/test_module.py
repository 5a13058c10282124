"""Import, registration and the shared library itself."""
import importlib
import subprocess
import sys
import sysconfig
import types

import pytest
import tolvern

# Each function's text signature, in registration order.
SIGNATURES = {
    "digest": "(data)", "digest_init": "()", "digest_update": "(bytes)", "digest_finalize": "()",
    "make_signing_key": "()", "make_verifying_key": "(signing_key)", "make_keypair": "()",
    "sign": "(hash, signing_key)",
    "agg_sign": "(hash, secret_key, agg_sign_public, sign_secret)",
    "agg_public_keys": "(public_keys)", "agg_signatures": "(signatures)",
    "verify": "(hash, signature, verifying_key)", "make_talon": "()",
    "extract_digital_convert": "(digital_convert, talon_public, talon_secret)",
    "verify_digital_convert": "(hash, signature)", "vec2hex": "(data)", "hex2vec": "(data)",
}
NAMES = list(SIGNATURES)


def test_all_lists_the_functions_in_registration_order():
    assert tolvern.__all__ == NAMES


def test_module_holds_only_the_functions_and_all():
    standard = {"__name__", "__doc__", "__package__", "__loader__", "__spec__", "__file__"}
    assert set(vars(tolvern)) - standard == set(NAMES) | {"__all__"}
    assert tolvern.__name__ == "tolvern"
    assert isinstance(tolvern.__doc__, str) and tolvern.__doc__


@pytest.mark.parametrize("name", NAMES)
def test_function_attributes(name):
    function = getattr(tolvern, name)
    assert type(function) is types.BuiltinFunctionType
    assert function.__name__ == name
    assert repr(function) == f"<built-in function {name}>"
    assert function.__self__ is tolvern
    assert function.__module__ == "tolvern"
    assert function.__text_signature__ == SIGNATURES[name]
    assert function.__doc__ is None


@pytest.mark.parametrize("call", [lambda: tolvern.digest_init(1), lambda: tolvern.make_talon(x=1)])
def test_no_argument_functions_refuse_arguments_before_running(call):
    tolvern.digest_init()
    tolvern.digest_update([1, 2])
    with pytest.raises(TypeError, match="takes no arguments|takes no keyword arguments"):
        call()
    assert tolvern.digest_finalize() == tolvern.digest([1, 2])


def test_import_again_and_after_removal_returns_the_first_module():
    assert importlib.import_module("tolvern") is tolvern
    sign = tolvern.sign
    del sys.modules["tolvern"]
    try:
        again = importlib.import_module("tolvern")
        assert again is tolvern
        assert again.sign is sign
        assert again.__all__ == NAMES
    finally:
        sys.modules["tolvern"] = tolvern


# 3.12 and later refuse a single-phase module in an isolated interpreter before
# its init runs; the legacy, non-isolated configuration lets the module's guard decide.
SECOND_INTERPRETER = """
import sys, tolvern
if sys.version_info >= (3, 13):
    import _interpreters
    failure = _interpreters.exec(_interpreters.create("legacy"), "import tolvern")
    print(failure.type.__name__ + ": " + failure.msg)
else:
    import _xxsubinterpreters as interpreters
    options = {"isolated": False} if sys.version_info >= (3, 12) else {}
    try:
        interpreters.run_string(interpreters.create(**options), "import tolvern")
    except interpreters.RunFailedError as failure:
        print(str(failure).replace("<class 'ImportError'>", "ImportError"))
"""


def test_second_interpreter_cannot_import(run_python):
    result = run_python(SECOND_INTERPRETER)
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith(
        "ImportError: PyO3 modules do not yet support subinterpreters, see ")


def test_library_exports_only_its_init_and_names_itself_libtolvern():
    path = tolvern.__file__
    assert path.endswith(sysconfig.get_config_var("EXT_SUFFIX"))
    listing = subprocess.run(["nm", "-D", "--defined-only", path], capture_output=True,
                             text=True, check=True).stdout
    assert [line.split()[-1] for line in listing.splitlines() if line.strip()] == ["PyInit_tolvern"]
    dynamic = subprocess.run(["readelf", "-d", path], capture_output=True, text=True,
                             check=True).stdout
    assert "Library soname: [libtolvern.so]" in dynamic
