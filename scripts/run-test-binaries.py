#!/usr/bin/env python3
"""Runs every GoogleTest binary of a test preset as a whole, once in order and once shuffled.

CTest starts one process per test case, which hides state that one case leaves for the next
(device faults, caches keyed by addresses). Here each binary runs all its cases in one process.
Usage: run-test-binaries.py PRESET [SEED]
"""

import json
import os
import random
import subprocess
import sys
import time

TIMEOUT_SECONDS = 1800


def test_binaries(preset):
    listing = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    binaries = {}
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        if not any(arg.startswith("--gtest_filter=") for arg in command):
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = dict(os.environ)
        for assignment in properties.get("ENVIRONMENT", []):
            name, _, value = assignment.partition("=")
            environment[name] = value
        binaries.setdefault(command[0], (properties.get("WORKING_DIRECTORY"), environment))
    return binaries


def run(binary, working_directory, environment, extra):
    started = time.monotonic()
    try:
        result = subprocess.run([binary, *extra], cwd=working_directory, env=environment,
                                capture_output=True, text=True, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        return False, f"timed out after {TIMEOUT_SECONDS} s", time.monotonic() - started
    return result.returncode == 0, result.stdout + result.stderr, time.monotonic() - started


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    preset = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) == 3 else random.randint(1, 99999)
    failures = []
    for binary, (working_directory, environment) in sorted(test_binaries(preset).items()):
        for label, extra in (("whole", []),
                             (f"shuffled (seed {seed})",
                              ["--gtest_shuffle", f"--gtest_random_seed={seed}"])):
            passed, output, seconds = run(binary, working_directory, environment, extra)
            name = os.path.basename(binary)
            print(f"{'ok  ' if passed else 'FAIL'} {name} {label} {seconds:.1f} s", flush=True)
            if not passed:
                failures.append(f"{name} {label}")
                print(output[-6000:], flush=True)
    if failures:
        print(f"{len(failures)} runs failed: " + ", ".join(failures))
        return 1
    print("every test binary passed whole and shuffled")
    return 0


if __name__ == "__main__":
    sys.exit(main())
