"""Loads the module under test from the build folder named by TOLVERN_MODULE_DIR."""
import os
import subprocess
import sys

import pytest

MODULE_DIR = os.environ.get("TOLVERN_MODULE_DIR")
if not MODULE_DIR:
    raise RuntimeError(
        "TOLVERN_MODULE_DIR is not set: point it at the build folder that holds "
        "tolvern.*.so (e.g. build/src/binding), or run these tests through ctest")
MODULE_DIR = os.path.realpath(MODULE_DIR)
sys.path.insert(0, MODULE_DIR)

try:
    import tolvern
except ImportError as error:
    raise RuntimeError(f"the module tolvern cannot be imported from {MODULE_DIR}: {error}") from error

if os.path.dirname(os.path.realpath(tolvern.__file__)) != MODULE_DIR:
    raise RuntimeError(f"tolvern was imported from {tolvern.__file__}, not from {MODULE_DIR}")


def child_env(**extra):
    env = dict(os.environ)
    env.pop("TOLVERN_BACKTRACE", None)
    env["PYTHONPATH"] = os.pathsep.join(filter(None, [MODULE_DIR, env.get("PYTHONPATH")]))
    env.update(extra)
    return env


@pytest.fixture
def panic_of():
    """Runs a call that must abort and gives back its PanicException."""
    def run(call):
        with pytest.raises(BaseException) as caught:
            call()
        assert type(caught.value).__name__ == "PanicException"
        return caught.value
    return run


@pytest.fixture
def run_python():
    """Runs a snippet in a fresh interpreter that imports the module under test."""
    def run(code, **extra_env):
        return subprocess.run([sys.executable, "-c", code], env=child_env(**extra_env),
                              capture_output=True, text=True, timeout=120)
    return run
