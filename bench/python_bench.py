#!/usr/bin/python3
"""Timings of the Python module, sluvara-cli serve and the Dask sweep.

    bench/python.sh [CASES]        (builds a Release build, then runs this)

Prints:
  - the overhead of sluvara.compute over the engine itself (the worked example);
  - sluvara.batch of CASES mixed cases (default 100,000) on 1 and 8 threads,
    against sluvara-cli batch --jobs 1 on the same cases, and the same with
    every result's dict made;
  - sluvara.sweep of SWEEP_CASES mixed cases (default 200,000) given as
    columns of numbers, on 1 and 8 threads, against sluvara-cli batch of the
    same cases with as many jobs;
  - sluvara-cli serve answering 10,000 requests on one core;
  - examples/dask_sweep.py on a local cluster of 1 and of 8 single-threaded workers.
Each figure is the best of a few runs. Not part of the test suite.
"""

import argparse
import csv
import json
import os
import subprocess
import sys
import tempfile
import time
import timeit

import sluvara

WORKED = dict(shape="trapezoidal", units="english", length="1000", discharge="100",
              width="10", n="0.013", slope="0.001", control_depth="5", side="2")
COLUMNS = list(sluvara.BATCH_COLUMNS)


def mixed_cases(count):
    """The cases of bench/batch.sh: four shapes, mild and steep, both units."""
    kinds = [
        ("trapezoidal", "english", "1000", 100, "10", "0.001", "5", "2"),
        ("trapezoidal", "si", "300", 10, "3", "0.02", "0", "1.5"),
        ("circular", "english", "1000", 20, "4", "0.001", "3", ""),
        ("circular", "si", "200", 1, "1.2", "0.03", "0", ""),
        ("u-shaped", "english", "1000", 10, "3", "0.001", "2.5", ""),
        ("u-shaped", "english", "500", 20, "3", "0.02", "0", ""),
        ("elongated-circular", "english", "1000", 15, "3", "0.001", "3", "1"),
        ("elongated-circular", "si", "300", 1, "1", "0.02", "0", "0.5"),
    ]
    cases = []
    for i in range(count):
        shape, units, length, q, d, slope, control, side = kinds[i % 8]
        v = (i % 97) / 970.0
        cases.append(dict(shape=shape, units=units, length=length,
                          discharge="%g" % (q * float("%.3f" % (1 + v))), diameter=d,
                          n="%.4f" % (0.013 + v / 100), slope=slope, control_depth=control,
                          side=side, name=""))
    return cases


def best(runs, measure):
    return min(measure() for _ in range(runs))


def bench_compute(runs):
    # The call and the engine alone, in turns, so that both see the same machine.
    calls = 50_000
    timer = timeit.Timer("compute(**case)", globals={"compute": sluvara.compute, "case": WORKED})
    call = engine = float("inf")
    for _ in range(max(5, 3 * runs)):
        call = min(call, timer.timeit(number=calls) / calls)
        engine = min(engine, sluvara._sluvara._engine_seconds(calls, **WORKED))
    print(f"compute, worked example: {call * 1e6:.2f} us a call, engine {engine * 1e6:.2f} us, "
          f"overhead {(call - engine) * 1e6:.2f} us")


def bench_batch(cli, cases, runs, work):
    path = os.path.join(work, "cases.csv")
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(cases)

    def run_cli():
        started = time.perf_counter()
        with open(os.devnull, "wb") as null:
            subprocess.run([cli, "batch", path, "--jobs", "1"], stdout=null, check=False)
        return time.perf_counter() - started

    def run_batch(jobs, every_dict=False):
        started = time.perf_counter()
        results = sluvara.batch(cases, jobs=jobs)
        if every_dict:
            results = list(results)
        elapsed = time.perf_counter() - started
        del results
        return elapsed

    cli_1 = best(runs, run_cli)
    one = best(runs, lambda: run_batch(1))
    eight = best(runs, lambda: run_batch(8))
    n = len(cases)
    print(f"batch, {n} cases: sluvara-cli --jobs 1 {cli_1:.2f} s ({n / cli_1:,.0f}/s); "
          f"sluvara.batch jobs=1 {one:.2f} s ({n / one:,.0f}/s, {cli_1 / one:.0%} of the cli); "
          f"jobs=8 {eight:.2f} s ({n / eight:,.0f}/s, {one / eight:.2f}x one thread)")
    # What a study that reads every result pays besides: each dict made under the GIL.
    one_all = best(runs, lambda: run_batch(1, True))
    eight_all = best(runs, lambda: run_batch(8, True))
    print(f"  and every dict made: jobs=1 {one_all:.2f} s, jobs=8 {eight_all:.2f} s")


