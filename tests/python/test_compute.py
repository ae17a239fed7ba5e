"""sluvara.compute against sluvara-cli compute --format json."""

import json
import math
import subprocess

import pytest
import sluvara

from conftest import as_json_line, option_arguments, run_batch_lines, run_compute_json

WORKED = dict(shape="trapezoidal", units="english", length="1000", discharge="100",
              width="10", n="0.013", slope="0.001", control_depth="5", side="2")

# Cases that compute, or fail part way, across the shapes and units.
COMPUTED = [
    WORKED,
    dict(shape="trapezoidal", units="si", length="300", discharge="10", diameter="3",
         n="0.013", slope="0.02", control_depth="0", side="1.5"),
    dict(shape="circular", length="1000", discharge="20", diameter="4", n="0.013",
         slope="0.001", control_depth="3"),
    dict(shape="circular", units="si", length="500", discharge="2", diameter="1.5",
         n="0.013", slope="0.01", name="Culvert 7, north"),
    dict(shape="u-shaped", units="english", length="1000", discharge="10", diameter="3",
         n="0.013", slope="0.001", control_depth="2.5"),
    dict(shape="U-Shaped", length="500", discharge="20", diameter="3", n="0.013",
         slope="0.02", control_depth=""),
    dict(shape="elongated-circular", length="1000", discharge="15", diameter="3",
         n="0.013", slope="0.001", control_depth="3", side="1"),
    dict(shape="elongated-circular", units="SI", length="300", discharge="1", diameter="1",
         n="0.013", slope="0.02", side="", name="Überlauf \"B\"\r\n2"),
    # A negative slope, the texts with blanks and signs as typed.
    dict(shape="trapezoidal", length=" 1000", discharge="+100", width="10.", n=".013",
         slope="-0.001", control_depth="5", side="2"),
    # Failures: nothing computed, a station cut short, a pipe filled above its crown.
    dict(shape="trapezoidal", length="1000", discharge="100", width="-10", n="0.013",
         slope="0.001", name='Bad "ditch"'),
    dict(WORKED, control_depth="1e30"),
    dict(shape="circular", length="100", discharge="10", diameter="3", n="0.013",
         slope="0.001", control_depth="4"),
]


@pytest.mark.parametrize("case", COMPUTED, ids=range(len(COMPUTED)))
def test_computed_and_failed_cases_match_the_command_line(cli, case):
    expected, status = run_compute_json(cli, case)
    assert status in (0, 3)
    assert as_json_line(sluvara.compute(**case)) + "\n" == expected


def test_the_worked_example():
    r = sluvara.compute(**WORKED)
    assert r["outputs"] == {"normalDepth": "1.72", "normalArea": "23.14",
                            "criticalDepth": "1.33", "criticalArea": "16.82",
                            "control": "downstream"}
    assert r["inputs"]["controlDepth"] == "5.00"
    assert r["stations"][0] == ["0.00", "5.00", "5.02", "100.00", "1.00", "30.00", "211.44"]
    assert r["stations"][-1] == ["1000.00", "4.01", "4.04", "72.34", "1.38", "26.05", "127.90"]
    assert r["error"] is None
    values = r["values"]
    assert list(r)[-1] == "values"
    assert values == {"inputs": {"length": 1000.0, "discharge": 100.0, "width": 10.0,
                                 "manningsN": 0.013, "invertSlope": 0.001, "controlDepth": 5.0,
                                 "side": 2.0},
                      "normalDepth": 1.721282, "normalArea": 23.138443, "criticalDepth": 1.328645,
                      "criticalArea": 16.817045, "controlDepth": 5.0,
                      "stations": values["stations"]}
    assert len(values["stations"]) == len(r["stations"])
    assert values["stations"][0] == [0.0, 5.0, 5.0155277, 100.0, 1.0, 30.0, 211.43892]
    assert values["stations"][-1] == [1000.0, 4.0129623, 4.0426373, 72.33736, 1.3824116,
                                      26.05185, 127.89535]
    assert all(type(v) is float for row in values["stations"] for v in row)


def test_values_equal_the_command_lines_json(cli):
    # A failure part way leaves cells null: None, as json.loads reads them.
    for case in (WORKED, *COMPUTED[-3:]):
        run = subprocess.run([cli, "compute", "--format", "json", *option_arguments(case)],
                             capture_output=True, check=False)
        assert sluvara.compute(**case) == json.loads(run.stdout)
    refused = sluvara.compute(**dict(WORKED, n="abc"))["values"]
    assert refused == {"inputs": {"length": None, "discharge": None, "width": None,
                                  "manningsN": None, "invertSlope": None, "controlDepth": None,
                                  "side": None},
                       "normalDepth": None, "normalArea": None, "criticalDepth": None,
                       "criticalArea": None, "controlDepth": None, "stations": []}


