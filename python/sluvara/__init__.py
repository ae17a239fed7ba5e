"""Gradually varied flow profiles from Python, on the engine of sluvara-cli.

    >>> import sluvara
    >>> r = sluvara.compute(shape="trapezoidal", units="english", length="1000",
    ...                     discharge="100", width="10", n="0.013", slope="0.001",
    ...                     control_depth="5", side="2")
    >>> r["outputs"]["normalDepth"]
    '1.72'

compute() returns the object that `sluvara-cli compute --format json` prints,
batch() the lines of `sluvara-cli batch` as a sequence (a DataFrame for a
DataFrame), sweep() many cases as columns of numbers, design() and rating()
the answers of `sluvara-cli design` and `rating`.

Units: English (ft, cfs, ft/s) or SI (m, m³/s, m/s), as `units` says; slopes
and n have none.
"""

import collections.abc
import json
import operator
import os
import sys

from ._sluvara import (BATCH_COLUMNS, FRAME_COLUMNS, STATION_COLUMNS, SWEEP_COLUMNS, __version__,
                       analyze_json as _analyze_json, batch_columns as _batch_columns,
                       batch_results as _batch_results, compute_case as _compute_case,
                       culvert_json as _culvert_json, design_json as _design_json, names as _names,
                       rating_json as _rating_json,
                       section_json as _section_json, sweep_columns as _sweep_columns)

__all__ = ["compute", "analyze", "batch", "sweep", "design", "rating", "culvert", "section", "stations_frame",
           "BatchResults", "Error", "InputError", "ComputeError", "BATCH_COLUMNS", "FRAME_COLUMNS",
           "STATION_COLUMNS", "SWEEP_COLUMNS", "SWEEP_STATION_COLUMNS"]

# SWEEP_COLUMNS, the columns of sweep() in order: the case number, the inputs
# as Compute read them, the outputs, the stations' count and the last one, the
# error.
# The columns of sweep()'s stations table, one row per station.
SWEEP_STATION_COLUMNS = ("case", "station", "distance", "depth", "energy", "area", "velocity",
                         "top", "fm")


class Error(ValueError):
    """A case that did not compute, raised with errors="raise".

    title and text are the message as the window shows it; field is the
    keyword (in batch and sweep the column) it is about, or None; case is
    the case number in a batch or sweep, or None. str() gives the message on
    one line, each carriage return a blank, with the field and the case.
    """

    def __init__(self, title, text, field=None, case=None):
        self.title = title
        self.text = text
        self.field = field
        self.case = case
        line = f"{title}: {text}".replace("\r", " ")
        if field is not None:
            # A case of a batch or a sweep gives its fields as columns.
            line += f" ({'keyword' if case is None else 'column'} {field})"
        if case is not None:
            line = f"case {case}: {line}"
        super().__init__(line)

    def __reduce__(self):
        return (type(self), (self.title, self.text, self.field, self.case))


class InputError(Error):
    """An input refused: a text that is no number ("Input Error"), a zero
    length, discharge, size or n ("Insufficient Input Data"), a zero slope
    ("Slope Error"), a value beyond single precision ("Unknown error"), or a
    batch row's shape or units that name none."""


class ComputeError(Error):
    """A computation that stopped part way ("Invalid Channel Geometry")."""


def _raising(errors):
    if errors not in ("return", "raise"):
        raise ValueError(f"errors must be 'return' or 'raise', not {errors!r}")
    return errors == "raise"


def _raise_problem(problem, width=False):
    """Raises a problem of the module: (case, title, text, field, failed)."""
    case, title, text, field, failed = problem
    if width and field == "diameter":
        field = "width"
    raise (ComputeError if failed else InputError)(title, text, field, case)


