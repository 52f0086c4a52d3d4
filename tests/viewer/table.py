"""The table of viewer cases (cases.toml): read, and refused when a word in it
is unknown, since a misspelt key would leave its check out without a word."""

from __future__ import annotations

import tomllib
from pathlib import Path

HERE = Path(__file__).resolve().parent

PLATFORMS = {"linux", "windows", "web"}
CASE_KEYS = {"name", "what", "labels", "screen", "wm", "sound", "timeout", "skip", "steps"}
# Every step's keys besides do and on: a misspelt one would leave its check out
# without a word, so the table is refused instead.
STEP_KEYS = {
    "start": {"env"}, "dialog": {"min_size", "centred"}, "box": {"title"}, "keys": {"keys"},
    "click": {"control"}, "window": {"size", "at", "fullscreen"}, "display": {"size"}, "drawn": set(),
    "moving": set(), "look": {"after", "regions"}, "turning": {"shots", "apart", "moves", "still"},
    "running": {"seconds"}, "end": {"by"}, "exit": {"code", "within"}, "no_window": set(),
    "said": {"line", "times"}, "sound": {"seconds", "rms_above", "peak_below"}, "sound_ends": set(),
    "silent": set(), "picture": {"name"},
}
REGION_KEYS = {"at", "of", "mean_above", "mean_below", "what"}


def table_errors(cases: list[dict]) -> list[str]:
    """What is wrong with the table: unknown keys, steps or platforms, names twice."""
    errors = []
    names = [c.get("name", "?") for c in cases]
    errors += [f"case {n} is named twice" for n in sorted({n for n in names if names.count(n) > 1})]
    for c in cases:
        name = c.get("name", "?")
        errors += [f"{name}: no key {k}" for k in ("name", "what", "screen", "steps") if k not in c]
        errors += [f"{name}: unknown key {k}" for k in set(c) - CASE_KEYS]
        errors += [f"{name}: skip names no platform {p}" for p in set(c.get("skip", {})) - PLATFORMS]
        if c.get("sound", "dummy") not in ("dummy", "record", "none"):
            errors.append(f"{name}: sound = {c['sound']}")
        for number, step in enumerate(c.get("steps", []), 1):
            what = step.get("do")
            if what not in STEP_KEYS:
                errors.append(f"{name}, step {number}: no step \"{what}\"")
                continue
            errors += [f"{name}, step {number} ({what}): unknown key {k}"
                       for k in set(step) - STEP_KEYS[what] - {"do", "on"}]
            errors += [f"{name}, step {number}: on names no platform {p}"
                       for p in set(step.get("on", [])) - PLATFORMS]
            for region in step.get("regions", []):
                errors += [f"{name}, step {number}: unknown region key {k}" for k in set(region) - REGION_KEYS]
    return errors


def load_cases(path: Path = HERE / "cases.toml") -> list[dict]:
    with open(path, "rb") as f:
        cases = tomllib.load(f)["case"]
    errors = table_errors(cases)
    if errors:
        raise SystemExit("cases.toml:\n  " + "\n  ".join(errors))
    return cases
