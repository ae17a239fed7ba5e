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
    same cases with as many jobs (see bench_sweep), and a check that its
    normal depths are compute json's numbers;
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
    """The sweep's goal: COUNT cases in under 0.5 s on 8 threads, within 1.3x
    of sluvara-cli batch --jobs 8 on the same cases. Both run on the same 8
    cores (this process and the batch it starts are pinned to them) and in
    turns, each figure the median of its runs, so that a shared machine whose
    speed drifts slows both alike; the load average is printed beside them.
    The batch is timed in its two formats: jsonl (the default, the objects of
    compute --format json) and csv --numbers full, the cheapest output, whose
    cells are the same single-precision numbers the sweep returns; the goal is
    held against the faster of the two."""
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

    pinned = sorted(os.sched_getaffinity(0))[:8]
    previous = os.sched_getaffinity(0)
    os.sched_setaffinity(0, pinned)

    def run_cli(jobs, *format_arguments):
        started = time.perf_counter()
        with open(os.devnull, "wb") as null:
            subprocess.run([cli, "batch", path, "--jobs", str(jobs), *format_arguments], stdout=null,
                           check=False)
        return time.perf_counter() - started

    def run_sweep(jobs):
        started = time.perf_counter()
        frame = sluvara.sweep(columns, jobs=jobs)
        elapsed = time.perf_counter() - started
        assert len(frame) == count
        return elapsed

    def median(values):
        return sorted(values)[len(values) // 2]

    run_sweep(8)  # the first call imports pandas and maps its arrays
    turns = max(5, 2 * runs + 1)
    print(f"sweep, {count} cases, on cores {pinned[0]}-{pinned[-1]}, medians of {turns} runs in turns:")
    for jobs in (1, 8):
        load = os.getloadavg()[0]
        sweeps, jsonl, full = [], [], []
        for _ in range(turns if jobs == 8 else 3):
            sweeps.append(run_sweep(jobs))
            jsonl.append(run_cli(jobs))
            full.append(run_cli(jobs, "--format", "csv", "--numbers", "full"))
        sweep_time, jsonl_time, csv_time = median(sweeps), median(jsonl), median(full)
        line = (f"  {jobs} thread(s): sweep {sweep_time:.3f} s ({count / sweep_time:,.0f}/s); "
                f"batch --jobs {jobs} jsonl {jsonl_time:.3f} s, csv --numbers full {csv_time:.3f} s; "
                f"sweep / batch {sweep_time / jsonl_time:.2f} and {sweep_time / csv_time:.2f}; "
                f"load {load:.1f} to {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
        if jobs == 8:
            met = sweep_time < 0.5 and sweep_time <= 1.3 * min(jsonl_time, csv_time)
            line += f"\n  goal (< 0.5 s, <= 1.3x the faster batch): {'met' if met else 'NOT met'}"
        print(line)

    def run_stations():
        started = time.perf_counter()
        _, table = sluvara.sweep(columns, jobs=8, stations=True)
        return time.perf_counter() - started, len(table)

    elapsed, rows = min(run_stations() for _ in range(runs))
    print(f"  with the stations table ({rows:,} rows), 8 threads: {elapsed:.3f} s")
    os.sched_setaffinity(0, previous)
    check_sweep_depths(cli, path, columns, count)


def check_sweep_depths(cli, path, columns, count):
    """Every float normal depth of the sweep is the single-precision value of
    the number compute --format json writes (batch's jsonl lines are those
    objects, case by case)."""
    import numpy
    depths = sluvara.sweep(columns, as_arrays=True)["normal_depth"]
    run = subprocess.run([cli, "batch", path], capture_output=True, check=False)
    lines = run.stdout.splitlines()
    assert len(lines) == count == len(depths)
    equal = numbers = 0
    for depth, line in zip(depths, lines):
        value = json.loads(line)["values"]["normalDepth"]
        if value is None:
            equal += bool(numpy.isnan(depth))
        else:
            numbers += 1
            equal += float(numpy.float32(value)) == depth
    print(f"  normal depths: {equal:,} of {count:,} equal to compute json's single-precision numbers "
          f"({numbers:,} numbers, {len(set(depths[~numpy.isnan(depths)])):,} distinct)")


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
    parser.add_argument("--sweep-only", action="store_true", help="only the sweep's goal and check")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="sluvara-python-bench") as work:
        if args.sweep_only:
            bench_sweep(args.cli, args.sweep_cases, args.runs, work)
            return
        bench_compute(args.runs)
        bench_batch(args.cli, mixed_cases(args.cases), args.runs, work)
        bench_sweep(args.cli, args.sweep_cases, args.runs, work)
        bench_serve(args.cli, args.runs, work)
        bench_dask(args.sweep_cases, args.runs, work)


if __name__ == "__main__":
    main()
