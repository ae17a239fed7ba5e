"""examples/dask_sweep.py on a tiny local cluster."""

import csv
import importlib
import os
import subprocess
import sys

import sluvara

EXAMPLE = os.path.join(os.environ.get("SLUVARA_SOURCE_DIR", ""), "examples", "dask_sweep.py")


def load_example():
    sys.path.insert(0, os.path.dirname(EXAMPLE))
    try:
        return importlib.import_module("dask_sweep")
    finally:
        sys.path.pop(0)


def test_a_sweep_on_a_local_cluster_writes_every_case_in_order(tmp_path):
    output = tmp_path / "sweep.csv"
    run = subprocess.run([sys.executable, EXAMPLE, "--cases", "300", "--workers", "2",
                          "--partitions", "7", "--n-range", "0.011", "0.015",
                          "--discharge-range", "20", "400", "--output", str(output)],
                         capture_output=True, text=True, check=False, timeout=240)
    assert run.returncode == 0, run.stderr
    assert "300 cases in 7 partitions on 2 workers (2 threads)" in run.stdout
    assert "cases per second" in run.stdout

    with open(output, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    sweep = load_example()
    assert list(rows[0]) == sweep.RESULT_COLUMNS
    assert [row["case"] for row in rows] == [str(i) for i in range(1, 301)]

    # Every row as the module computes the same case on its own.
    cases = sweep.sweep_cases(0, 300, 300, (0.011, 0.015), (20, 400))
    assert len({(c["n"], c["discharge"]) for c in cases}) == 300
    assert min(c["n"] for c in cases) == "0.01100" and max(c["n"] for c in cases) == "0.01500"
    assert cases[0]["discharge"] == "20.000" and cases[-1]["discharge"] == "400.000"
    for row, case, result in zip(rows, cases, sluvara.batch(cases, jobs=2), strict=True):
        assert (row["n"], row["discharge"]) == (case["n"], case["discharge"])
        for key in ("normalDepth", "normalArea", "criticalDepth", "criticalArea", "control"):
            assert row[key] == result["outputs"][key]
        assert row["stations"] == str(len(result["stations"]))
        assert row["lastDepth"] == (result["stations"][-1][1] if result["stations"] else "")
        assert row["error"] == (result["error"]["title"] if result["error"] else "")
    assert len({row["normalDepth"] for row in rows}) > 100
