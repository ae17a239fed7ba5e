"""Gradually varied flow profiles from Python, on the engine of sluvara-cli.

    >>> import sluvara
    >>> r = sluvara.compute(shape="trapezoidal", units="english", length="1000",
    ...                     discharge="100", width="10", n="0.013", slope="0.001",
    ...                     control_depth="5", side="2")
    >>> r["outputs"]["normalDepth"]
    '1.72'

compute() returns the object that `sluvara-cli compute --format json` prints,
batch() the lines of `sluvara-cli batch` as a sequence (a DataFrame for a
DataFrame).
"""

import collections.abc
import json
import operator
import os
import sys

from ._sluvara import (BATCH_COLUMNS, FRAME_COLUMNS, STATION_COLUMNS, __version__,
                       analyze_json as _analyze_json, batch_columns as _batch_columns,
                       batch_results as _batch_results, compute,
                       section_json as _section_json)

__all__ = ["compute", "analyze", "section", "batch", "stations_frame", "BatchResults", "BATCH_COLUMNS",
           "FRAME_COLUMNS",
           "STATION_COLUMNS"]


def analyze(**options):
    """The analysis of the profile compute would compute: the object of
    `sluvara-cli analyze --format json` (profile type, normal and critical
    sections, a conduit's capacity, accuracy, a jump), from compute's keywords
    and at_depth, upstream_depth (the depths of analyze's --at-depth and
    --upstream-depth). Its last member, "error", is None or the message
    analyze prints: a failed computation's, with what could still be
    analysed, or a refused input's, the result then holding only shape,
    units and error. Wrong usage raises as compute does."""
    return json.loads(_analyze_json(**options))


def section(*, points, roughness, slope, discharge=None, depth=None, units="english", banks=None,
            composite_n=False):
    """Uniform and critical flow in an irregular or compound section: the
    object of `sluvara-cli section --format json` (normalDepth,
    criticalDepth, criticalDepths with the least energy first, properties,
    notes). points: [(station, elevation), ...] left to right; roughness:
    {"n": n}, {"breaks": [(station, n), ...]} or {"left": n, "channel": n,
    "right": n} with banks=(left, right); one of discharge and depth. A
    section or flow that cannot be computed raises ValueError with the
    message sluvara-cli prints."""
    request = {"units": units, "points": [list(point) for point in points], "roughness": roughness}
    if banks is not None:
        request["banks"] = list(banks)
    if composite_n:
        request["compositeN"] = True
    answer = json.loads(_section_json(json.dumps(request), slope, discharge, depth))
    if "error" in answer:
        raise ValueError(answer["error"])
    return answer


def _default_jobs():
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def _is_data_frame(cases):
    pandas = sys.modules.get("pandas")  # no DataFrame can exist before pandas is imported
    return pandas is not None and isinstance(cases, pandas.DataFrame)


class BatchResults(collections.abc.Sequence):
    """The results of batch() for an iterable of cases, in input order.

    A read-only sequence: len(), indexing (negative too), slices (as lists),
    iteration, `in`, and == with a list or tuple of the same dicts. Each item
    is the dict of the case's line of `sluvara-cli batch`, made the first time
    it is asked for and the same object after that; list(results) gives a
    plain list. The cases are computed, all of them, before batch() returns.
    """

    __slots__ = ("_store",)

    def __init__(self, store):
        self._store = store

    def __len__(self):
        return len(self._store)

    def __getitem__(self, index):
        if isinstance(index, slice):
            start, stop, step = index.indices(len(self._store))
            if step == 1:
                return self._store.items(start, stop)
            item = self._store.item
            return [item(i) for i in range(start, stop, step)]
        return self._store.item(operator.index(index))

    def __iter__(self):
        # Made a block at a time: one call into the module for many dicts.
        count = len(self._store)
        for start in range(0, count, 256):
            yield from self._store.items(start, start + 256)

    def __eq__(self, other):
        if not isinstance(other, (list, tuple, BatchResults)):
            return NotImplemented
        return len(self) == len(other) and all(a == b for a, b in zip(self, other))

    __hash__ = None

    def __repr__(self):
        return repr(list(self))

    def tolist(self):
        """Every result, as a list."""
        return self._store.items(0, len(self._store))

    def __reduce__(self):
        # Pickled (to another process, a Dask worker's answer) as the list.
        return (list, (self.tolist(),))


def batch(cases, jobs=None):
    """Computes many cases, each a dict with the columns of a batch file
    (shape, units, length, discharge, diameter, n, slope, control_depth, side,
    name), on `jobs` threads (default: the number of cores).

    Returns one result per case in the order given: for an iterable, a
    BatchResults sequence of the objects `sluvara-cli batch` writes as lines,
    "case" (counted from 1) first; for a pandas DataFrame, a DataFrame on the same index with the
    columns FRAME_COLUMNS (inputs, outputs and error under dotted names, the
    stations as lists of texts). None or NaN is an empty field. A case that
    cannot be computed is a result with its error; a column that no batch
    file may have, or a missing required one, raises ValueError.
    """
    if jobs is None:
        jobs = _default_jobs()
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs must be an int, not {type(jobs).__name__}")
    if not _is_data_frame(cases):
        return BatchResults(_batch_results(cases, jobs))

    import pandas
    columns = {}
    for name in cases.columns:
        column = cases[name]
        if not isinstance(name, str) or isinstance(column, pandas.DataFrame):
            raise ValueError(f"column names must be single texts, not {name!r}")
        values = column.astype(object)
        columns[name] = values.where(column.notna(), None).tolist()
    results = _batch_columns(columns, len(cases), jobs)
    return pandas.DataFrame(results, index=cases.index, columns=list(FRAME_COLUMNS))


def _number(text):
    return float(text) if text else float("nan")


def stations_frame(result):
    """The stations of a result (from compute, batch, or a row of batch's
    DataFrame) as a pandas DataFrame of numbers, one column per heading of the
    table (Distance, Depth, Energy, Area, Velocity, Top, F+M); a cell that
    the computation never reached is NaN."""
    import pandas
    stations = result["stations"]
    rows = [[_number(cell) for cell in row] for row in stations]
    return pandas.DataFrame(rows, columns=list(STATION_COLUMNS), dtype=float)
