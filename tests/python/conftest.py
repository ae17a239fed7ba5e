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


def without_values(line):
    """A json line of sluvara-cli without its last member "values" (the
    results as numbers), which the module's dicts do not hold."""
    at = line.rfind(', "values": ')
    if at < 0:
        return line
    end = len(line) - 1 if line.endswith("\n") else len(line)
    return line[:at] + line[end - 1:]


def run_compute_json(cli, case):
    """The json line and exit status of sluvara-cli compute --format json,
    without its values member."""
    run = subprocess.run([cli, "compute", "--format", "json", *option_arguments(case)],
                         capture_output=True, check=False)
    return without_values(run.stdout.decode("utf-8")), run.returncode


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
    return [without_values(line) for line in run.stdout.decode("utf-8").splitlines()]


def as_json_line(result):
    """A result written as sluvara-cli writes its json."""
    return json.dumps(result, ensure_ascii=False)