def bench_sweep(cli, count, runs, work):
    import numpy
    cases = mixed_cases(count)
    path = os.path.join(work, "sweep.csv")
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(cases)
    columns = {}
    for name in COLUMNS:
        values = [case[name] for case in cases]
        if name in ("shape", "units", "name"):
            columns[name] = values
        else:
            columns[name] = numpy.array([float(v) if v else numpy.nan for v in values])

    def run_cli(jobs):
        started = time.perf_counter()
        with open(os.devnull, "wb") as null:
            subprocess.run([cli, "batch", path, "--jobs", str(jobs)], stdout=null, check=False)
        return time.perf_counter() - started

    def run_sweep(jobs):
        started = time.perf_counter()
        frame = sluvara.sweep(columns, jobs=jobs)
        elapsed = time.perf_counter() - started
        assert len(frame) == count
        return elapsed

    for jobs in (1, 8):
        # In turns, so that both see the same machine.
        cli_best = sweep_best = float("inf")
        for _ in range(runs):
            cli_best = min(cli_best, run_cli(jobs))
            sweep_best = min(sweep_best, run_sweep(jobs))
        print(f"sweep, {count} cases, {jobs} thread(s): {sweep_best:.3f} s "
              f"({count / sweep_best:,.0f}/s); sluvara-cli batch --jobs {jobs} {cli_best:.3f} s; "
              f"sweep / batch {sweep_best / cli_best:.2f}")

    def run_stations():
        started = time.perf_counter()
        _, table = sluvara.sweep(columns, jobs=8, stations=True)
        return time.perf_counter() - started, len(table)

    elapsed, rows = min(run_stations() for _ in range(runs))
    print(f"  with the stations table ({rows:,} rows), 8 threads: {elapsed:.3f} s")


def bench_serve(cli, runs, work):
    requests = 10_000
    path = os.path.join(work, "requests.jsonl")
    with open(path, "w", encoding="utf-8") as f:
        for case in mixed_cases(requests):
            request = {"command": "compute"}
            request.update({k.replace("_", "-"): v for k, v in case.items() if v != ""})
            f.write(json.dumps(request) + "\n")

    def run_serve():
        with open(path, "rb") as requests_in, open(os.path.join(work, "answers.jsonl"), "wb") as out:
            started = time.perf_counter()
            subprocess.run(["taskset", "-c", "1", cli, "serve"], stdin=requests_in, stdout=out,
                           check=True)
            return time.perf_counter() - started

    elapsed = best(runs, run_serve)
    with open(os.path.join(work, "answers.jsonl"), "rb") as f:
        answers = sum(1 for _ in f)
    print(f"serve, {requests} requests on one core: {elapsed:.3f} s ({answers} answers)")


def bench_dask(cases, runs, work):
    example = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples",
                           "dask_sweep.py")

    def run(workers):
        output = os.path.join(work, "sweep.csv")
        run = subprocess.run([sys.executable, example, "--cases", str(cases), "--workers",
                              str(workers), "--output", output],
                             capture_output=True, text=True, check=True)
        line = run.stdout.strip().splitlines()[-1]
        seconds = float(line.split("computed in ")[1].split(" s")[0])
        return seconds

    one = best(runs, lambda: run(1))
    eight = best(runs, lambda: run(8))
    print(f"dask_sweep, {cases} cases: 1 worker {one:.2f} s ({cases / one:,.0f}/s); "
          f"8 single-threaded workers {eight:.2f} s ({cases / eight:,.0f}/s, {one / eight:.2f}x)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cli", required=True, help="the sluvara-cli of the same build")
    parser.add_argument("--cases", type=int, default=100_000)
    parser.add_argument("--sweep-cases", type=int, default=200_000)
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="sluvara-python-bench") as work:
        bench_compute(args.runs)
        bench_batch(args.cli, mixed_cases(args.cases), args.runs, work)
        bench_sweep(args.cli, args.sweep_cases, args.runs, work)
        bench_serve(args.cli, args.runs, work)
        bench_dask(args.sweep_cases, args.runs, work)


if __name__ == "__main__":
    main()
