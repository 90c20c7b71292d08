#!/usr/bin/env python3
"""The CUDA build's resource check on small binaries: one whose kernel fits its launch, and one
per rule that a kernel or the binary breaks. Each must fail with the message that names it."""

import argparse
import importlib.util
import pathlib
import re
import stat
import subprocess
import sys
import tempfile
import unittest

ARGS = None

# The launches as the code's geometry table reports them: 1024-thread blocks, and a 48 KiB tile
# for a kernel that stages one in dynamic shared memory.
GEOMETRY = "pixel-block-threads 1024\nsegment-block-threads 1024\nsegment-tile-bytes 49152\n"
ARCHITECTURES = "75-real;120-virtual"


class CudaResourceCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        work = pathlib.Path(cls.work.name)

        cls.geometry = work / "geometry"
        cls.geometry.write_text("#!/bin/sh\ncat <<'END'\n" + GEOMETRY + "END\n")
        cls.geometry.chmod(cls.geometry.stat().st_mode | stat.S_IXUSR)

        version = subprocess.run([ARGS.nvcc, "--version"], capture_output=True, text=True,
                                 check=True).stdout
        cls.cuda_version = re.search(r"release [\d.]+, V([\d.]+)", version).group(1)
        loader = importlib.util.spec_from_file_location("check", ARGS.script)
        check = importlib.util.module_from_spec(loader)
        loader.loader.exec_module(check)
        driver = check.MIN_DRIVER_BY_CUDA_MAJOR[int(cls.cuda_version.split(".")[0])]
        cls.readme = work / "README.md"
        cls.readme.write_text(f"The bundle needs NVIDIA driver {driver} or newer.\n")
        cls.silent_readme = work / "SILENT.md"
        cls.silent_readme.write_text("Nothing about drivers here.\n")

        cls.binaries = {}
        for case in ("FITS", "UNBOUNDED", "SHARED", "SMALL_BOUND"):
            binary = work / f"{case.lower()}.so"
            subprocess.run([ARGS.nvcc, "-shared", "-Xcompiler", "-fPIC", f"-DCASE_{case}",
                            "-gencode", "arch=compute_75,code=sm_75",
                            "-gencode", "arch=compute_120,code=compute_120",
                            ARGS.kernels, "-o", binary], check=True)
            cls.binaries[case] = binary

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def run_check(self, case, architectures=ARCHITECTURES, readme=None):
        result = subprocess.run(
            [sys.executable, ARGS.script, "--binary", self.binaries[case],
             "--geometry-table", self.geometry, "--architectures", architectures,
             "--cuda-version", self.cuda_version, "--readme", readme or self.readme,
             "--cuobjdump", ARGS.cuobjdump, "--ptxas", ARGS.ptxas, "--nvcc", ARGS.nvcc],
            capture_output=True, text=True)
        return result.returncode, result.stdout, result.stderr

    def test_kernel_that_fits_its_launch_passes(self):
        status, out, err = self.run_check("FITS")
        self.assertEqual(status, 0, err)
        # Its machine code and its PTX compiled for a later GPU are both checked.
        self.assertRegex(out, r"k_fits\s+sm_75\s+\d+\s+\d+\s+49152")
        self.assertRegex(out, r"k_fits\s+PTX->sm_120\s+\d+\s+\d+\s+49152")

    def test_each_broken_rule_fails_the_check(self):
        cases = [
            ("UNBOUNDED", ARCHITECTURES, None,
             [r"k_unbounded\w* \(sm_75\) has no __launch_bounds__",
              r"k_unbounded\w* \(PTX->sm_120\) has no __launch_bounds__"]),
            ("SHARED", ARCHITECTURES, None,
             [r"k_tooMuchShared\w* \(sm_75\): 53248 bytes of shared memory, 49152 without",
              r"k_tooMuchShared\w* \(PTX->sm_120\): 53248 bytes of shared memory"]),
            ("SMALL_BOUND", ARCHITECTURES, None,
             [r"k_smallBound\w* \(sm_75\) is bounded to 256 threads, a block no launch uses"]),
            ("FITS", "75-real;86-real;120-virtual", None,
             [r"embedded architectures differ from the configured 75-real;86-real;120-virtual"]),
            ("FITS", ARCHITECTURES, "silent", [r"SILENT\.md does not state the minimum driver"]),
        ]
        for case, architectures, readme, messages in cases:
            with self.subTest(case=case, architectures=architectures, readme=readme):
                status, _, err = self.run_check(
                    case, architectures, self.silent_readme if readme else None)
                self.assertNotEqual(status, 0)
                for message in messages:
                    self.assertRegex(err, message)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    for name in ("--script", "--kernels", "--nvcc", "--ptxas", "--cuobjdump"):
        parser.add_argument(name, required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
