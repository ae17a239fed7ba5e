# Type stubs of the sluvara package. Units: English (ft, cfs) or SI (m, m³/s)
# as `units` says; see each function's docstring.
from collections.abc import Iterable, Iterator, Mapping, Sequence
from typing import Any, Literal, overload

import numpy
import pandas

__version__: str
BATCH_COLUMNS: tuple[str, ...]
FRAME_COLUMNS: tuple[str, ...]
STATION_COLUMNS: tuple[str, ...]
SWEEP_COLUMNS: tuple[str, ...]
SWEEP_STATION_COLUMNS: tuple[str, ...]

# A field's text; an int or a float is written as Python's repr, None is not given.
Value = str | int | float | None
Errors = Literal["return", "raise"]

class Error(ValueError):
    title: str
    text: str
    field: str | None
    case: int | None
    def __init__(self, title: str, text: str, field: str | None = ..., case: int | None = ...) -> None: ...

class InputError(Error): ...
class ComputeError(Error): ...

def compute(*, shape: Value = ..., units: Value = ..., length: Value = ..., discharge: Value = ...,
            diameter: Value = ..., width: Value = ..., n: Value = ..., slope: Value = ...,
            control_depth: Value = ..., side: Value = ..., name: Value = ...,
            errors: Errors = ...) -> dict[str, Any]: ...
def section(*, points: Iterable[tuple[float, float]], roughness: dict[str, Any], slope: float,
            discharge: float | None = ..., depth: float | None = ..., units: str = ...,
            banks: tuple[float, float] | None = ..., composite_n: bool = ...) -> dict[str, Any]: ...
def analyze(*, shape: Value = ..., units: Value = ..., length: Value = ..., discharge: Value = ...,
            diameter: Value = ..., width: Value = ..., n: Value = ..., slope: Value = ...,
            control_depth: Value = ..., side: Value = ..., name: Value = ...,
            at_depth: Value = ..., upstream_depth: Value = ...,
            errors: Errors = ...) -> dict[str, Any]: ...
def design(*, shape: Value = ..., units: Value = ..., solve: str | None = ..., discharge: Value = ...,
           depth: Value = ..., diameter: Value = ..., width: Value = ..., n: Value = ...,
           slope: Value = ..., side: Value = ..., max_depth_ratio: Value = ...,
           errors: Errors = ...) -> dict[str, Any]: ...
def rating(*, shape: Value = ..., units: Value = ..., diameter: Value = ..., width: Value = ...,
           n: Value = ..., slope: Value = ..., side: Value = ..., discharges: Iterable[Value] | None = ...,
           from_: Value = ..., to: Value = ..., steps: int | None = ...,
           errors: Errors = ...) -> dict[str, Any]: ...

def culvert(*, units: Value = ..., barrel: Value = ..., diameter: Value = ..., span: Value = ...,
            barrels: Value = ..., length: Value = ..., slope: Value = ..., n: Value = ...,
            inlet: Value = ..., discharge: Value = ..., tailwater: Value = ...,
            tailwater_channel: Value = ..., crest_height: Value = ..., crest_length: Value = ...,
            weir_coefficient: Value = ..., tailwater_section: Value = ...,
            tailwater_slope: Value = ..., errors: Errors = ...) -> dict[str, Any]: ...

class BatchResults(Sequence[dict[str, Any]]):
    @overload
    def __getitem__(self, index: int) -> dict[str, Any]: ...
    @overload
    def __getitem__(self, index: slice) -> list[dict[str, Any]]: ...
    def __len__(self) -> int: ...
    def __iter__(self) -> Iterator[dict[str, Any]]: ...
    def tolist(self) -> list[dict[str, Any]]: ...

@overload
def batch(cases: pandas.DataFrame, jobs: int | None = ..., errors: Errors = ...) -> pandas.DataFrame: ...
@overload
def batch(cases: Iterable[Mapping[str, Value]], jobs: int | None = ...,
          errors: Errors = ...) -> BatchResults: ...

Columns = pandas.DataFrame | Mapping[str, Any]

@overload
def sweep(cases: Columns, jobs: int | None = ..., stations: Literal[False] = ...,
          as_arrays: Literal[False] = ..., errors: Errors = ...) -> pandas.DataFrame: ...
@overload
def sweep(cases: Columns, jobs: int | None = ..., stations: Literal[False] = ...,
          *, as_arrays: Literal[True], errors: Errors = ...) -> dict[str, numpy.ndarray]: ...
@overload
def sweep(cases: Columns, jobs: int | None = ..., *, stations: Literal[True],
          as_arrays: Literal[False] = ..., errors: Errors = ...) -> tuple[pandas.DataFrame, pandas.DataFrame]: ...
@overload
def sweep(cases: Columns, jobs: int | None = ..., *, stations: Literal[True], as_arrays: Literal[True],
          errors: Errors = ...) -> tuple[dict[str, numpy.ndarray], dict[str, numpy.ndarray]]: ...

def stations_frame(result: Mapping[str, Any]) -> pandas.DataFrame: ...
