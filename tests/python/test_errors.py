"""errors="raise": the message as the window shows it, with the field and the case."""

import pickle

import numpy
import pandas
import pytest
import sluvara

WORKED = dict(shape="trapezoidal", units="english", length="1000", discharge="100",
              width="10", n="0.013", slope="0.001", control_depth="5", side="2")
ROW = dict(WORKED, diameter=WORKED["width"])
del ROW["width"]
PIPE = dict(shape="circular", n="0.013", slope="0.002")

NUMBERS = "Input Error: Only numbers can be used in this field."
MISSING = ("Insufficient Input Data: All values for channel geometry must be entered  "
           "before calculating a water-surface profile.")
SLOPE = ("Slope Error: The invert slope is used in the denominator of the profile calculations,"
         " so, it cannot be zero.  You can use 0.000001 to approximate a horizontal invert.")
UNKNOWN = sluvara.compute(**dict(WORKED, discharge="1E39"))["error"]
UNKNOWN = f"{UNKNOWN['title']}: {UNKNOWN['text']}".replace("\r", " ")
GEOMETRY = sluvara.compute(**dict(WORKED, control_depth="1e30"))["error"]
GEOMETRY = f"{GEOMETRY['title']}: {GEOMETRY['text']}".replace("\r", " ")


def nth(rows, i, **change):
    return [dict(row, **change) if k == i else row for k, row in enumerate(rows)]


CASES = [
    # function, arguments, the error raised, its message
    (sluvara.compute, dict(WORKED, n="abc"), sluvara.InputError, NUMBERS + " (keyword n)"),
    (sluvara.compute, dict(WORKED, width="1,5"), sluvara.InputError, NUMBERS + " (keyword width)"),
    (sluvara.compute, dict(WORKED, side="2 m"), sluvara.InputError, NUMBERS + " (keyword side)"),
    (sluvara.compute, dict(WORKED, length=""), sluvara.InputError, MISSING + " (keyword length)"),
    (sluvara.compute, dict(WORKED, n="0"), sluvara.InputError, MISSING + " (keyword n)"),
    (sluvara.compute, dict(WORKED, slope="-."), sluvara.InputError, SLOPE + " (keyword slope)"),
    (sluvara.compute, dict(WORKED, discharge="1E39"), sluvara.InputError,
     UNKNOWN + " (keyword discharge)"),
    (sluvara.compute, dict(WORKED, control_depth="-1e39"), sluvara.InputError,
     UNKNOWN + " (keyword control_depth)"),
    (sluvara.compute, dict(WORKED, control_depth="1e30"), sluvara.ComputeError, GEOMETRY),
    (sluvara.analyze, dict(WORKED, slope="0"), sluvara.InputError, SLOPE + " (keyword slope)"),
    (sluvara.batch, [ROW, ROW, dict(ROW, n="x")], sluvara.InputError,
     "case 3: " + NUMBERS + " (column n)"),
    (sluvara.batch, [dict(ROW, shape="oval")], sluvara.InputError,
     "case 1: Channel Type Unknown: 'oval' is not a channel type: use trapezoidal, circular, "
     "u-shaped or elongated-circular. (column shape)"),
    (sluvara.batch, [ROW, dict(ROW, units="metric")], sluvara.InputError,
     "case 2: Units Unknown: 'metric' is not a unit system: use english or si. (column units)"),
    (sluvara.batch, [ROW, dict(ROW, control_depth="1e30")], sluvara.ComputeError,
     "case 2: " + GEOMETRY),
    (sluvara.batch, pandas.DataFrame([ROW, dict(ROW, side="x")]), sluvara.InputError,
     "case 2: " + NUMBERS + " (column side)"),
    (sluvara.sweep, dict(ROW, discharge=numpy.array([100, numpy.nan])), sluvara.InputError,
     "case 2: " + MISSING + " (column discharge)"),
    (sluvara.sweep, dict(ROW, length=["1000", "1000", "1OOO"]), sluvara.InputError,
     "case 3: " + NUMBERS + " (column length)"),
    (sluvara.design, dict(PIPE, discharge="20", solve="diameter", depth="abc"),
     sluvara.InputError, NUMBERS + " (keyword depth)"),
    (sluvara.design, dict(PIPE, discharge="0", solve="depth", diameter="2"),
     sluvara.InputError, MISSING + " (keyword discharge)"),
    (sluvara.design, dict(PIPE, discharge="20", solve="depth", width="1e39"),
     sluvara.InputError, UNKNOWN + " (keyword width)"),
    (sluvara.rating, dict(PIPE, diameter="2", discharges=["1", "2", "x"]), sluvara.InputError,
     NUMBERS + " (keyword discharges)"),
    (sluvara.rating, dict(PIPE, diameter="2", from_="1", to="0", steps=5), sluvara.InputError,
     MISSING + " (keyword to)"),
    (sluvara.rating, dict(PIPE, diameter="2", slope="0", discharges=[1]), sluvara.InputError,
     SLOPE + " (keyword slope)"),
]


@pytest.mark.parametrize("function, arguments, error, message", CASES,
                         ids=[f"{c[0].__name__}-{i}" for i, c in enumerate(CASES)])
def test_raised_with_the_field_and_the_case(function, arguments, error, message):
    call = (lambda: function(arguments, errors="raise")) if function in (sluvara.batch, sluvara.sweep) \
        else (lambda: function(**arguments, errors="raise"))
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value) == message
    assert type(raised.value) is error and isinstance(raised.value, sluvara.Error)
    assert isinstance(raised.value, ValueError)
    # Without errors="raise" the same case is a result with its error.
    returned = function(arguments) if function in (sluvara.batch, sluvara.sweep) \
        else function(**arguments)
    assert returned is not None


def test_the_parts_of_the_message_and_pickling():
    with pytest.raises(sluvara.InputError) as raised:
        sluvara.batch([ROW, dict(ROW, slope="0")], errors="raise")
    e = raised.value
    assert (e.title, e.field, e.case) == ("Slope Error", "slope", 2)
    assert e.text == sluvara.compute(**dict(WORKED, slope="0"))["error"]["text"]
    assert "\r" in e.text  # the described text itself, as the window shows it
    again = pickle.loads(pickle.dumps(e))
    assert type(again) is type(e) and str(again) == str(e) and again.case == 2


def test_a_computed_case_raises_nothing():
    assert sluvara.compute(**WORKED, errors="raise")["error"] is None
    assert len(sluvara.batch([ROW] * 3, errors="raise")) == 3
    assert sluvara.sweep(dict(ROW), errors="raise")["error"].tolist() == [None]
