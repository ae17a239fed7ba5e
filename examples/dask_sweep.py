#!/usr/bin/python3
"""A roughness-and-discharge sweep of the worked trapezoidal channel, computed
with sluvara.batch on a dask.distributed cluster.

    examples/dask_sweep.py                       # 1,000,000 cases, a local cluster
    examples/dask_sweep.py --cases 20000 --workers 8
    examples/dask_sweep.py --scheduler tcp://host:8786 --output sweep.csv

Case i takes Manning's n and the discharge from an even grid over the two
ranges. The cases are split into partitions; each partition is made and
computed on a worker (sluvara.batch on the worker's threads) and only the
results travel back. The results are written in case order to CSV, or to
Parquet where pyarrow is installed (python3-pyarrow), one row per case:
the case's n and discharge texts, the five outputs, the number of stations,
the depth at the last station and the title of any error.
"""

import argparse
import math
import os
import sys
import time

BASE = dict(shape="trapezoidal", units="english", length="1000", diameter="10",
            slope="0.001", control_depth="5", side="2")

RESULT_COLUMNS = ["case", "n", "discharge", "normalDepth", "normalArea", "criticalDepth",
                  "criticalArea", "control", "stations", "lastDepth", "error"]


def grid(cases):
    """The number of roughness steps, and of discharge steps, for `cases` cases."""
    roughness_steps = max(1, math.isqrt(cases))
    return roughness_steps, max(1, math.ceil(cases / roughness_steps))


def sweep_cases(start, stop, cases, n_range, discharge_range):
    """The cases start..stop-1 of the sweep, as batch's dicts of texts."""
    roughness_steps, discharge_steps = grid(cases)
    n_low, n_high = n_range
    q_low, q_high = discharge_range
    rows = []
    for i in range(start, stop):
        a, b = i % roughness_steps, i // roughness_steps
        n = n_low + (n_high - n_low) * a / max(1, roughness_steps - 1)
        q = q_low + (q_high - q_low) * b / max(1, discharge_steps - 1)
        rows.append(dict(BASE, n=f"{n:.5f}", discharge=f"{q:.3f}"))
    return rows


def compute_partition(start, stop, cases, n_range, discharge_range, jobs):
    """Computes one partition on a worker; returns its rows of results."""
    import pandas
    import sluvara

    frame = pandas.DataFrame(sweep_cases(start, stop, cases, n_range, discharge_range),
                             index=pandas.RangeIndex(start + 1, stop + 1))
    results = sluvara.batch(frame, jobs=jobs)
    stations = results["stations"]
    return pandas.DataFrame({
        "case": results.index,
        "n": frame["n"],
        "discharge": frame["discharge"],
        **{key: results["outputs." + key] for key in
           ("normalDepth", "normalArea", "criticalDepth", "criticalArea", "control")},
        "stations": stations.map(len),
        "lastDepth": stations.map(lambda rows: rows[-1][1] if rows else ""),
        "error": results["error.title"].fillna(""),
    }, columns=RESULT_COLUMNS)


def have_pyarrow():
    try:
        import pyarrow  # noqa: F401
    except ImportError:
        return False
    return True


def write_results(frames, path):
    """Writes the partitions' results, in order, to CSV or Parquet."""
    import pandas

    if path.endswith(".parquet"):
        pandas.concat(frames, ignore_index=True).to_parquet(path, index=False)
        return
    with open(path + ".part", "w", encoding="utf-8", newline="") as out:
        for i, frame in enumerate(frames):
            frame.to_csv(out, index=False, header=(i == 0), lineterminator="\n")
        out.flush()
        os.fsync(out.fileno())
    os.replace(path + ".part", path)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cases", type=int, default=1_000_000, help="cases in the sweep")
    parser.add_argument("--n-range", type=float, nargs=2, default=(0.010, 0.020),
                        metavar=("LOW", "HIGH"), help="Manning's n from LOW to HIGH")
    parser.add_argument("--discharge-range", type=float, nargs=2, default=(50.0, 150.0),
                        metavar=("LOW", "HIGH"), help="discharge (cfs) from LOW to HIGH")
    parser.add_argument("--partitions", type=int, default=None,
                        help="partitions (default: 4 per worker thread, at most 25,000 cases each)")
    parser.add_argument("--scheduler", default=None,
                        help="a running scheduler, tcp://host:8786 (default: a local cluster)")
    parser.add_argument("--workers", type=int, default=None,
                        help="workers of the local cluster (default: one per core)")
    parser.add_argument("--threads-per-worker", type=int, default=1,
                        help="threads of each local worker, each partition computed on all of them")
    parser.add_argument("--output", default=None,
                        help="results file, .csv or .parquet (default: sweep.parquet where "
                             "pyarrow is installed, else sweep.csv)")
    args = parser.parse_args(argv)
    if args.cases < 1:
        parser.error("--cases must be at least 1")
    if args.output is None:
        args.output = "sweep.parquet" if have_pyarrow() else "sweep.csv"
    if args.output.endswith(".parquet") and not have_pyarrow():
        parser.error("Parquet needs pyarrow (apt-get install python3-pyarrow); write .csv instead")
    return args


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    from dask.distributed import Client, LocalCluster

    cluster = None
    if args.scheduler:
        client = Client(args.scheduler)
    else:
        workers = args.workers or len(os.sched_getaffinity(0))
        cluster = LocalCluster(n_workers=workers, threads_per_worker=args.threads_per_worker,
                               processes=True, dashboard_address=None)
        client = Client(cluster)
    try:
        if cluster is not None:
            client.wait_for_workers(len(cluster.workers))
        # Each worker's threads, so that a partition uses all of its worker.
        threads = client.nthreads()
        if not threads:
            sys.exit("dask_sweep: the scheduler has no workers")
        total_threads = sum(threads.values())
        jobs = max(1, min(threads.values()))
        client.run(lambda: __import__("sluvara") and __import__("pandas") and None)

        partitions = args.partitions or max(4 * total_threads, math.ceil(args.cases / 25_000))
        partitions = max(1, min(partitions, args.cases))
        bounds = [args.cases * p // partitions for p in range(partitions + 1)]

        started = time.perf_counter()
        futures = [client.submit(compute_partition, bounds[p], bounds[p + 1], args.cases,
                                 tuple(args.n_range), tuple(args.discharge_range), jobs,
                                 pure=False)
                   for p in range(partitions)]
        frames = client.gather(futures)
        computed = time.perf_counter() - started
        write_results(frames, args.output)
        written = time.perf_counter() - started
        failed = sum(int((frame["error"] != "").sum()) for frame in frames)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    print(f"{args.cases} cases in {partitions} partitions on {len(threads)} workers "
          f"({total_threads} threads): computed in {computed:.2f} s, "
          f"{args.cases / computed:,.0f} cases per second; "
          f"{failed} refused or failed; written to {args.output} after {written:.2f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
