#!/usr/bin/env python3
"""Writes the table of cases behind the byte-identity test (cases.csv).

    tests/cli/golden/make-cases.py [ROWS] > tests/cli/golden/cases.csv

Deterministic: the same rows every time. The rows mix the four shapes, both
unit systems, computed profiles (mild, steep, adverse, short channels),
failures part way, refusals of every kind, and rows that are no case at all.
"""
import random
import sys

HEADER = ["name", "slope", "shape", "n", "length", "units", "discharge", "side",
          "diameter", "control_depth"]

rng = random.Random(20261220)


def num(value):
    """A value as a user might type it."""
    style = rng.random()
    if style < 0.55:
        return "%.4g" % value
    if style < 0.75:
        return "%.3f" % value
    if style < 0.85:
        return "%g" % value
    if style < 0.92:
        return "%.2e" % value
    if style < 0.96:
        return " %.3g " % value
    return "%.6f" % value


def quoted(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


NAMES = ["", "", "", "", "", "Culvert 7, north", 'My "pipe"', "Kanal \u00d8 3 m",
         "two\nlines", "tab\there", "\u6c34\u8def", "x" * 80, "a,b,c", "  blanks  "]

BAD_NUMBERS = ["1a", "abc", "1e", "--1", "1.2.3", "e5", "5 5", "0x10", "1,5", "+"]
ZERO_NUMBERS = ["0", "", "0.0", "-0", ".", "-", "-.", "0e5"]
HUGE_NUMBERS = ["1E39", "-1E39", "1e400", "3.5e38"]


def shape_case(shape):
    si = rng.random() < 0.4
    scale = 0.3048 if si else 1.0
    units = "si" if si else rng.choice(["english", "", "English"])
    n = rng.uniform(0.010, 0.035)
    slope = 10 ** rng.uniform(-4, -1.3)
    if rng.random() < 0.08:
        slope = -slope  # adverse
    length = rng.choice([rng.uniform(50, 5000), rng.uniform(5, 60), 1e5]) * scale
    side = ""
    if shape == "trapezoidal":
        d = rng.uniform(1, 25) * scale
        q = rng.uniform(5, 800) * scale ** 3
        side = rng.choice(["", "0", num(rng.uniform(0, 3)), num(rng.uniform(0, 3))])
        top = d * 0.8
    else:
        d = rng.uniform(0.5, 8) * scale
        q = rng.uniform(0.05, 1.2) * 3.1 * d ** 2.5 * scale ** 0.5
        top = d
        if shape == "elongated-circular":
            h = rng.uniform(0, 1.5) * d
            side = rng.choice(["", "0", num(h), num(h)])
            top = d + h
    control = rng.choice(["", "0", num(rng.uniform(0.05, 1.1) * top),
                          num(rng.uniform(0.05, 1.1) * top), num(rng.uniform(0.3, 0.9) * top)])
    return {"shape": shape, "units": units, "length": num(length), "discharge": num(q),
            "diameter": num(d), "n": num(n), "slope": num(slope), "control_depth": control,
            "side": side, "name": rng.choice(NAMES)}


def spoil(row):
    """One refusal or failure, as a user could type it."""
    kind = rng.randrange(9)
    field = rng.choice(["length", "discharge", "diameter", "n", "slope", "control_depth", "side"])
    if kind == 0:
        row[field] = rng.choice(BAD_NUMBERS)           # Input Error
    elif kind == 1:
        row[rng.choice(["length", "discharge", "diameter", "n"])] = rng.choice(ZERO_NUMBERS)
    elif kind == 2:
        row["slope"] = rng.choice(ZERO_NUMBERS)        # Slope Error
    elif kind == 3:
        row[field] = rng.choice(HUGE_NUMBERS)          # Unknown error, or a failure
    elif kind == 4:
        row["control_depth"] = num(-rng.uniform(0.1, 3))  # below the invert
    elif kind == 5:
        row["diameter"] = num(-rng.uniform(0.5, 20))   # negative geometry
    elif kind == 6:
        row["discharge"] = rng.choice(["1e30", "3e19", "1e-30"])
    elif kind == 7:
        row["n"] = rng.choice(["1e20", "5", "1e-20"])
    else:
        row["side"] = num(-rng.uniform(0.1, 3))
    return row


def no_case(row):
    """A row the batch refuses before computing (not a case compute can run)."""
    kind = rng.randrange(3)
    if kind == 0:
        row["shape"] = rng.choice(["square", "", "circle", "trapezoid"])
    elif kind == 1:
        row["units"] = rng.choice(["metric", "imperial", "s i"])
    else:
        return "FIELDS"
    return row


def main():
    rows = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    shapes = ["trapezoidal", "circular", "u-shaped", "elongated-circular"]
    out = [",".join(HEADER)]
    for i in range(rows):
        row = shape_case(shapes[i % 4])
        if rng.random() < 0.12:
            row["shape"] = row["shape"].upper() if rng.random() < 0.5 else row["shape"].title()
        if rng.random() < 0.12 and row["units"] == "si":
            row["units"] = "SI"
        r = rng.random()
        if r < 0.25:
            row = spoil(row)
        elif r < 0.28:
            row = no_case(row)
        if row == "FIELDS":
            fields = [quoted(v) for v in shape_case(shapes[i % 4]).values()]
            out.append(",".join(fields[: rng.choice([3, 9])] if rng.random() < 0.5 else fields + ["x"]))
            continue
        out.append(",".join(quoted(row[c]) for c in HEADER))
    sys.stdout.write("\n".join(out) + "\n")


main()
