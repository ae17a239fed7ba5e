"""sluvara.batch against sluvara-cli batch: order, identity, DataFrames."""

import csv
import io
import json
import math
import pickle
import signal
import time

import pandas
import pytest
import sluvara

from conftest import as_json_line, cases_csv, mixed_cases, run_batch_lines

COLUMNS = list(sluvara.BATCH_COLUMNS)


@pytest.fixture(scope="module")
def cases():
    return mixed_cases(700)


@pytest.fixture(scope="module")
def expected(cli, cases):
    return run_batch_lines(cli, cases, COLUMNS, jobs=3)


@pytest.mark.parametrize("jobs", [1, 4])
def test_results_match_the_command_line_in_order(cases, expected, jobs):
    results = sluvara.batch(cases, jobs=jobs)
    assert isinstance(results, sluvara.BatchResults)
    assert len(results) == len(cases)
    assert [r["case"] for r in results] == list(range(1, len(cases) + 1))
    assert [as_json_line(r) for r in results] == expected
    errors = {r["error"]["title"] for r in results if r["error"]}
    assert errors == {"Channel Type Unknown", "Units Unknown", "Input Error", "Slope Error",
                      "Invalid Channel Geometry"}


def test_the_results_read_as_a_list_of_the_same_dicts(cases, expected):
    results = sluvara.batch(cases[:40], jobs=3)
    plain = [json.loads(line) for line in expected[:40]]
    assert results == plain and plain == results and results != plain[:-1]
    assert results[-1] is results[39] and results[39]["case"] == 40
    assert [r["case"] for r in results[35::2]] == [36, 38, 40]
    assert results[5] in results and results.index(results[7]) == 7
    with pytest.raises(IndexError):
        results[40]
    with pytest.raises(TypeError):
        results["1"]
    listed = results.tolist()
    assert isinstance(listed, list) and listed[0] is results[0]
    assert json.dumps(listed[3]) == json.dumps(plain[3])
    assert pickle.loads(pickle.dumps(results)) == plain


def test_any_iterable_of_mappings(cases, expected):
    class Row:
        """A mapping that is not a dict."""
        def __init__(self, row):
            self.row = row

        def keys(self):
            return self.row.keys()

        def items(self):
            return self.row.items()

        def __getitem__(self, key):
            return self.row[key]

    results = sluvara.batch((Row(c) for c in cases[:30]), jobs=2)
    assert [as_json_line(r) for r in results] == expected[:30]
    assert sluvara.batch([], jobs=4) == []


def test_optional_columns_may_be_left_out_or_none(cli):
    cases = [dict(shape="circular", length="500", discharge="2", diameter="1.5", n="0.013",
                  slope="0.01")] * 3
    expected = run_batch_lines(cli, cases, ["shape", "length", "discharge", "diameter", "n",
                                            "slope"])
    assert [as_json_line(r) for r in sluvara.batch(cases, jobs=2)] == expected
    with_none = [dict(c, units=None, control_depth=None, side=float("nan"), name=None)
                 for c in cases]
    assert [as_json_line(r) for r in sluvara.batch(with_none)] == expected


def test_an_empty_field_is_left_out_none_nan_or_a_short_row(cli):
    full = dict(shape="circular", length="500", discharge="2", diameter="1.5", n="0.013",
                slope="0.01")
    columns = list(full)
    texts = [full, dict(full, discharge=""), dict(full, diameter=""), dict(full, n=""),
             dict(full, n="", slope="")]
    expected = run_batch_lines(cli, texts, columns)
    given = [full, dict(full, discharge=None), {k: v for k, v in full.items() if k != "diameter"},
             dict(full, n=float("nan")), dict(full, n=None, slope=None)]
    assert [as_json_line(r) for r in sluvara.batch(given, jobs=2)] == expected
    assert [r["error"]["title"] for r in sluvara.batch(given[1:])] == \
        ["Insufficient Input Data"] * 4
    # csv.DictReader gives None for the fields a short row lacks.
    reader = csv.DictReader(io.StringIO(cases_csv(texts[:1], columns)
                                        + "circular,500,2,1.5\ncircular,500,2,1.5,,\n"))
    rows = list(reader)
    assert rows[1]["slope"] is None
    assert [as_json_line(r) for r in sluvara.batch(rows)] == \
        [expected[0]] + [expected[4].replace('"case": 5', '"case": %d' % i) for i in (2, 3)]


def test_the_option_names_width_and_control_depth_are_columns(cli):
    cases = [dict(shape="trapezoidal", length="1000", discharge="100", width="10", n="0.013",
                  slope="0.001", side="2", **{"control-depth": "5"})] * 2
    expected = run_batch_lines(cli, cases, list(cases[0]))
    assert json.loads(expected[0])["inputs"]["diameter"] == "10"
    assert [as_json_line(r) for r in sluvara.batch(cases)] == expected
    frame = pandas.DataFrame(cases)
    again = sluvara.batch(frame)
    assert again["inputs.diameter"].tolist() == ["10", "10"]
    assert again["inputs.controlDepth"].tolist() == ["5.00", "5.00"]
    with pytest.raises(ValueError, match="^columns 'width' and 'diameter' name the same input$"):
        sluvara.batch(frame.assign(diameter="10"))


