"""examples/dask_sweep.py on a tiny local cluster, and against a scheduler and
workers started on their own, on the loopback interface only."""

import contextlib
import csv
import importlib
import importlib.util
import json
import os
import re
import signal
import subprocess
import sys
import time

import pytest

import sluvara

EXAMPLE = os.path.join(os.environ.get("SLUVARA_SOURCE_DIR", ""), "examples", "dask_sweep.py")
MODULE_DIR = os.path.dirname(os.path.dirname(sluvara.__file__))


def load_example():
    sys.path.insert(0, os.path.dirname(EXAMPLE))
    try:
        return importlib.import_module("dask_sweep")
    finally:
        sys.path.pop(0)


def run_example(*arguments, cwd=None):
    # Workers that import pandas and dask can take a minute to join on a busy
    # machine: wait longer than the example's default for them.
    return subprocess.run([sys.executable, EXAMPLE, "--timeout", "180", *arguments],
                          capture_output=True, text=True,
                          check=False, timeout=240, cwd=cwd)


def check_sweep_file(output, cases, n_range, discharge_range):
    """The results file holds every case in order, as the module computes it alone."""
    with open(output, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    sweep = load_example()
    assert list(rows[0]) == sweep.RESULT_COLUMNS
    assert [row["case"] for row in rows] == [str(i) for i in range(1, cases + 1)]
    sweep_cases = sweep.sweep_cases(0, cases, cases, n_range, discharge_range)
    for row, case, result in zip(rows, sweep_cases, sluvara.batch(sweep_cases, jobs=2), strict=True):
        assert (row["n"], row["discharge"]) == (case["n"], case["discharge"])
        for key in ("normalDepth", "normalArea", "criticalDepth", "criticalArea", "control"):
            assert row[key] == result["outputs"][key]
        assert row["stations"] == str(len(result["stations"]))
        assert row["lastDepth"] == (result["stations"][-1][1] if result["stations"] else "")
        assert row["error"] == (result["error"]["title"] if result["error"] else "")
    return rows


def test_a_sweep_on_a_local_cluster_writes_every_case_in_order(tmp_path):
    output = tmp_path / "sweep.csv"
    run = run_example("--cases", "300", "--workers", "2", "--partitions", "7",
                      "--n-range", "0.011", "0.015", "--discharge-range", "20", "400",
                      "--output", str(output))
    assert run.returncode == 0, run.stderr
    assert "300 cases in 7 partitions on 2 workers (2 threads)" in run.stdout
    assert "cases per second" in run.stdout

    rows = check_sweep_file(output, 300, (0.011, 0.015), (20, 400))
    cases = load_example().sweep_cases(0, 300, 300, (0.011, 0.015), (20, 400))
    assert len({(c["n"], c["discharge"]) for c in cases}) == 300
    assert min(c["n"] for c in cases) == "0.01100" and max(c["n"] for c in cases) == "0.01500"
    assert cases[0]["discharge"] == "20.000" and cases[-1]["discharge"] == "400.000"
    assert len({row["normalDepth"] for row in rows}) > 100


def stop(process):
    """Stops a process and everything it started, whatever state it is in."""
    if process.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(process.pid, signal.SIGKILL)
            process.wait(timeout=20)


class Cluster:
    """A scheduler on 127.0.0.1 and the workers started for it. Each stops by
    itself too: the scheduler when no client has used it for two minutes, a
    worker 20 s after its scheduler has gone."""

    def __init__(self, folder):
        self.folder = folder
        self.processes = []
        info = folder / "scheduler.json"
        self.start([sys.executable, "-m", "dask", "scheduler", "--host", "127.0.0.1",
                    "--port", "0", "--no-dashboard", "--idle-timeout", "120",
                    "--scheduler-file", str(info)], MODULE_DIR)
        deadline = time.monotonic() + 60
        while not info.exists() or not info.read_text(encoding="utf-8").strip():
            assert self.processes[0].poll() is None, "the scheduler stopped"
            assert time.monotonic() < deadline, "the scheduler did not start in 60 s"
            time.sleep(0.1)
        self.address = json.loads(info.read_text(encoding="utf-8"))["address"]
        assert self.address.startswith("tcp://127.0.0.1:")

    def start(self, command, python_path):
        environment = dict(os.environ, PYTHONPATH=python_path)
        log = open(self.folder / f"process-{len(self.processes)}.log", "wb")  # noqa: SIM115
        self.processes.append(subprocess.Popen(command, cwd=self.folder, env=environment,
                                               stdout=log, stderr=subprocess.STDOUT,
                                               start_new_session=True))
        log.close()

    def add_workers(self, name, count, python_path=MODULE_DIR):
        """`count` worker processes named `name`-0... (only `name` for one)."""
        self.start([sys.executable, "-m", "dask", "worker", self.address, "--host", "127.0.0.1",
                    "--nworkers", str(count), "--nthreads", "1", "--name", name,
                    "--no-dashboard", "--death-timeout", "20",
                    "--local-directory", str(self.folder)], python_path)

    def stop(self):
        for process in reversed(self.processes):
            stop(process)


# A connection attempt that timed out and was retried is logged by asyncio in
# the example's process; the sweep never sees it, so it is not the example's
# own standard error.
_RETRIED_CONNECTION = re.compile(
    r"Future exception was never retrieved\n"
    r"future: <Future finished exception=TimeoutError\('Timeout'\)>\n"
    r"TimeoutError: Timeout\n")


def own_stderr(run):
    return _RETRIED_CONNECTION.sub("", run.stderr)


@pytest.fixture
def cluster(tmp_path):
    folder = tmp_path / "cluster"
    folder.mkdir()
    started = Cluster(folder)
    try:
        yield started
    finally:
        started.stop()


def test_a_sweep_on_a_scheduler_of_its_own_with_two_worker_processes(cluster, tmp_path):
    cluster.add_workers("sweeper", 2)
    output = tmp_path / "sweep.csv"
    run = run_example("--scheduler", cluster.address, "--min-workers", "2", "--cases", "200",
                      "--partitions", "5", "--n-range", "0.012", "0.014",
                      "--discharge-range", "50", "150", "--output", str(output))
    assert run.returncode == 0, run.stderr
    assert "200 cases in 5 partitions on 2 workers (2 threads)" in run.stdout
    assert own_stderr(run) == ""
    check_sweep_file(output, 200, (0.012, 0.014), (50, 150))


def test_a_worker_without_the_module_or_of_another_version_stops_the_sweep(cluster, tmp_path):
    old = tmp_path / "old"
    (old / "sluvara").mkdir(parents=True)
    (old / "sluvara" / "__init__.py").write_text('__version__ = "0.9.0"\n', encoding="utf-8")
    empty = tmp_path / "empty"
    empty.mkdir()
    cluster.add_workers("old", 1, python_path=str(old))
    cluster.add_workers("bare", 1, python_path=str(empty))
    output = tmp_path / "sweep.csv"
    run = run_example("--scheduler", cluster.address, "--min-workers", "2", "--cases", "10",
                      "--output", str(output))
    assert run.returncode == 1
    assert run.stdout == ""
    lines = run.stderr.splitlines()
    assert len(lines) == 3, run.stderr
    version = sluvara.__version__
    expected = {
        "bare": f"has no sluvara module (No module named 'sluvara'), this script sluvara {version}",
        "old": f"has sluvara 0.9.0, this script sluvara {version}",
    }
    for line in lines[:2]:
        name = line.split()[2]
        assert line.startswith(f"dask_sweep: worker {name} (tcp://127.0.0.1:"), line
        assert line.endswith(") " + expected.pop(name)), line
    assert not expected
    assert lines[2] == "dask_sweep: every worker needs the same python3-sluvara and python3-pandas"
    assert not output.exists()


def have_pyarrow():
    return importlib.util.find_spec("pyarrow") is not None


@pytest.mark.skipif(have_pyarrow(), reason="pyarrow is installed: Parquet is written")
def test_without_pyarrow_csv_is_written_instead_of_parquet(tmp_path):
    study = str(tmp_path / "study")
    for arguments, csv_name, parquet_name in [
            (["--output", study + ".parquet"], study + ".csv", study + ".parquet"),
            ([], "sweep.csv", "sweep.parquet")]:
        run = run_example("--cases", "50", "--workers", "1", *arguments, cwd=tmp_path)
        assert run.returncode == 0, run.stderr
        assert f"; written to {csv_name} after" in run.stdout
        assert own_stderr(run) == (f"dask_sweep: pyarrow is not installed, so CSV was written to "
                              f"{csv_name} instead of Parquet to {parquet_name}\n")
        check_sweep_file(tmp_path / csv_name, 50, (0.010, 0.020), (50.0, 150.0))
        assert not (tmp_path / parquet_name).exists()


@pytest.mark.skipif(not have_pyarrow(), reason="pyarrow is not installed")
def test_with_pyarrow_parquet_is_written(tmp_path):
    import pandas

    output = tmp_path / "sweep.parquet"
    run = run_example("--cases", "50", "--workers", "1", "--output", str(output))
    assert run.returncode == 0, run.stderr
    assert own_stderr(run) == ""
    frame = pandas.read_parquet(output)
    assert list(frame.columns) == load_example().RESULT_COLUMNS
    assert list(frame["case"]) == list(range(1, 51))
