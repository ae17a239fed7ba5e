"""sluvara.culvert: the same dict as `sluvara-cli culvert --format json`."""

import json
import os
import subprocess

import pytest

import sluvara

PIPE = dict(diameter=3, length="100", slope=0.02, n=0.013, inlet="concrete-square-headwall",
            discharge=150, tailwater=1, crest_height=5, crest_length=50)


def cli(**inputs):
    args = [os.environ["SLUVARA_CLI"], "culvert", "--format", "json"]
    for key, value in inputs.items():
        args += ["--" + key.replace("_", "-"), str(value)]
    run = subprocess.run(args, capture_output=True, text=True, check=True)
    return json.loads(run.stdout)


def test_same_answer_as_the_command_line():
    result = sluvara.culvert(**PIPE)
    assert result == cli(**PIPE)
    assert result["control"] == "inlet"
    split = result["overtopping"]
    assert split["culvertDischarge"] + split["roadwayDischarge"] == pytest.approx(150, abs=1e-6)


def test_box_with_a_tailwater_channel():
    box = dict(units="si", barrel="box", diameter=1.5, span=2, barrels=2, length=3000, slope=0.001,
               n=0.013, inlet="box-wingwall-30-75", discharge=6,
               tailwater_channel="width=3,side=1.5,n=0.035,slope=0.002")
    result = sluvara.culvert(**box)
    assert result == cli(**box)
    assert result["outletControl"]["barrelFlow"] == "part full"


@pytest.mark.parametrize("change, error", [
    (dict(inlet="box-wingwall-0"),
     {"title": "Culvert Error", "text": 'The inlet "box-wingwall-0" is for a box barrel, not a circular one.'}),
    (dict(tailwater=None),
     {"title": "Culvert Error", "text": "Give the tailwater: a depth, or the channel downstream."}),
    (dict(crest_length=-1), {"title": "Culvert Error", "text": "The crest length cannot be negative."}),
    (dict(n="abc"), {"title": "Input Error", "text": "Only numbers can be used in this field."}),
])
def test_refusals(change, error):
    assert sluvara.culvert(**{**PIPE, **change}) == {"error": error}


def test_a_value_that_is_no_text_or_number_raises():
    with pytest.raises(TypeError):
        sluvara.culvert(**{**PIPE, "n": [0.013]})
