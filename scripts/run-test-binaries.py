#!/usr/bin/env python3
"""Runs every GoogleTest binary of a test preset as a whole, once in order and once shuffled.

CTest starts one process per test case, which hides state that one case leaves for the next
(device faults, caches keyed by addresses). Here each binary runs, in one process, the cases the
preset selects (the default preset leaves out the heavy ones). The binaries run side by side,
one per core. Usage: run-test-binaries.py PRESET [SEED]
"""

import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile
import time

TIMEOUT_SECONDS = 1800


def test_binaries(preset):
    listing = subprocess.run(["ctest", "--preset", preset, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    binaries = {}
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        case = next((arg for arg in command if arg.startswith("--gtest_filter=")), None)
        if case is None:
            continue
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        environment = dict(os.environ)
        for assignment in properties.get("ENVIRONMENT", []):
            name, _, value = assignment.partition("=")
            environment[name] = value
        binary = binaries.setdefault(
            command[0], {"directory": properties.get("WORKING_DIRECTORY"),
                         "environment": environment, "cases": []})
        binary["cases"].append(case.partition("=")[2])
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
    runs = {}
    # The selection goes in a flag file: a binary's list of cases can outgrow one argument.
    with tempfile.TemporaryDirectory() as flags, concurrent.futures.ThreadPoolExecutor(
            max_workers=len(os.sched_getaffinity(0))) as pool:
        for index, (binary, found) in enumerate(sorted(test_binaries(preset).items())):
            flag_file = os.path.join(flags, f"{index}.flags")
            with open(flag_file, "w", encoding="utf-8") as selection:
                selection.write("--gtest_filter=" + ":".join(found["cases"]) + "\n")
            for label, extra in (("whole", []),
                                 (f"shuffled (seed {seed})",
                                  ["--gtest_shuffle", f"--gtest_random_seed={seed}"])):
                future = pool.submit(run, binary, found["directory"], found["environment"],
                                     [f"--gtest_flagfile={flag_file}", *extra])
                runs[future] = f"{os.path.basename(binary)} {label}"
        failures = []
        for future in concurrent.futures.as_completed(runs):
            passed, output, seconds = future.result()
            print(f"{'ok  ' if passed else 'FAIL'} {runs[future]} {seconds:.1f} s", flush=True)
            if not passed:
                failures.append(runs[future])
                print(output[-6000:], flush=True)
    if failures:
        print(f"{len(failures)} runs failed: " + ", ".join(sorted(failures)))
        return 1
    print("every test binary passed whole and shuffled")
    return 0


if __name__ == "__main__":
    sys.exit(main())
