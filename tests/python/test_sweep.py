"""sluvara.sweep: the numbers behind batch's texts, as columns."""

import json
import math
import subprocess

import numpy
import pandas
import pytest
import sluvara

from conftest import cases_csv, mixed_cases, option_arguments

OUTPUTS = [("normal_depth", "normalDepth"), ("normal_area", "normalArea"),
           ("critical_depth", "criticalDepth"), ("critical_area", "criticalArea")]


def single(value):
    """True when the float is a single-precision value."""
    return float(numpy.float32(value)) == value


@pytest.fixture(scope="module")
def cases():
    return mixed_cases(700)


@pytest.fixture(scope="module")
def results(cases):
    return sluvara.batch(cases, jobs=3).tolist()


@pytest.mark.parametrize("jobs", [1, 4])
def test_the_numbers_behind_the_texts_of_a_batch(cases, results, jobs):
    frame = sluvara.sweep(pandas.DataFrame(cases), jobs=jobs)
    assert list(frame.columns) == list(sluvara.SWEEP_COLUMNS)
    assert sluvara.SWEEP_COLUMNS == (
        "case", "length", "discharge", "diameter", "n", "slope", "control_depth", "side", "normal_depth",
        "normal_area", "critical_depth", "critical_area", "control", "station_count", "last_distance",
        "last_depth", "error")
    assert frame["case"].tolist() == list(range(1, len(cases) + 1))
    assert {str(t) for t in frame.dtypes[frame.columns.drop(["control", "error"])]} == \
        {"int64", "float64"}
    for row, result in zip(frame.to_dict("records"), results, strict=True):
        out = result["outputs"]
        for column, key in OUTPUTS:
            if out[key] in ("", "----"):
                assert math.isnan(row[column]), (row, result)
            else:
                assert f"{row[column]:.2f}" == out[key] and single(row[column]), (row, result)
        assert row["control"] == (out["control"] or None)
        stations = result["stations"]
        assert row["station_count"] == len(stations)
        if stations:
            for column, cell in (("last_distance", stations[-1][0]), ("last_depth", stations[-1][1])):
                assert (f"{row[column]:.2f}" if cell else "nan") == (cell or str(row[column]))
        error = result["error"]
        if error is None:
            assert row["error"] is None
        else:
            assert row["error"].startswith(error["title"] + ": " + error["text"].replace("\r", " "))


def test_the_float_depths_are_the_single_precision_numbers_of_compute_json(cli, cases):
    """Each float output is the single-precision value compute --format json
    writes among its "values" (batch's jsonl lines are those same objects)."""
    frame = sluvara.sweep(pandas.DataFrame(cases), jobs=4)
    run = subprocess.run([cli, "batch", "-"], input=cases_csv(cases, list(sluvara.BATCH_COLUMNS)),
                         capture_output=True, text=True, check=False)
    lines = [json.loads(line) for line in run.stdout.splitlines()]
    direct = {}
    for i in range(0, len(cases), 7):
        one = subprocess.run([cli, "compute", "--format", "json",
                              *option_arguments({k: v for k, v in cases[i].items() if v != ""})],
                             capture_output=True, text=True, check=False)
        if one.stdout:  # a case compute refuses prints no object
            direct[i] = json.loads(one.stdout)
    assert len(direct) > 40
    assert len(lines) == len(frame)
    numbers = 0
    for i, (row, line) in enumerate(zip(frame.to_dict("records"), lines, strict=True)):
        for source in [line] + ([direct[i]] if i in direct else []):
            for column, key in OUTPUTS:
                value = source["values"][key]
                if value is None:
                    assert math.isnan(row[column]), (i, column)
                else:
                    assert row[column] == float(numpy.float32(value)), (i, column, value)
                    numbers += 1
    assert numbers > 1000


def test_inputs_as_compute_read_them(cases, results):
    frame = sluvara.sweep(pandas.DataFrame(cases[:13]), jobs=2)
    computed = frame.iloc[0]
    assert computed[["length", "discharge", "diameter", "n", "slope", "control_depth",
                     "side"]].tolist() == [1000.0, 100.0, 10.0, float(numpy.float32(0.013)),
                                           float(numpy.float32(0.001)), 5.0, 2.0]
    # An empty control depth: the depth the profile started from, critical.
    circular = frame.iloc[3]
    assert cases[3]["control_depth"] == "" and circular["control_depth"] == circular["critical_depth"]
    assert math.isnan(circular["side"])  # a circular section has none
    # A text that is no number is NaN.
    assert cases[9]["length"] == "1OO" and math.isnan(frame.iloc[9]["length"])
    assert frame.iloc[9]["n"] == float(numpy.float32(cases[9]["n"]))


