#!/usr/bin/python3
"""The browser checks tried on the stand-in page: a sound page passes every check, and a page
with one fault fails the check meant to catch it (and says so on its line).

    tests/web/selftest.py DESKTOP_PROGRAM
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import run_web_tests  # noqa: E402

PY = sys.executable

# fault (or "wrong-shots": the desktop shots of another cake), the check that must catch it.
FAULT_CASES = [
    ("fail", "cakes"),
    ("noshots", "shots"),
    ("wrong-shots", "shots"),
    ("deaf", "touch"),
    ("forget", "reload"),
    ("nosw", "offline"),
    ("oldcache", "update"),
]


def desktop_shots(desktop, cake, out):
    seed, fruit, shape, table, candle = cake
    data = tempfile.mkdtemp(prefix="tortivo-selftest-data-")
    try:
        subprocess.run([desktop, "--headless", "--autoplay", "--mute", "--seed", str(seed), "--fruit", str(fruit),
                        "--shape", str(shape), "--table", str(table), "--candle", str(candle),
                        "--online", "--shots", out, "--data-dir", data, "--pictures-dir", data],
                       check=True, capture_output=True, timeout=600)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def lay_out(out, refs, fault=None):
    cmd = [PY, os.path.join(HERE, "make_fixture.py"), out, "--ref-shots", refs]
    if fault:
        cmd += ["--fault", fault]
    subprocess.run(cmd, check=True, capture_output=True)


def checks(page, desktop, only=None):
    cmd = [PY, os.path.join(HERE, "run_web_tests.py"), page, desktop]
    if only:
        cmd += ["--only", only]
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=900)
    return r.returncode, r.stdout


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    desktop = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tortivo-selftest-")
    problems = []
    try:
        right, wrong = os.path.join(work, "right"), os.path.join(work, "wrong")
        desktop_shots(desktop, run_web_tests.SHOTS_CAKE, right)
        other = next(c for c in run_web_tests.CAKES if c[2] != run_web_tests.SHOTS_CAKE[2])
        desktop_shots(desktop, other, wrong)

        page = os.path.join(work, "page")
        lay_out(page, right)
        code, out = checks(page, desktop)
        bad = [l for l in out.splitlines() if l.startswith("FAIL")]
        if code != 0 or bad:
            problems.append(f"the sound page did not pass: exit {code}, {bad}")
        print(f"{'ok' if code == 0 and not bad else 'FAIL'} sound page passes every check", flush=True)

        for fault, check in FAULT_CASES:
            page = os.path.join(work, "page-" + fault)
            if fault == "wrong-shots":
                lay_out(page, wrong)
            else:
                lay_out(page, right, fault)
            code, out = checks(page, desktop, check)
            caught = code == 1 and any(l.startswith(f"FAIL {check}:") for l in out.splitlines())
            line = next((l for l in out.splitlines() if l.startswith(f"FAIL {check}")), "no FAIL line")
            print(f"{'ok' if caught else 'FAIL'} {fault} caught by {check}: {line}", flush=True)
            if not caught:
                problems.append(f"{fault} not caught by {check}: exit {code}\n{out}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