# Inputs that compute refuses: the result holds the texts as typed, no outputs,
# no stations and the message, as a batch line of the same case does.
REFUSED = [
    dict(WORKED, n="abc"),                        # Input Error
    dict(WORKED, length=""),                      # Insufficient Input Data
    dict(WORKED, slope="0"),                      # Slope Error
    dict(WORKED, discharge="1E39"),               # Unknown error
    dict(WORKED, side="1e39"),
]
BATCH_COLUMNS = list(sluvara.BATCH_COLUMNS)


def batch_row(case):
    row = {("diameter" if key == "width" else key): value for key, value in case.items()}
    return row


def test_refused_inputs_are_results_with_their_error(cli):
    lines = run_batch_lines(cli, [batch_row(case) for case in REFUSED], BATCH_COLUMNS)
    titles = []
    for case, line in zip(REFUSED, lines, strict=True):
        expected = line.replace('{"case": %d, ' % (len(titles) + 1), "{", 1)
        result = sluvara.compute(**case)
        assert as_json_line(result) == expected
        assert result["stations"] == []
        titles.append(result["error"]["title"])
    assert titles == ["Input Error", "Insufficient Input Data", "Slope Error",
                      "Unknown error", "Unknown error"]
    # compute itself prints no json for them, only the message.
    assert run_compute_json(cli, REFUSED[0]) == ("", 2)


def test_numbers_are_written_as_pythons_repr(cli):
    case = dict(shape="circular", length=1000, discharge=20.0, diameter=4, n=0.013,
                slope=1e-3, control_depth=3.5)
    r = sluvara.compute(**case)
    assert r["inputs"] == {"length": "1000", "discharge": "20.0", "diameter": "4",
                           "manningsN": "0.013", "invertSlope": "0.001",
                           "controlDepth": "3.50", "side": ""}
    typed = {key: repr(value) if not isinstance(value, str) else value
             for key, value in case.items()}
    assert r == sluvara.compute(**typed)
    assert as_json_line(r) + "\n" == run_compute_json(cli, typed)[0]
    # A float's repr keeps its exponent, and nan is no number of a field.
    assert sluvara.compute(**dict(case, slope=1e-05))["inputs"]["invertSlope"] == "1e-05"
    assert sluvara.compute(**dict(case, n=math.nan))["error"]["title"] == "Input Error"


def test_none_is_an_option_not_given():
    assert sluvara.compute(**dict(WORKED, name=None, control_depth=None)) == \
        sluvara.compute(**{k: v for k, v in WORKED.items() if k != "control_depth"})
    with pytest.raises(ValueError, match="n is required"):
        sluvara.compute(**dict(WORKED, n=None))


@pytest.mark.parametrize("kwargs, error, message", [
    (dict(WORKED, colour="blue"), TypeError, "unexpected keyword argument 'colour'"),
    (dict(WORKED, control_depth="5", **{"control-depth": "5"}), TypeError, "control-depth"),
    ({k: v for k, v in WORKED.items() if k != "shape"}, ValueError, "shape is required"),
    ({k: v for k, v in WORKED.items() if k != "width"}, ValueError,
     r"diameter \(or width\) is required"),
    ({k: v for k, v in WORKED.items() if k != "slope"}, ValueError, "slope is required"),
    (dict(WORKED, diameter="10"), TypeError, "give diameter or width, not both"),
    (dict(WORKED, shape="oval"), ValueError, "unknown shape 'oval'"),
    (dict(WORKED, units="metric"), ValueError, "unknown units 'metric'"),
    (dict(WORKED, n=True), TypeError, "n must be a str or a number, not bool"),
    (dict(WORKED, length=[1000]), TypeError, "length must be a str or a number, not list"),
])
def test_wrong_usage_raises(kwargs, error, message):
    with pytest.raises(error, match=message):
        sluvara.compute(**kwargs)


def test_positional_arguments_are_refused():
    with pytest.raises(TypeError):
        sluvara.compute("trapezoidal")


