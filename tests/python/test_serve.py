"""sluvara-cli serve: one json answer per request line, line by line."""

import json
import subprocess

import pytest

from conftest import option_arguments

WORKED = {"shape": "trapezoidal", "units": "english", "length": "1000", "discharge": "100",
          "width": "10", "n": "0.013", "slope": "0.001", "control-depth": "5", "side": "2"}
CIRCULAR = {"shape": "circular", "length": "500", "discharge": "2", "diameter": "1.5",
            "n": "0.013", "slope": "0.01"}


def compute_line(cli, options):
    run = subprocess.run([cli, "compute", "--format", "json", *option_arguments(options)],
                         capture_output=True, check=False)
    return run.stdout.decode("utf-8")


@pytest.fixture
def serve(cli):
    process = subprocess.Popen([cli, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    yield process
    if process.poll() is None:
        process.kill()
        process.wait()


def ask(process, request):
    """Writes one request line and reads its one answer line: the answer
    must come while the input stays open."""
    line = request if isinstance(request, bytes) else json.dumps(request).encode() + b"\n"
    process.stdin.write(line)
    process.stdin.flush()
    return process.stdout.readline().decode("utf-8")


def request_error(text):
    return json.dumps({"error": {"title": "Request Error", "text": text}}) + "\n"


def test_answers_each_request_before_the_next(cli, serve):
    assert ask(serve, dict(WORKED, command="compute")) == compute_line(cli, WORKED)
    assert ask(serve, dict(CIRCULAR, command="compute")) == compute_line(cli, CIRCULAR)
    # A failed computation is answered with what was computed and its error.
    failing = dict(CIRCULAR, diameter="3", **{"control-depth": "4"})
    answer = ask(serve, dict(failing, command="compute"))
    assert answer == compute_line(cli, failing)
    assert json.loads(answer)["error"]["title"] == "Invalid Channel Geometry"
    serve.stdin.close()
    assert serve.stdout.read() == b""
    assert serve.wait(timeout=10) == 0
    assert serve.stderr.read() == b""


def test_options_as_compute_or_python_spells_them_and_numbers(cli, serve):
    expected = compute_line(cli, WORKED)
    underscored = {k.replace("-", "_"): v for k, v in WORKED.items()}
    assert ask(serve, dict(underscored, command="compute")) == expected
    numbers = dict(WORKED, length=1000, discharge=100, n=0.013, slope=0.001)
    assert ask(serve, dict(numbers, command="compute")) == expected
    assert ask(serve, dict(WORKED, command="compute", name=None)) == expected


def test_refused_inputs_are_answers_with_their_error(serve):
    answer = json.loads(ask(serve, dict(WORKED, n="abc", command="compute")))
    assert answer["error"] == {"title": "Input Error",
                               "text": "Only numbers can be used in this field.",
                               "field": "manningsN"}
    assert answer["inputs"]["manningsN"] == "abc"
    assert answer["stations"] == []
    answer = json.loads(ask(serve, dict(WORKED, slope="0", command="compute")))
    assert answer["error"]["title"] == "Slope Error"


@pytest.mark.parametrize("request_line, text", [
    (b"not json\n", "The request is not valid json: illegal value at byte 2."),
    (b"[1, 2]\n", "The request must be a json object."),
    (b'{"shape": "circular"}\n', 'The request names no "command".'),
    (b'{"command": "plot"}\n', 'Unknown command "plot": the commands are "compute", "analyze", "culvert" and "section".'),
    (b'{"command": 7}\n', 'Unknown command (not a text): the commands are "compute", "analyze", "culvert" and "section".'),
    (json.dumps(dict(CIRCULAR, command="compute", **{"at-depth": "1"})).encode() + b"\n",
     'Unknown option "at-depth".'),
    (json.dumps(dict(CIRCULAR, command="analyze", **{"at-depth": "0"})).encode() + b"\n",
     '"at-depth" needs a depth above 0.'),
    (json.dumps(dict(CIRCULAR, command="analyze", at_depth="1", **{"at-depth": "1"})).encode()
     + b"\n", 'The option "at-depth" is given twice.'),
    (json.dumps(dict(WORKED, command="compute", colour="red")).encode() + b"\n",
     'Unknown option "colour".'),
    (json.dumps(dict(WORKED, command="compute", control_depth="1")).encode() + b"\n",
     'The option "control-depth" is given twice.'),
    (json.dumps(dict(WORKED, command="compute", n=True)).encode() + b"\n",
     'The value of "n" must be a text or a number.'),
    (json.dumps({"command": "compute", "shape": "oval"}).encode() + b"\n",
     "Unknown shape 'oval' (trapezoidal, circular, u-shaped or elongated-circular)."),
    (json.dumps(dict(CIRCULAR, command="compute", slope=None)).encode() + b"\n",
     '"slope" is required.'),
    (json.dumps(dict(CIRCULAR, command="compute", width="2")).encode() + b"\n",
     'Give "diameter" or "width", not both.'),
])
def test_a_malformed_request_is_answered_and_the_loop_goes_on(cli, serve, request_line, text):
    assert ask(serve, request_line) == request_error(text)
    assert ask(serve, dict(CIRCULAR, command="compute")) == compute_line(cli, CIRCULAR)


def analyze_line(cli, options, extra=()):
    run = subprocess.run([cli, "analyze", "--format", "json", *option_arguments(options), *extra],
                         capture_output=True, check=False)
    return run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


def test_analyze_answers_with_the_analysis_and_its_error(cli, serve):
    expected, _ = analyze_line(cli, WORKED, ["--at-depth", "2", "--upstream-depth", "0.5"])
    answer = ask(serve, dict(WORKED, command="analyze", **{"at-depth": "2", "upstream_depth": 0.5}))
    assert answer == expected[:-2] + ', "error": null}\n'
    assert json.loads(answer)["profile"]["type"] == "M1"

    failing = dict(CIRCULAR, diameter="3", **{"control-depth": "4"})
    expected, message = analyze_line(cli, failing)
    answer = json.loads(ask(serve, dict(failing, command="analyze")))
    assert answer.pop("error")["title"] == message.split(":")[0] == "Invalid Channel Geometry"
    assert json.dumps(answer) + "\n" == expected

    answer = json.loads(ask(serve, dict(WORKED, command="analyze", n="x")))
    assert answer == {"shape": "trapezoidal", "units": "english",
                      "error": {"title": "Input Error",
                                "text": "Only numbers can be used in this field.",
                                "field": "manningsN"}}


def test_blank_lines_are_skipped_and_crlf_is_a_line_end(cli, serve):
    line = json.dumps(dict(CIRCULAR, command="compute")).encode()
    assert ask(serve, b"\n \r\n" + line + b"\r\n") == compute_line(cli, CIRCULAR)


def test_a_request_is_bounded(cli, serve):
    huge = b'{"command": "compute", "name": "' + b"x" * (1 << 20) + b'"}\n'
    assert ask(serve, huge) == request_error("The request is longer than 1048576 bytes.")
    assert ask(serve, dict(CIRCULAR, command="compute")) == compute_line(cli, CIRCULAR)


def test_many_requests_in_one_write_and_a_last_line_without_its_end(cli):
    line = json.dumps(dict(CIRCULAR, command="compute")).encode()
    run = subprocess.run([cli, "serve"], input=(line + b"\n") * 50 + b"[]\n" + line,
                         capture_output=True, check=False, timeout=60)
    assert run.returncode == 0
    answers = run.stdout.decode("utf-8").splitlines(keepends=True)
    expected = compute_line(cli, CIRCULAR)
    assert answers == [expected] * 50 + [request_error("The request must be a json object.")] \
        + [expected]


def test_usage(cli):
    run = subprocess.run([cli, "serve", "--help"], capture_output=True, check=False)
    assert run.returncode == 0
    assert run.stdout.startswith(b"usage: sluvara-cli serve\n")
    run = subprocess.run([cli, "serve", "extra"], capture_output=True, check=False)
    assert run.returncode == 1
    assert run.stderr.startswith(b"sluvara-cli serve: unexpected argument 'extra'\n")


def test_section_requests_answer_as_the_section_command(cli, serve, tmp_path):
    section = {"units": "si", "points": [[0, 3], [4.5, 0], [7.5, 0], [12, 3]],
               "roughness": {"n": 0.015}}
    path = tmp_path / "trapezoid.json"
    path.write_text(json.dumps(section))
    command = subprocess.run([cli, "section", "--section", str(path), "--discharge", "12",
                              "--slope", "0.0005", "--format", "json"],
                             capture_output=True, check=True)
    assert ask(serve, dict(section, command="section", discharge=12, slope=0.0005)) \
        == command.stdout.decode("utf-8")
    answer = json.loads(ask(serve, dict(section, command="section", depth=1, discharge=12,
                                        slope=0.0005)))
    assert answer == {"error": {"title": "Section Error",
                                "text": "Give either a discharge or a depth."}}
    answer = json.loads(ask(serve, dict(section, command="section", slope=0.0005, colour=1)))
    assert answer["error"]["text"] == 'Unknown option "colour".'
