#!/usr/bin/python3
"""A roughness-and-discharge sweep of the worked trapezoidal channel, computed
with sluvara.batch on a dask.distributed cluster.

    examples/dask_sweep.py                       # 1,000,000 cases, a local cluster
    examples/dask_sweep.py --cases 20000 --workers 8
    examples/dask_sweep.py --scheduler tcp://host:8786 --min-workers 16

Case i takes Manning's n and the discharge from an even grid over the two
ranges. The cases are split into partitions; each partition is made and
computed on a worker (sluvara.batch on the worker's threads) and only the
results travel back. The results are written in case order to Parquet, or
to CSV where pyarrow is not installed (saying so) or where the output's name
ends in .csv, one row per case: the case's n and discharge texts, the five
outputs, the number of stations, the depth at the last station and the title
of any error.

Every worker must have the same version of the sluvara module as this
script, and pandas; a worker without them stops the sweep before it starts,
with a message naming the worker.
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


def worker_modules():
    """On a worker: the version of its sluvara module and whether it has
    pandas, each as a text or the reason it cannot be imported."""
    try:
        import sluvara
        version = sluvara.__version__
    except ImportError as error:
        version = None
        missing = str(error)
    else:
        missing = None
    try:
        import pandas  # noqa: F401
        pandas_missing = None
    except ImportError as error:
        pandas_missing = str(error)
    return version, missing, pandas_missing


def worker_problems(modules, workers, version):
    """The lines saying which workers cannot compute the sweep: `modules` is
    client.run(worker_modules)'s answer, `workers` the scheduler's workers."""
    problems = []
    for address, (worker_version, missing, pandas_missing) in sorted(modules.items()):
        name = workers.get(address, {}).get("name", address)
        worker = address if str(name) == address else f"{name} ({address})"
        if worker_version is None:
            problems.append(f"worker {worker} has no sluvara module ({missing}), "
                            f"this script sluvara {version}")
        elif worker_version != version:
            problems.append(f"worker {worker} has sluvara {worker_version}, "
                            f"this script sluvara {version}")
        if pandas_missing is not None:
            problems.append(f"worker {worker} has no pandas ({pandas_missing})")
    return problems


def have_pyarrow():
    try:
        import pyarrow  # noqa: F401
    except ImportError:
        return False
    return True


def write_results(frames, path):
    """Writes the partitions' results, in order, to CSV or Parquet."""
    import pandas

    with open(path + ".part", "wb") as out:
        if path.endswith(".parquet"):
            pandas.concat(frames, ignore_index=True).to_parquet(out, index=False)
        else:
            for i, frame in enumerate(frames):
                out.write(frame.to_csv(index=False, header=(i == 0), lineterminator="\n")
                          .encode("utf-8"))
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
    parser.add_argument("--min-workers", type=int, default=1,
                        help="with --scheduler: wait until this many workers have joined")
    parser.add_argument("--timeout", type=float, default=60,
                        help="seconds to wait for the workers (default: 60)")
    parser.add_argument("--workers", type=int, default=None,
                        help="workers of the local cluster (default: one per core)")
    parser.add_argument("--threads-per-worker", type=int, default=1,
                        help="threads of each local worker, each partition computed on all of them")
    parser.add_argument("--output", default=None,
                        help="results file, .parquet or .csv (default: sweep.parquet; "
                             "CSV instead where pyarrow is not installed)")
    args = parser.parse_args(argv)
    if args.cases < 1:
        parser.error("--cases must be at least 1")
    if args.min_workers < 1:
        parser.error("--min-workers must be at least 1")
    if args.output is None:
        args.output = "sweep.parquet"
    args.instead = None
    if args.output.endswith(".parquet") and not have_pyarrow():
        args.instead = args.output
        args.output = args.output[:-len(".parquet")] + ".csv"
    return args


def main(argv=None):
    args = parse_arguments(sys.argv[1:] if argv is None else argv)
    from dask.distributed import Client, LocalCluster
    import sluvara

    cluster = None
    if args.scheduler:
        try:
            client = Client(args.scheduler, timeout=args.timeout)
        except OSError as error:
            sys.exit(f"dask_sweep: cannot reach the scheduler {args.scheduler}: {error}")
    else:
        workers = args.workers or len(os.sched_getaffinity(0))
        # The dashboard on any free port: another cluster may hold 8787, and
        # Dask would warn on standard error.
        cluster = LocalCluster(n_workers=workers, threads_per_worker=args.threads_per_worker,
                               processes=True, dashboard_address=":0")
        client = Client(cluster)
    try:
        wanted = len(cluster.workers) if cluster else args.min_workers
        try:
            client.wait_for_workers(wanted, timeout=args.timeout)
        except TimeoutError:
            sys.exit(f"dask_sweep: fewer than {wanted} workers joined "
                     f"{args.scheduler or 'the local cluster'} in {args.timeout:g} s")
        # Each worker's threads, so that a partition uses all of its worker.
        threads = client.nthreads()
        if not threads:
            sys.exit("dask_sweep: the scheduler has no workers")
        total_threads = sum(threads.values())
        jobs = max(1, min(threads.values()))
        problems = worker_problems(client.run(worker_modules),
                                   client.scheduler_info()["workers"], sluvara.__version__)
        if problems:
            sys.exit("dask_sweep: " + "\ndask_sweep: ".join(problems) +
                     "\ndask_sweep: every worker needs the same python3-sluvara and python3-pandas")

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
    if args.instead:
        print(f"dask_sweep: pyarrow is not installed, so CSV was written to {args.output} "
              f"instead of Parquet to {args.instead}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
