"""sluvara.design and rating against sluvara-cli; signatures, docstrings and stubs."""

import ast
import inspect
import json
import os
import subprocess

import pytest
import sluvara

from conftest import option_arguments

DESIGNS = [
    dict(shape="circular", discharge="20", n="0.013", slope="0.002", solve="diameter",
         max_depth_ratio="0.8"),
    dict(shape="trapezoidal", discharge="100", width="10", n="0.013", slope="0.001", side="2",
         solve="depth"),
    dict(shape="trapezoidal", units="si", depth="1.2", width="3", n="0.015", slope="0.002",
         side="1.5", solve="discharge"),
    dict(shape="elongated-circular", discharge="15", diameter="3", n="0.013", depth="2",
         side="1", solve="slope"),
    dict(shape="u-shaped", discharge="10", diameter="3", slope="0.001", depth="1.5", solve="n"),
    # No depth carries the flow: value null, the notes say why (exit 3).
    dict(shape="circular", discharge="2000", diameter="1", n="0.013", slope="0.002",
         solve="depth"),
]


def run_cli(cli, command, options):
    run = subprocess.run([cli, command, "--format", "json", *option_arguments(options)],
                         capture_output=True, check=False)
    return json.loads(run.stdout) if run.stdout else None, run.returncode


@pytest.mark.parametrize("options", DESIGNS, ids=[d["solve"] for d in DESIGNS])
def test_design_matches_the_command_line(cli, options):
    expected, status = run_cli(cli, "design", options)
    assert status in (0, 3)
    result = sluvara.design(**options)
    assert result.pop("error") is None
    assert result == expected
    assert json.dumps(result) == json.dumps(expected)  # the same members in the same order


@pytest.mark.parametrize("options, cli_options", [
    (dict(discharges=[1, "2.5", 4.0]), dict(discharges="1,2.5,4.0")),
    (dict(from_="1", to=30, steps=3), {"from": "1", "to": "30", "steps": "3"}),
])
def test_rating_matches_the_command_line(cli, options, cli_options):
    geometry = dict(shape="circular", diameter="2", n="0.013", slope="0.002")
    expected, status = run_cli(cli, "rating", dict(geometry, **cli_options))
    assert status == 0
    result = sluvara.rating(**geometry, **options)
    assert result == {"shape": "circular", "units": "english", "rows": expected, "error": None}


def test_refused_texts_are_answers_with_their_error():
    refused = sluvara.design(shape="circular", discharge="x", n="0.013", slope="0.002",
                             diameter="2", solve="depth")
    assert refused == {"shape": "circular", "units": "english", "solve": "depth",
                       "error": {"title": "Input Error",
                                 "text": "Only numbers can be used in this field."}}
    rows = sluvara.rating(shape="Trapezoidal", units="SI", width="3", n="0", slope="0.01",
                          discharges=[1])
    assert (rows["shape"], rows["units"], rows["rows"]) == ("trapezoidal", "si", [])
    assert rows["error"]["title"] == "Insufficient Input Data"


@pytest.mark.parametrize("function, options, error, message", [
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01"), ValueError,
     r"^design\(\): solve is required$"),
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01",
                          solve="depth"), ValueError,
     r"^design\(\): diameter \(or width\) is required$"),
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01", depth="1",
                          diameter="1", solve="depth"), ValueError,
     r"^design\(\): depth is what solve finds: leave it out$"),
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01", depth="1",
                          solve="speed"), ValueError, "unknown quantity 'speed' for solve"),
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01", depth="1",
                          diameter="1", solve="side"), ValueError,
     "a circular section has no side slope or side height"),
    (sluvara.design, dict(shape="trapezoidal", discharge="1", n="0.013", slope="0.01",
                          side="1", solve="diameter", max_depth_ratio="0.5"), ValueError,
     "max_depth_ratio sizes a closed conduit"),
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01",
                          solve="diameter", max_depth_ratio="1.5"), ValueError,
     "max_depth_ratio must be a number above 0 and at most 1, not '1.5'"),
    (sluvara.design, dict(shape="circular", discharge="1", n="0.013", slope="0.01", depth="1",
                          diameter="1", width="1", solve="n"), TypeError,
     "give diameter or width, not both"),
    (sluvara.rating, dict(shape="circular", diameter="2", n="0.013", slope="0.002"), ValueError,
     r"^rating\(\): give from_, to and steps, or discharges$"),
    (sluvara.rating, dict(shape="circular", diameter="2", n="0.013", slope="0.002",
                          discharges=[1], steps=3), ValueError, "not both"),
    (sluvara.rating, dict(shape="circular", diameter="2", n="0.013", slope="0.002", from_=1,
                          to=2, steps=1), ValueError, "steps must be a whole number from 2"),
    (sluvara.rating, dict(shape="circular", diameter="2", n="0.013", slope="0.002",
                          discharges="1,2"), TypeError, "not a str"),
    (sluvara.rating, dict(shape="oval", diameter="2", n="0.013", slope="0.002", discharges=[1]),
     ValueError, "unknown shape 'oval'"),
])
def test_wrong_usage_raises(function, options, error, message):
    with pytest.raises(error, match=message):
        function(**options)


PUBLIC = [sluvara.compute, sluvara.analyze, sluvara.batch, sluvara.sweep, sluvara.design,
          sluvara.rating, sluvara.stations_frame]


@pytest.mark.parametrize("function", PUBLIC, ids=[f.__name__ for f in PUBLIC])
def test_signatures_docstrings_and_stubs_agree(function):
    parameters = inspect.signature(function).parameters
    stubs = ast.parse(open(os.path.join(os.path.dirname(sluvara.__file__), "__init__.pyi"),
                           encoding="utf-8").read())
    stubbed = [node for node in stubs.body
               if isinstance(node, ast.FunctionDef) and node.name == function.__name__]
    assert stubbed, f"no stub of {function.__name__}"
    for stub in stubbed:  # every overload
        names = [a.arg for a in stub.args.posonlyargs + stub.args.args + stub.args.kwonlyargs]
        assert names == list(parameters)
    if function.__name__ in ("compute", "analyze", "design", "rating"):
        assert all(p.kind is p.KEYWORD_ONLY for p in parameters.values())
    doc = inspect.getdoc(function)
    assert "[ft|m]" in doc and "[cfs|m³/s]" in doc