def compute(*, shape=None, units=None, length=None, discharge=None, diameter=None, width=None,
            n=None, slope=None, control_depth=None, side=None, name=None, errors="return"):
    """One profile from the texts typed into the window's fields.

    Each value is a field's text (an int or a float is written as Python's
    repr; None is an option not given): shape (trapezoidal, circular,
    u-shaped, elongated-circular), units ("english": ft and cfs, the
    default; "si": m and m³/s), length [ft|m], discharge [cfs|m³/s],
    diameter, or width (a trapezoid's bottom width) [ft|m], n (Manning's n),
    slope (invert slope), control_depth [ft|m] (empty: start at critical
    depth), side (a trapezoid's side slope m, or an elongated circular
    section's side height [ft|m]), name (the channel's name).

    Returns the dict of `sluvara-cli compute --format json`. A refused input
    or a failed computation is a result with its "error"; with
    errors="raise" it raises InputError naming the keyword, or ComputeError.
    Wrong usage raises TypeError or ValueError.
    """
    raising = _raising(errors)
    result, problem = _compute_case(shape=shape, units=units, length=length, discharge=discharge,
                                    diameter=diameter, width=width, n=n, slope=slope,
                                    control_depth=control_depth, side=side, name=name)
    if raising and problem is not None:
        _raise_problem(problem, width=width is not None)
    return result


def analyze(*, shape=None, units=None, length=None, discharge=None, diameter=None, width=None,
            n=None, slope=None, control_depth=None, side=None, name=None, at_depth=None,
            upstream_depth=None, errors="return"):
    """The analysis of the profile compute would compute: the object of
    `sluvara-cli analyze --format json` (profile type, normal and critical
    sections, a conduit's capacity, accuracy, a jump), from compute's
    keywords (length [ft|m], discharge [cfs|m³/s], ...) and at_depth,
    upstream_depth [ft|m] (analyze's --at-depth and
    --upstream-depth). Its last member, "error", is None or the message
    analyze prints: a failed computation's, with what could still be
    analysed, or a refused input's, the result then holding only shape,
    units and error; with errors="raise" a refused input raises InputError.
    Wrong usage raises as compute does."""
    raising = _raising(errors)
    options = dict(shape=shape, units=units, length=length, discharge=discharge,
                   diameter=diameter, width=width, n=n, slope=slope,
                   control_depth=control_depth, side=side, name=name)
    result = json.loads(_analyze_json(**options, at_depth=at_depth,
                                      upstream_depth=upstream_depth))
    if raising and result["error"] is not None:
        _, problem = _compute_case(**options)
        if problem is not None and not problem[4]:
            _raise_problem(problem, width=width is not None)
    return result


def design(*, shape=None, units=None, solve=None, discharge=None, depth=None, diameter=None,
           width=None, n=None, slope=None, side=None, max_depth_ratio=None, errors="return"):
    """Manning's equation of uniform flow solved for the one quantity `solve`
    names, as `sluvara-cli design` solves it (double precision, 1.486 in
    English units).

    solve is "discharge" [cfs|m³/s], "depth" (uniform-flow depth [ft|m]),
    "diameter" or "width" [ft|m], "n", "slope" or "side"; every other
    quantity is given once as a field's text (side only for trapezoidal and
    elongated circular sections). max_depth_ratio (0 < R <= 1, instead of
    depth) sizes a closed conduit, with its standard size.

    Returns the object of `sluvara-cli design --format json` (value None when
    no value carries the flow; the notes say why) with "error" last: None,
    or for a refused text the message, the result then holding only shape,
    units, solve and error; with errors="raise" a refused text raises
    InputError naming the keyword. Wrong usage raises ValueError or
    TypeError.
    """
    raising = _raising(errors)
    quantities = dict(discharge=discharge, depth=depth, diameter=diameter, width=width, n=n,
                      slope=slope, side=side)
    answer, problem = _design_json({k: v for k, v in quantities.items() if v is not None},
                                   shape, units, solve, max_depth_ratio)
    if problem is not None:
        if raising:
            _raise_problem(problem)
        shape_name, units_name = _names(shape, units)
        return {"shape": shape_name, "units": units_name, "solve": solve,
                "error": {"title": problem[1], "text": problem[2]}}
    result = json.loads(answer)
    result["error"] = None
    return result


