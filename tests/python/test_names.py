"""One naming convention across the outputs: json members in camelCase, csv
headers in snake_case, a trapezoid's bottom width named "width" among the
numbers. The older names scripts read stay beside the new ones."""

import csv
import io
import json
import re
import subprocess

import pytest

CAMEL = re.compile(r"^[a-z][a-zA-Z0-9]*$")
SNAKE = re.compile(r"^[a-z][a-z0-9]*(_[a-z0-9]+)*$")

# The csv-style names json rows kept, each with its camelCase twin beside it.
KEPT = {"normal_depth": "normalDepth", "critical_depth": "criticalDepth",
        "inlet_headwater": "inletHeadwater", "outlet_headwater": "outletHeadwater",
        "barrel_flow": "barrelFlow", "culvert_discharge": "culvertDischarge",
        "roadway_discharge": "roadwayDischarge", "outlet_velocity": "outletVelocity"}

# The station table's own header, as the window's table names its columns.
STATIONS_HEADER = ["Distance", "Depth", "Energy", "Area", "Velocity", "Top", "F+M"]

TRAPEZOID = ["--shape", "trapezoidal", "--length", "1000", "--discharge", "100", "--width", "10",
             "--n", "0.013", "--slope", "0.001", "--control-depth", "5", "--side", "2"]
PIPE = ["--shape", "circular", "--length", "1000", "--discharge", "20", "--diameter", "4",
        "--n", "0.013", "--slope", "0.001"]
CULVERT = ["--diameter", "4", "--length", "100", "--slope", "0.01", "--n", "0.012",
           "--inlet", "concrete-square-headwall", "--tailwater", "2"]
SECTION = '{"units": "english", "points": [[0, 5], [10, 0], [20, 0], [30, 5]], "roughness": {"n": 0.013}}'


def objects(value):
    """Every object inside a json value, the value itself included."""
    if isinstance(value, dict):
        yield value
        for member in value.values():
            yield from objects(member)
    elif isinstance(value, list):
        for item in value:
            yield from objects(item)


def convention_problems(value):
    problems = []
    for o in objects(value):
        for key in o:
            if key in KEPT:
                if KEPT[key] not in o or o[KEPT[key]] != o[key]:
                    problems.append(f"{key} without {KEPT[key]} beside it")
            elif not CAMEL.match(key):
                problems.append(key)
    return problems


def run(cli, arguments, stdin=None):
    result = subprocess.run([cli, *arguments], input=stdin, capture_output=True, check=False)
    assert result.returncode == 0, result.stderr
    return result.stdout.decode("utf-8")


# (arguments, the members every line's top object has, in order)
JSON_OUTPUTS = [
    (["compute", *TRAPEZOID, "--format", "json"],
     ["shape", "units", "channelName", "inputs", "outputs", "stations", "error", "values"]),
    (["compute", *PIPE, "--format", "json"],
     ["shape", "units", "channelName", "inputs", "outputs", "stations", "error", "values"]),
    (["analyze", *TRAPEZOID, "--at-depth", "2", "--upstream-depth", "0.5", "--format", "json"], None),
    (["design", "--shape", "trapezoidal", "--discharge", "100", "--n", "0.013", "--slope", "0.001",
      "--side", "2", "--depth", "2", "--solve", "width", "--format", "json"], None),
    (["design", "--shape", "circular", "--discharge", "20", "--n", "0.013", "--slope", "0.002",
      "--solve", "diameter", "--max-depth-ratio", "0.8", "--format", "json"], None),
    (["rating", "--shape", "circular", "--diameter", "2", "--n", "0.013", "--slope", "0.001",
      "--discharges", "1,10,100", "--format", "json"], None),
    (["culvert", *CULVERT, "--discharge", "100", "--format", "json"], None),
    (["culvert-curve", *CULVERT, "--from", "10", "--to", "100", "--steps", "3", "--format", "json"],
     None),
]


@pytest.mark.parametrize("arguments,top", JSON_OUTPUTS, ids=lambda a: " ".join(a[:1]) if a else "")
def test_json_members_are_camel_case(cli, arguments, top):
    answer = json.loads(run(cli, arguments))
    assert convention_problems(answer) == []
    if top is not None:
        assert list(answer) == top


def test_section_and_its_rating(cli, tmp_path):
    section = tmp_path / "trapezoid.json"
    section.write_text(SECTION)
    common = ["--section", str(section), "--slope", "0.001"]
    assert convention_problems(json.loads(run(cli, ["section", *common, "--discharge", "100",
                                                    "--format", "json"]))) == []
    rows = json.loads(run(cli, ["rating", *common, "--discharges", "10,100", "--format", "json"]))
    assert convention_problems(rows) == []
    header = run(cli, ["rating", *common, "--discharges", "10,100", "--format", "csv"]).splitlines()[0]
    assert header == "discharge,normal_depth,critical_depth,velocity,froude,flag"