@pytest.mark.parametrize("cases, error, message", [
    ([{"shape": "circular", "colour": "red"}], ValueError, "case 1: unknown column 'colour'"),
    ([dict(shape="circular", length="1", discharge="1", n="0.013", slope="0.01")] * 2,
     ValueError, "^missing column 'diameter'$"),
    ([dict(shape="circular", length="1", discharge="1", diameter="1", width="1", n="0.013",
           slope="0.01")], ValueError, "^case 1: columns 'diameter' and 'width' name the same input$"),
    ([dict(shape="circular", length="1", discharge="1", diameter="1", n="0.013", slope="0.01",
           control_depth="1", **{"control-depth": "1"})], ValueError,
     "^case 1: columns 'control_depth' and 'control-depth' name the same input$"),
    (["circular,,1,1,1,0.013,0.01"], TypeError, "case 1 is a str"),
    ([dict(shape="circular", length=b"1", discharge="1", diameter="1", n="0.013",
           slope="0.01")], TypeError, "length must be a str or a number, not bytes"),
])
def test_wrong_usage_raises(cases, error, message):
    with pytest.raises(error, match=message):
        sluvara.batch(cases, jobs=1)


@pytest.mark.parametrize("jobs", [0, 257, 1.5])
def test_jobs_must_be_a_count_of_threads(jobs):
    with pytest.raises((ValueError, TypeError)):
        sluvara.batch([], jobs=jobs)


def without_values(line):
    """A json line without "values" and the error's "field": a DataFrame
    keeps the texts and the error's title and text only."""
    result = json.loads(line)
    del result["values"]
    if result["error"]:
        result["error"].pop("field", None)
    return as_json_line(result)


def frame_row_as_result(row):
    """A row of batch's DataFrame as the json object of its case."""
    result = {"case": row["case"]}
    for key in ("shape", "units", "channelName"):
        result[key] = row[key]
    for group in ("inputs", "outputs"):
        result[group] = {column.split(".", 1)[1]: row[column]
                         for column in sluvara.FRAME_COLUMNS if column.startswith(group + ".")}
    result["stations"] = row["stations"]
    result["error"] = (None if row["error.title"] is None
                       else {"title": row["error.title"], "text": row["error.text"]})
    return result


@pytest.mark.parametrize("jobs", [1, 4])
def test_a_data_frame_in_gives_a_data_frame_out(cases, expected, jobs):
    text = cases_csv(cases, COLUMNS)
    frame = pandas.read_csv(io.StringIO(text), dtype=str, keep_default_na=False)
    frame.index = [f"row{i}" for i in range(len(frame))]
    results = sluvara.batch(frame, jobs=jobs)
    assert isinstance(results, pandas.DataFrame)
    assert list(results.columns) == list(sluvara.FRAME_COLUMNS)
    assert list(results.index) == list(frame.index)
    texts = [without_values(line) for line in expected]
    assert [as_json_line(frame_row_as_result(row)) for _, row in results.iterrows()] == texts
    assert results.loc["row2", "outputs.normalDepth"] == json.loads(expected[2])["outputs"]["normalDepth"]

    # pandas' own reading: empty fields are NaN, which is an empty field again.
    plain = pandas.read_csv(io.StringIO(text), dtype=str)
    assert plain["control_depth"].isna().any()
    again = sluvara.batch(plain, jobs=jobs)
    assert [as_json_line(frame_row_as_result(row)) for _, row in again.iterrows()] == texts


def test_a_data_frame_carries_the_numbers_of_values_as_floats(cases, expected):
    frame = pandas.DataFrame(cases)
    results = sluvara.batch(frame, jobs=3)
    keys = [c.split(".", 1)[1] for c in sluvara.FRAME_COLUMNS if c.startswith("values.")]
    assert keys == ["normalDepth", "normalArea", "criticalDepth", "criticalArea", "controlDepth"]
    assert {str(results["values." + key].dtype) for key in keys} == {"float64"}
    numbers = 0
    for (_, row), line in zip(results.iterrows(), expected, strict=True):
        values = json.loads(line)["values"]
        for key in keys:
            if values[key] is None:
                assert math.isnan(row["values." + key])
            else:
                assert row["values." + key] == values[key]
                numbers += 1
    assert numbers > 100


def test_a_data_frame_of_numbers():
    frame = pandas.DataFrame({"shape": ["circular", "u-shaped"], "length": [1000, 500],
                              "discharge": [20.0, 10.5], "diameter": [4, 3], "n": 0.013,
                              "slope": [0.001, 0.02]})
    results = sluvara.batch(frame, jobs=2)
    assert results["inputs.length"].tolist() == ["1000", "500"]
    assert results["inputs.discharge"].tolist() == ["20.0", "10.5"]
    assert results["error.title"].tolist() == [None, None]
    row = results.iloc[0]
    assert row.to_dict()["stations"] == sluvara.compute(
        shape="circular", length=1000, discharge=20.0, diameter=4, n=0.013,
        slope=0.001)["stations"]
    stations = sluvara.stations_frame(row)
    assert stations["Distance"].iloc[-1] == 1000.0
    with pytest.raises(ValueError, match="unknown column 'colour'"):
        sluvara.batch(frame.assign(colour="red"))
    with pytest.raises(ValueError, match="missing column 'slope'"):
        sluvara.batch(frame.drop(columns="slope"))


def test_a_signal_stops_a_batch_and_the_next_one_runs(cases, expected):
    def interrupt(*_):
        raise KeyboardInterrupt

    given = 0

    def slowly(count):
        nonlocal given
        for i in range(count):
            if i % 64 == 0:
                time.sleep(0.001)
            given += 1
            yield cases[i % len(cases)]

    previous = signal.signal(signal.SIGALRM, interrupt)
    try:
        signal.setitimer(signal.ITIMER_REAL, 0.05)
        with pytest.raises(KeyboardInterrupt):
            sluvara.batch(slowly(200_000), jobs=2)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)
    assert given < 200_000
    assert [as_json_line(r) for r in sluvara.batch(cases[:50], jobs=2)] == expected[:50]