def rating(*, shape=None, units=None, diameter=None, width=None, n=None, slope=None, side=None,
           discharges=None, from_=None, to=None, steps=None, errors="return"):
    """Normal depth, critical depth, and the velocity and Froude number at
    normal depth, for a series of discharges, as `sluvara-cli rating` lists
    them.

    The geometry is given as compute's field texts: diameter or width
    [ft|m], n, slope, side. The discharges [cfs|m³/s] are a sequence
    (`discharges`), or `steps` evenly spaced ones from `from_` to `to`, both
    included (2 <= steps <= 100000).

    Returns {"shape", "units", "rows", "error"}: rows are the objects of
    `sluvara-cli rating --format json` (discharge, normal_depth,
    critical_depth, velocity, froude, flag, then normalDepth and
    criticalDepth again under the camelCase names; None where a value does
    not exist), error None, or for a refused text the message and no rows; with
    errors="raise" a refused text raises InputError naming the keyword.
    """
    raising = _raising(errors)
    geometry = dict(diameter=diameter, width=width, n=n, slope=slope, side=side)
    answer, problem = _rating_json({k: v for k, v in geometry.items() if v is not None},
                                   shape, units, discharges, from_, to, steps)
    shape_name, units_name = _names(shape, units)
    result = {"shape": shape_name, "units": units_name, "rows": [], "error": None}
    if problem is not None:
        if raising:
            _raise_problem(problem)
        result["error"] = {"title": problem[1], "text": problem[2]}
        return result
    result["rows"] = json.loads(answer)
    return result


def culvert(*, units=None, barrel=None, diameter=None, span=None, barrels=None, length=None,
            slope=None, n=None, inlet=None, discharge=None, tailwater=None,
            tailwater_channel=None, crest_height=None, crest_length=None,
            weir_coefficient=None, tailwater_section=None, tailwater_slope=None, errors="return"):
    """The headwater a culvert needs (FHWA HDS-5) under inlet and outlet
    control, as `sluvara-cli culvert` computes it.

    units ("english": ft, cfs; "si": m, m³/s), barrel ("circular" or "box"),
    diameter (a pipe's diameter or a box's rise [ft|m]), span (a box's width
    [ft|m]), barrels (identical barrels sharing the flow), length [ft|m],
    slope [ft/ft|m/m], n (Manning's n), inlet (one of `sluvara-cli culvert
    --list-inlets`), discharge [cfs|m³/s], tailwater (a depth [ft|m]) or
    tailwater_channel ("width=..,side=..,n=..,slope=..") or tailwater_section
    (a section file's path, as `sluvara-cli section --section` reads it) with
    tailwater_slope [ft/ft|m/m], its normal depth above its lowest point; for a road
    that may overtop crest_height (above the inlet invert [ft|m]),
    crest_length [ft|m] and weir_coefficient; each a str or a number, None
    for an option not given.

    Returns the object of `sluvara-cli culvert --format json`; a refused
    input is {"error": {"title", "text"}}, and with errors="raise" raises
    InputError instead.
    """
    raising = _raising(errors)
    given = dict(units=units, barrel=barrel, diameter=diameter, span=span, barrels=barrels,
                 length=length, slope=slope, n=n, inlet=inlet, discharge=discharge,
                 tailwater=tailwater, tailwater_channel=tailwater_channel,
                 crest_height=crest_height, crest_length=crest_length,
                 weir_coefficient=weir_coefficient, tailwater_section=tailwater_section,
                 tailwater_slope=tailwater_slope)
    answer, problem = _culvert_json({k.replace("_", "-"): v for k, v in given.items()
                                     if v is not None})
    if problem is not None:
        if raising:
            _raise_problem(problem)
        return {"error": {"title": problem[1], "text": problem[2]}}
    return json.loads(answer)


