"""What the Python tests share: the sluvara-cli program of the same build."""

import csv
import io
import json
import os
import subprocess

import pytest

CLI = os.environ.get("SLUVARA_CLI", "")


@pytest.fixture(scope="session")
def cli():
    if not CLI or not os.access(CLI, os.X_OK):
        pytest.fail("SLUVARA_CLI must name the sluvara-cli of this build")
    return CLI


def option_arguments(case):
    """compute's command line for a case given as compute's keywords."""
    arguments = []
    for key, value in case.items():
        arguments.append(f"--{key.replace('_', '-')}={value}")
    return arguments


def as_module_line(line):
    """A json line of sluvara-cli as as_json_line writes the same object:
    json.loads reads an integral number of "values" ("5") as an int, where
    the module's values are floats throughout (5.0, equal to it)."""
    result = json.loads(line)
    values = result["values"]
    for key, value in values.items():
        if isinstance(value, int):
            values[key] = float(value)
    values["stations"] = [[float(v) if isinstance(v, int) else v for v in row]
                          for row in values["stations"]]
    values["inputs"] = {key: float(v) if isinstance(v, int) else v
                        for key, v in values["inputs"].items()}
    return as_json_line(result)


def run_compute_json(cli, case):
    """The json line and exit status of sluvara-cli compute --format json, as
    as_json_line writes the object it holds."""
    run = subprocess.run([cli, "compute", "--format", "json", *option_arguments(case)],
                         capture_output=True, check=False)
    line = run.stdout.decode("utf-8")
    return (as_module_line(line) + "\n" if line else line), run.returncode


def cases_csv(cases, columns):
    out = io.StringIO()
    writer = csv.DictWriter(out, fieldnames=columns, lineterminator="\n")
    writer.writeheader()
    for case in cases:
        writer.writerow(case)
    return out.getvalue()


def run_batch_lines(cli, cases, columns, jobs=1):
    """The jsonl lines sluvara-cli batch writes for `cases` (dicts of texts)."""
    run = subprocess.run([cli, "batch", "-", "--jobs", str(jobs)],
                         input=cases_csv(cases, columns).encode("utf-8"),
                         capture_output=True, check=False)
    assert run.returncode in (0, 4), run.stderr
    return [as_module_line(line) for line in run.stdout.decode("utf-8").splitlines()]


def as_json_line(result):
    """A result written as sluvara-cli writes its json."""
    return json.dumps(result, ensure_ascii=False)


def mixed_cases(count):
    """Every shape and both units, mild and steep, with refused and failing
    rows among them; no two rows alike."""
    kinds = [
        dict(shape="trapezoidal", units="english", length="1000", diameter="10",
             slope="0.001", control_depth="5", side="2", q=100),
        dict(shape="trapezoidal", units="si", length="300", diameter="3", slope="0.02",
             control_depth="0", side="1.5", q=10),
        dict(shape="circular", units="", length="1000", diameter="4", slope="0.001",
             control_depth="3", side="", q=20),
        dict(shape="circular", units="si", length="200", diameter="1.2", slope="0.03",
             control_depth="", side="", q=1),
        dict(shape="u-shaped", units="english", length="1000", diameter="3", slope="0.001",
             control_depth="2.5", side="", q=10),
        dict(shape="elongated-circular", units="english", length="1000", diameter="3",
             slope="0.001", control_depth="3", side="1", q=15),
        dict(shape="elongated-circular", units="si", length="300", diameter="1",
             slope="0.02", control_depth="0", side="0.5", q=1),
        # Refused by the row, by the input rules, by Compute; failing on geometry.
        dict(shape="oval", units="", length="100", diameter="1", slope="0.01",
             control_depth="", side="", q=1),
        dict(shape="circular", units="metric", length="100", diameter="1", slope="0.01",
             control_depth="", side="", q=1),
        dict(shape="circular", units="", length="1OO", diameter="1", slope="0.01",
             control_depth="", side="", q=1),
        dict(shape="circular", units="", length="100", diameter="1", slope="0",
             control_depth="", side="", q=1),
        dict(shape="trapezoidal", units="", length="1000", diameter="-10", slope="0.001",
             control_depth="", side="", q=100),
        dict(shape="circular", units="", length="100", diameter="3", slope="0.001",
             control_depth="4", side="", q=10),
    ]
    cases = []
    for i in range(count):
        kind = dict(kinds[i % len(kinds)])
        v = (i % 97) / 970.0
        q = kind.pop("q")
        kind["discharge"] = f"{q * (1 + v):.3f}"
        kind["n"] = f"{0.013 + v / 100:.4f}"
        kind["name"] = f"Case {i}, \"{kind['shape']}\"" if i % 5 == 0 else ""
        cases.append(kind)
    return cases