def test_stations_frame_holds_numbers():
    frame = sluvara.stations_frame(sluvara.compute(**WORKED))
    assert list(frame.columns) == ["Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"]
    assert frame.shape == (6, 7)
    assert frame.iloc[1].tolist() == [220.03, 4.78, 4.80, 93.55, 1.07, 29.13, 190.55]
    assert str(frame.dtypes.unique().tolist()) == "[dtype('float64')]"

    # A station cut short by a failure: the cells never written are NaN.
    cut = sluvara.stations_frame(sluvara.compute(**dict(WORKED, control_depth="1e30")))
    assert cut.shape == (1, 7)
    assert cut.iloc[0, 0] == 0.0
    assert cut.iloc[0, 1] == 1000000015047466219876688855040.0
    assert cut.iloc[0, 2:].isna().all()
    assert sluvara.stations_frame(sluvara.compute(**dict(WORKED, n="x"))).shape == (0, 7)


def run_analyze_json(cli, case, extra=()):
    run = subprocess.run([cli, "analyze", "--format", "json", *option_arguments(case), *extra],
                         capture_output=True, check=False)
    return run.stdout.decode("utf-8"), run.stderr.decode("utf-8"), run.returncode


@pytest.mark.parametrize("case", [WORKED, COMPUTED[1], COMPUTED[3], COMPUTED[7], COMPUTED[11]],
                         ids=["trapezoidal", "trapezoidal-si", "circular", "elongated", "failing"])
def test_analyze_matches_the_command_line(cli, case):
    expected, message, status = run_analyze_json(cli, case)
    result = sluvara.analyze(**case)
    error = result.pop("error")
    assert json.dumps(result, ensure_ascii=False) + "\n" == expected
    if status == 3:
        assert message.startswith(error["title"] + ": ")
    else:
        assert status == 0 and error is None


def test_analyze_at_a_depth_and_with_an_upstream_depth(cli):
    expected, _, _ = run_analyze_json(cli, WORKED, ["--at-depth", "2.5", "--upstream-depth", "0.4"])
    result = sluvara.analyze(**WORKED, at_depth=2.5, upstream_depth="0.4")
    assert result.pop("error") is None
    assert json.dumps(result) + "\n" == expected
    assert result["atDepth"]["depth"] == 2.5
    assert list(sluvara.analyze(**WORKED, at_depth=None)) == list(sluvara.analyze(**WORKED))


def test_analyze_of_refused_inputs_and_wrong_usage():
    assert sluvara.analyze(**dict(WORKED, slope="0")) == {
        "shape": "trapezoidal", "units": "english",
        "error": {"title": "Slope Error", "text": sluvara.compute(**dict(WORKED, slope="0"))["error"]["text"]}}
    with pytest.raises(ValueError, match=r"analyze\(\): at_depth needs a depth above 0"):
        sluvara.analyze(**WORKED, at_depth=-1)
    with pytest.raises(ValueError, match="upstream_depth needs a depth above 0"):
        sluvara.analyze(**WORKED, upstream_depth="deep")
    with pytest.raises(TypeError, match=r"analyze\(\) got an unexpected keyword argument 'depth'"):
        sluvara.analyze(**WORKED, depth=1)
    with pytest.raises(TypeError, match=r"compute\(\) got an unexpected keyword argument 'at_depth'"):
        sluvara.compute(**WORKED, at_depth=1)
    with pytest.raises(ValueError, match=r"analyze\(\): length is required"):
        sluvara.analyze(**{k: v for k, v in WORKED.items() if k != "length"})


def test_section_answers_as_the_section_command(cli, tmp_path):
    import json
    import subprocess

    points = [(0, 6), (0, 3), (95, 3), (95, 0), (105, 0), (105, 3), (200, 3), (200, 6)]
    roughness = {"left": 0.05, "channel": 0.03, "right": 0.05}
    answer = sluvara.section(points=points, roughness=roughness, banks=(95, 105), slope=0.001,
                             discharge=250)
    path = tmp_path / "floodplains.json"
    path.write_text(json.dumps({"points": points, "roughness": roughness, "banks": [95, 105]}))
    command = subprocess.run([cli, "section", "--section", str(path), "--discharge", "250",
                              "--slope", "0.001", "--format", "json"], capture_output=True, check=True)
    assert answer == json.loads(command.stdout)
    assert len(answer["criticalDepths"]) == 2  # in the channel alone, and over the floodplains
    with pytest.raises(ValueError, match="^A section needs at least 3 points; it has 2.$"):
        sluvara.section(points=[(0, 1), (1, 0)], roughness={"n": 0.013}, slope=0.001, discharge=1)