def _default_jobs():
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return os.cpu_count() or 1


def _jobs(jobs):
    if jobs is None:
        return _default_jobs()
    if isinstance(jobs, bool) or not isinstance(jobs, int):
        raise TypeError(f"jobs must be an int, not {type(jobs).__name__}")
    return jobs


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


def batch(cases, jobs=None, errors="return"):
    """Computes many cases, each a dict with the columns of a batch file
    (shape, units, length [ft|m], discharge [cfs|m³/s], diameter or width
    [ft|m], n, slope, control_depth or control-depth [ft|m], side, name: the
    texts of compute's keywords), on `jobs` threads (default: the number of
    cores).

    Returns one result per case in the order given: for an iterable, a
    BatchResults sequence of the objects `sluvara-cli batch` writes as lines,
    "case" (counted from 1) first; for a pandas DataFrame, a DataFrame on the
    same index with the columns FRAME_COLUMNS (inputs, outputs and error
    under dotted names, the stations as lists of texts, and the numbers of
    "values" but its stations as floats: values.normalDepth ...
    values.controlDepth [ft|m, ft²|m²], NaN for null). A column a case
    leaves out, None or NaN is an empty field (a short row of
    csv.DictReader too). A case that cannot be computed is a result with its
    error; with errors="raise" the first such case raises InputError or
    ComputeError naming the column and the case. A column no batch file may
    have, one named twice, or a required one no case names raises
    ValueError.
    """
    raising = _raising(errors)
    jobs = _jobs(jobs)
    if not _is_data_frame(cases):
        store = _batch_results(cases, jobs)
        if raising and store.problem() is not None:
            _raise_problem(store.problem())
        return BatchResults(store)

    import pandas
    columns = {}
    for name in cases.columns:
        column = cases[name]
        if not isinstance(name, str) or isinstance(column, pandas.DataFrame):
            raise ValueError(f"column names must be single texts, not {name!r}")
        values = column.astype(object)
        columns[name] = values.where(column.notna(), None).tolist()
    results = _batch_columns(columns, len(cases), jobs)
    problem = results.pop("problem")
    if raising and problem is not None:
        _raise_problem(problem)
    return pandas.DataFrame(results, index=cases.index, columns=list(FRAME_COLUMNS))


def _sweep_column(name, values, count):
    """A column as the module takes it: float64 numbers, or a list of values."""
    import numpy
    if isinstance(values, list) and values and isinstance(values[0], str):
        return values  # texts, read one by one as they are: no numpy array of them first
    if isinstance(values, (str, bytes)) or numpy.ndim(values) == 0:
        return (values,)  # one value for every case
    pandas = sys.modules.get("pandas")
    if pandas is not None and isinstance(values, pandas.Series):
        if values.dtype.kind in "iuf":
            return numpy.ascontiguousarray(values.to_numpy(), dtype=numpy.float64)
        return values.astype(object).where(values.notna(), None).tolist()
    array = numpy.asarray(values)
    if array.ndim != 1:
        raise ValueError(f"column '{name}' must hold one value per case")
    if array.dtype.kind in "iuf":
        return numpy.ascontiguousarray(array, dtype=numpy.float64)
    return list(values) if array.dtype.kind == "O" else array.tolist()