def test_stations_as_a_long_table_of_the_profiles_numbers(cli, results):
    picked = [0, 1, 2, 4, 6, 11, 12]  # every shape, and two that failed part way
    given = mixed_cases(13)
    frame, table = sluvara.sweep(pandas.DataFrame([given[i] for i in picked]), stations=True)
    assert list(table.columns) == list(sluvara.SWEEP_STATION_COLUMNS)
    assert table["case"].tolist() == [c for c, count in enumerate(frame["station_count"], 1)
                                      for _ in range(count)]
    assert table["station"].tolist() == [s for count in frame["station_count"]
                                         for s in range(1, count + 1)]
    for case, i in enumerate(picked, 1):
        rows = table[table["case"] == case].drop(columns=["case", "station"]).to_numpy()
        texts = [["" if math.isnan(v) else f"{v:.2f}" for v in row] for row in rows]
        assert texts == results[i]["stations"]
    # The distances and depths are the profile's single-precision stations,
    # as analyze gives them.
    case = {k: v for k, v in given[0].items() if v != ""}
    case["width"] = case.pop("diameter")
    run = subprocess.run([cli, "analyze", "--format", "json", *option_arguments(case)],
                         capture_output=True, check=True)
    accuracy = json.loads(run.stdout)["accuracy"]["stations"]
    first = table[table["case"] == 1]
    assert first["distance"].tolist() == [float(numpy.float32(s["distance"])) for s in accuracy]
    assert first["depth"].tolist() == [float(numpy.float32(s["depth"])) for s in accuracy]
    # With no control depth the profile starts at critical depth: the same
    # single-precision value as the sweep's.
    case = {k: v for k, v in given[3].items() if v != ""}
    run = subprocess.run([cli, "analyze", "--format", "json", *option_arguments(case)],
                         capture_output=True, check=True)
    start = json.loads(run.stdout)["accuracy"]["stations"][0]["depth"]
    circular = sluvara.sweep(pandas.DataFrame([given[3]])).iloc[0]
    assert circular["critical_depth"] == circular["control_depth"] == float(numpy.float32(start))


def test_columns_of_numbers_one_value_for_all_and_arrays_out():
    discharge = numpy.linspace(50, 150, 40)
    n = numpy.full(40, 0.013)
    n[7] = numpy.nan
    arrays = sluvara.sweep(dict(shape="trapezoidal", length=1000, discharge=discharge, width=10.0,
                                n=n, slope=0.001, control_depth=5, side=2), as_arrays=True)
    assert list(arrays) == list(sluvara.SWEEP_COLUMNS)
    assert all(isinstance(a, numpy.ndarray) and len(a) == 40 for a in arrays.values())
    # A number is the text of its repr, so that the same case as texts is the same.
    texts = sluvara.sweep(dict(shape=["trapezoidal"] * 40, length="1000",
                               discharge=[repr(float(q)) for q in discharge], width="10.0",
                               n=["" if math.isnan(v) else repr(float(v)) for v in n],
                               slope="0.001", control_depth=5.0, side="2"), as_arrays=True)
    for name in sluvara.SWEEP_COLUMNS:
        assert numpy.array_equal(arrays[name], texts[name],
                                 equal_nan=arrays[name].dtype.kind == "f"), name
    assert arrays["error"][7] == ("Insufficient Input Data: All values for channel geometry "
                                  "must be entered  before calculating a water-surface profile. "
                                  "(column n)")
    assert arrays["discharge"][3] == float(numpy.float32(discharge[3]))
    one = sluvara.compute(shape="trapezoidal", length=1000, discharge=float(discharge[3]), width=10.0,
                          n=0.013, slope=0.001, control_depth=5, side=2)
    assert f"{arrays['normal_depth'][3]:.2f}" == one["outputs"]["normalDepth"]


@pytest.mark.parametrize("cases, error, message", [
    (dict(shape="circular", length=1, discharge=1, diameter=1, n=0.013), ValueError,
     "^missing column 'slope'$"),
    (dict(shape="circular", length=1, discharge=1, diameter=1, n=0.013, slope=0.01, colour="red"),
     ValueError, "^unknown column 'colour'$"),
    (dict(shape="circular", length=1, discharge=1, diameter=1, width=1, n=0.013, slope=0.01),
     ValueError, "^columns 'diameter' and 'width' name the same input$"),
    (dict(shape="circular", length=[1, 2], discharge=[1, 2, 3], diameter=1, n=0.013, slope=0.01),
     ValueError, "one value per case"),
    (dict(shape="circular", length=[[1, 2]], discharge=1, diameter=1, n=0.013, slope=0.01),
     ValueError, "^column 'length' must hold one value per case$"),
    (dict(shape="circular", length=[b"1"], discharge=1, diameter=1, n=0.013, slope=0.01),
     TypeError, "length must be a str or a number, not bytes"),
    ([dict(shape="circular")], TypeError, "a DataFrame or a dict of columns"),
])
def test_wrong_usage_raises(cases, error, message):
    with pytest.raises(error, match=message):
        sluvara.sweep(cases, jobs=1)


@pytest.mark.parametrize("options", [dict(jobs=0), dict(jobs=1.5), dict(errors="ignore")])
def test_jobs_and_errors_are_checked(options):
    with pytest.raises((ValueError, TypeError)):
        sluvara.sweep(dict(shape="circular", length=1, discharge=1, diameter=1, n=0.013,
                           slope=0.01), **options)


def test_the_index_of_a_frame_is_kept_and_an_empty_one_gives_no_rows():
    frame = pandas.DataFrame(dict(shape="circular", length=[1000, 500], discharge=[20.0, 10],
                                  diameter=4, n=0.013, slope=0.001), index=["a", "b"])
    assert sluvara.sweep(frame).index.tolist() == ["a", "b"]
    empty = sluvara.sweep(frame.iloc[:0])
    assert list(empty.columns) == list(sluvara.SWEEP_COLUMNS) and len(empty) == 0


def test_a_signal_stops_a_sweep_and_the_next_one_runs():
    import signal

    def interrupt(*_):
        raise KeyboardInterrupt

    count = 2_000_000
    many = dict(shape="u-shaped", length=1000, discharge=numpy.linspace(5, 15, count),
                diameter=3, n=0.013, slope=0.001, control_depth=2.5)
    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.05)
        with pytest.raises(KeyboardInterrupt):
            sluvara.sweep(many, jobs=1)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    few = {k: (v[:3] if isinstance(v, numpy.ndarray) else v) for k, v in many.items()}
    assert sluvara.sweep(few)["error"].tolist() == [None] * 3