def test_a_trapezoids_width_is_named_so_among_the_numbers(cli):
    # The texts keep "diameter" for every shape, as saved results read it.
    trapezoid = json.loads(run(cli, ["compute", *TRAPEZOID, "--format", "json"]))
    assert list(trapezoid["inputs"]) == ["length", "discharge", "diameter", "manningsN",
                                         "invertSlope", "controlDepth", "side"]
    assert trapezoid["values"]["inputs"] == {"length": 1000, "discharge": 100, "width": 10,
                                             "manningsN": 0.013, "invertSlope": 0.001,
                                             "controlDepth": 5, "side": 2}
    assert list(trapezoid["values"]) == ["inputs", "normalDepth", "normalArea", "criticalDepth",
                                         "criticalArea", "controlDepth", "stations"]
    # A pipe's third input is its diameter; it has no side; a zero control
    # depth is the input as read, the depth used is the critical depth.
    pipe = json.loads(run(cli, ["compute", *PIPE, "--format", "json"]))
    assert pipe["values"]["inputs"] == {"length": 1000, "discharge": 20, "diameter": 4,
                                        "manningsN": 0.013, "invertSlope": 0.001,
                                        "controlDepth": 0, "side": None}
    assert pipe["values"]["controlDepth"] == pipe["values"]["criticalDepth"]


def test_batch_show_and_serve_name_the_inputs_alike(cli, tmp_path):
    cases = ("shape,length,discharge,width,n,slope,control_depth,side\n"
             "trapezoidal,1000,100,10,0.013,0.001,5,2\n"
             "circular,1000,20,4,0.013,0.001,,\n"
             "trapezoidal,1000,abc,10,0.013,0.001,5,2\n")
    lines = [json.loads(line) for line in
             subprocess.run([cli, "batch", "-"], input=cases.encode(), capture_output=True,
                            check=False).stdout.decode().splitlines()]
    assert [sorted(line["values"]["inputs"]) for line in lines] == [
        sorted(["length", "discharge", "width", "manningsN", "invertSlope", "controlDepth", "side"]),
        sorted(["length", "discharge", "diameter", "manningsN", "invertSlope", "controlDepth", "side"]),
        sorted(["length", "discharge", "width", "manningsN", "invertSlope", "controlDepth", "side"])]
    # A refused case has no numbers, its inputs' neither.
    assert set(lines[2]["values"]["inputs"].values()) == {None}
    assert all(convention_problems(line) == [] for line in lines)

    flo = tmp_path / "trapezoid.flo"
    run(cli, ["compute", *TRAPEZOID, "--format", "flo", "--output", str(flo)])
    shown = json.loads(run(cli, ["show", str(flo), "--format", "json"]))
    assert shown["values"]["inputs"]["width"] == 10
    assert shown["inputs"]["diameter"] == "10"

    request = json.dumps({"command": "compute", "shape": "trapezoidal", "length": "1000",
                          "discharge": "100", "width": "10", "n": "0.013", "slope": "0.001",
                          "control-depth": "5", "side": "2"}) + "\n"
    answer = json.loads(run(cli, ["serve"], stdin=request.encode()))
    assert answer["values"]["inputs"] == shown["values"]["inputs"] | {"controlDepth": 5}


# (arguments, header): every csv header is snake_case, but the station table's.
CSV_OUTPUTS = [
    (["compute", *TRAPEZOID, "--format", "csv"], STATIONS_HEADER),
    (["compute", *TRAPEZOID, "--format", "csv", "--numbers", "full"], STATIONS_HEADER),
    (["rating", "--shape", "circular", "--diameter", "2", "--n", "0.013", "--slope", "0.001",
      "--discharges", "1,10", "--format", "csv"],
     ["discharge", "normal_depth", "critical_depth", "velocity", "froude", "flag"]),
    (["culvert-curve", *CULVERT, "--from", "10", "--to", "100", "--steps", "3", "--format", "csv"],
     ["discharge", "headwater", "control", "inlet_headwater", "outlet_headwater", "barrel_flow",
      "culvert_discharge", "roadway_discharge", "outlet_velocity"]),
]


@pytest.mark.parametrize("arguments,header", CSV_OUTPUTS, ids=lambda a: " ".join(a[:1]) if a else "")
def test_csv_headers(cli, arguments, header):
    first = next(csv.reader(io.StringIO(run(cli, arguments))))
    assert first == header
    if header is not STATIONS_HEADER:
        assert all(SNAKE.match(name) for name in first)


def test_batch_csv_header(cli):
    out = subprocess.run([cli, "batch", "-", "--format", "csv"],
                         input=b"shape,length,discharge,diameter,n,slope\ncircular,100,1,2,0.013,0.01\n",
                         capture_output=True, check=False).stdout.decode()
    assert out.splitlines()[0] == "case," + ",".join(STATIONS_HEADER)


def test_python_results_follow_the_same_names():
    sluvara = pytest.importorskip("sluvara")
    r = sluvara.compute(shape="trapezoidal", length="1000", discharge="100", width="10", n="0.013",
                        slope="0.001", control_depth="5", side="2")
    assert convention_problems(r) == []
    assert "width" in r["values"]["inputs"] and "diameter" in r["inputs"]
    assert convention_problems(sluvara.rating(shape="circular", diameter="2", n="0.013",
                                              slope="0.001", discharges=["1", "10"])) == []
    # Columns of numbers are snake_case, as pandas users name them.
    assert all(SNAKE.match(name) for name in sluvara.SWEEP_COLUMNS)
    assert all(SNAKE.match(name) for name in sluvara.SWEEP_STATION_COLUMNS)