def sweep(cases, jobs=None, stations=False, as_arrays=False, errors="return"):
    """Computes many cases given as columns, straight into columns of
    numbers: the columnar way through large sweeps.

    `cases` is a pandas DataFrame or a dict of columns (numpy arrays,
    sequences, or one value for every case) named as batch's columns
    (shape, units, length, discharge, diameter or width, n, slope,
    control_depth or control-depth, side; a name column is taken and
    unused). A number column is read as the text of its shortest round trip
    (the value Python's repr writes); NaN, None or an empty text is an empty
    field. The cases are computed on `jobs` threads (default: the number of
    cores) with the GIL released.

    Returns a DataFrame (on the frame's index) or, with as_arrays=True, a
    dict of numpy arrays, with the columns SWEEP_COLUMNS: case (from 1); the
    inputs as Compute read them, in single precision (length, discharge,
    length and diameter [ft|m], discharge [cfs|m³/s], n, slope, side, NaN
    where empty or not a number; control_depth [ft|m] is the depth the
    profile started from);
    normal_depth, critical_depth [ft|m], normal_area, critical_area
    [ft²|m²]: the single-precision values behind compute's "0.00" texts, NaN
    where not computed (the normal depth too when the slope is not
    positive); control ("upstream", "downstream" or None); station_count;
    last_distance, last_depth [ft|m] of the last station; error (None, or
    "Title: text (column NAME)" on one line).

    With stations=True it returns (cases, stations): the second a long
    table with the columns SWEEP_STATION_COLUMNS, one row per station of
    every case (distance, depth [ft|m], energy [ft|m], area [ft²|m²],
    velocity [ft/s|m/s], top [ft|m], fm [ft³|m³]; NaN where a failure cut a
    row short). With errors="raise" the first case that did not compute
    raises InputError or ComputeError naming the column and the case.
    An unknown column, one named twice or a required one missing raises
    ValueError.
    """
    raising = _raising(errors)
    jobs = _jobs(jobs)
    frame = _is_data_frame(cases)
    if frame:
        index = cases.index
        items = []
        for name in cases.columns:
            if not isinstance(name, str) or cases.columns.tolist().count(name) > 1:
                raise ValueError(f"column names must be single texts, not {name!r}")
            items.append((name, cases[name]))
        count = len(cases)
    elif isinstance(cases, collections.abc.Mapping):
        items = list(cases.items())
        lengths = {len(v) for _, v in items if not isinstance(v, (str, bytes)) and hasattr(v, "__len__")}
        if len(lengths) > 1:
            raise ValueError("the columns must all hold one value per case")
        count = lengths.pop() if lengths else 1
    else:
        raise TypeError(f"cases must be a DataFrame or a dict of columns, not {type(cases).__name__}")
    columns = {}
    for name, values in items:
        if not isinstance(name, str):
            raise ValueError(f"column names must be texts, not {name!r}")
        columns[name] = _sweep_column(name, values, count)
    results = _sweep_columns(columns, count, jobs, bool(stations))
    problem = results.pop("problem")
    if raising and problem is not None:
        _raise_problem(problem)
    table = {name: results.pop("stations." + name) for name in SWEEP_STATION_COLUMNS} \
        if stations else None
    import numpy
    arrays = {name: results[name] for name in SWEEP_COLUMNS}
    for name in ("control", "error"):
        arrays[name] = numpy.array(arrays[name], dtype=object)
    if not as_arrays:
        import pandas
        arrays = pandas.DataFrame(arrays, index=index if frame else None, copy=False)
        if table is not None:
            table = pandas.DataFrame(table, copy=False)
    return (arrays, table) if stations else arrays


def _number(text):
    return float(text) if text else float("nan")


def stations_frame(result):
    """The stations of a result (from compute, batch, or a row of batch's
    DataFrame) as a pandas DataFrame of numbers, one column per heading of the
    table: Distance, Depth, Energy [ft|m], Area [ft²|m²], Velocity
    [ft/s|m/s], Top [ft|m], F+M [ft³|m³]; the discharge [cfs|m³/s] is the
    result's. A cell that the computation never reached is NaN."""
    import pandas
    stations = result["stations"]
    rows = [[_number(cell) for cell in row] for row in stations]
    return pandas.DataFrame(rows, columns=list(STATION_COLUMNS), dtype=float)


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
