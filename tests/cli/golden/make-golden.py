#!/usr/bin/env python3
"""Records what a sluvara-cli prints for every row of cases.csv (golden.txt).

    tests/cli/golden/make-golden.py SLUVARA_CLI > tests/cli/golden/golden.txt

For each row: the batch's jsonl line, csv lines and message line, then, for a
row that is a case compute can run, compute's output in the four formats, and
show's of the profile file compute wrote (and of that file cut in half). Each
output is kept as the low 32 bits of its FNV-1a 64-bit hash ("-" when
empty), "status:stdout:stderr" for a run.
json outputs are recorded without their last member, "values": the test
checks that member against its own computation of each case instead.
The byte-identity test replays the same runs and compares.
"""
import concurrent.futures
import csv
import io
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SHAPES = {"trapezoidal", "circular", "u-shaped", "elongated-circular"}
UNITS = {"", "english", "si"}
FORMATS = ["text", "csv", "json", "flo"]


def fnv(data):
    if not data:
        return "-"
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%08x" % (h & 0xFFFFFFFF)


def without_values(json):
    """The json lines without their last member "values" (checked against
    the computation itself, not recorded here), the bytes of each kept."""
    lines = []
    for line in json.split(b"\n"):
        at = line.rfind(b', "values": ')
        lines.append(line[:at] + b"}" if at >= 0 and line.endswith(b"}") else line)
    return b"\n".join(lines)


def run(cli, args, stdin=b""):
    p = subprocess.run([cli] + args, input=stdin, capture_output=True)
    out = p.stdout
    if "--format=json" in args or ("batch" in args and "jsonl" in args):
        out = without_values(out)
    return p.returncode, out, p.stderr


def token(status, out, err):
    return "%d:%s:%s" % (status, fnv(out), fnv(err))


def compute_args(number, row):
    shape = row["shape"]
    args = ["compute", "--shape=" + shape]
    if row["units"]:
        args.append("--units=" + row["units"])
    args += ["--length=" + row["length"], "--discharge=" + row["discharge"]]
    width = shape.lower() == "trapezoidal" and number % 2 == 1
    args.append(("--width=" if width else "--diameter=") + row["diameter"])
    args += ["--n=" + row["n"], "--slope=" + row["slope"]]
    for option, column in (("--control-depth=", "control_depth"), ("--side=", "side"),
                           ("--name=", "name")):
        if row[column]:
            args.append(option + row[column])
    return args


def case_runs(cli, number, row, workdir):
    tokens = []
    flo = None
    for fmt in FORMATS:
        status, out, err = run(cli, compute_args(number, row) + ["--format=" + fmt])
        tokens.append("c.%s=%s" % (fmt, token(status, out, err)))
        if fmt == "flo" and out:
            flo = out
    if flo is not None:
        path = os.path.join(workdir, "case%d.flo" % number)
        cut = os.path.join(workdir, "cut%d.flo" % number)
        with open(path, "wb") as f:
            f.write(flo)
        with open(cut, "wb") as f:
            f.write(flo[: len(flo) // 2])
        for fmt in FORMATS:
            tokens.append("s.%s=%s" % (fmt, token(*run(cli, ["show", path, "--format=" + fmt]))))
        tokens.append("s.cut=%s" % token(*run(cli, ["show", cut])))
        os.remove(path)
        os.remove(cut)
    return tokens


def main():
    cli = sys.argv[1]
    cases_path = os.path.join(HERE, "cases.csv")
    with open(cases_path, "rb") as f:
        data = f.read()
    reader = csv.reader(io.StringIO(data.decode("utf-8"), newline=""))
    header = next(reader)
    rows = []
    for fields in reader:
        rows.append(dict(zip(header, fields)) if len(fields) == len(header) else None)

    lines = []
    batch = {}
    for fmt in ("jsonl", "csv"):
        status, out, err = run(cli, ["batch", cases_path, "--format", fmt, "--jobs", "4"])
        lines.append("batch %s %s" % (fmt, token(status, out, err)))
        batch[fmt] = (out, err)

    jsonl = batch["jsonl"][0].split(b"\n")
    csv_lines, err_lines = {}, {}
    for line in batch["csv"][0].split(b"\n")[1:]:
        if line:
            number = int(line.split(b",", 1)[0])
            csv_lines.setdefault(number, []).append(line)
    for line in batch["csv"][1].split(b"\n"):
        if line:
            number = int(line[len(b"case "):].split(b":", 1)[0])
            err_lines[number] = line

    with tempfile.TemporaryDirectory() as workdir, \
            concurrent.futures.ThreadPoolExecutor(max_workers=12) as pool:
        futures = {}
        for i, row in enumerate(rows):
            number = i + 1
            if row and row["shape"].lower() in SHAPES and row["units"].lower() in UNITS:
                futures[number] = pool.submit(case_runs, cli, number, row, workdir)
        for i in range(len(rows)):
            number = i + 1
            tokens = [str(number), "b.jsonl=" + fnv(jsonl[i]),
                      "b.csv=" + fnv(b"\n".join(csv_lines.get(number, []))),
                      "b.err=" + fnv(err_lines.get(number, b""))]
            if number in futures:
                tokens += futures[number].result()
            lines.append(" ".join(tokens))
    sys.stdout.write("\n".join(lines) + "\n")


main()
