#!/usr/bin/env python3
"""Checks that every kernel of the CUDA bundle can start on every GPU the bundle can meet.

A launch whose block needs more registers or shared memory than a multiprocessor gives one block
fails with cudaErrorLaunchOutOfResources, on the user's GPU only. This check finds that at build
time, for the machine code of every architecture the binary embeds and for its PTX as the driver
compiles it for newer GPUs (ptxas on the embedded PTX for each architecture the toolkit knows from
the PTX's own upwards).

The block of each kernel is the one its __launch_bounds__ puts into the binary (EIATTR_MAX_THREADS
in a cubin, .maxntid in PTX); a kernel without one fails. A kernel that stages tiles in dynamic
shared memory is charged the largest tile the code launches it with, which the code's launch
geometry table reports. Registers are counted as the hardware allocates them: per warp, in units
of 256.

It also checks that the binary embeds exactly the configured architectures and that the README
states the minimum driver of the toolkit the binary was built with.
"""

import argparse
import math
import pathlib
import re
import subprocess
import sys
import tempfile

# The same on every architecture from Turing (7.5) to Blackwell (12.x).
REGISTERS_PER_BLOCK = 65536
REGISTER_UNIT_PER_WARP = 256
MAX_REGISTERS_PER_THREAD = 255
WARP_SIZE = 32
MAX_THREADS_PER_BLOCK = 1024
SHARED_BYTES_WITHOUT_OPT_IN = 48 * 1024
# From Hopper on, a cubin's shared memory figure includes the 1 KiB per block that CUDA reserves
# for itself (.nv.reservedSmem) beside the 48 KiB a kernel may use.
RESERVED_SHARED_PER_BLOCK = 1024

# Minor-version compatibility: a binary of CUDA major version M runs on the first driver branch
# of M and later ones.
MIN_DRIVER_BY_CUDA_MAJOR = {12: 525, 13: 580}
# A driver compiles PTX only of a PTX ISA version it knows: the driver branch of the toolkit
# that introduced the version, or later.
MIN_DRIVER_BY_PTX_ISA = {
    "8.0": 525, "8.1": 530, "8.2": 535, "8.3": 545, "8.4": 550, "8.5": 555, "8.6": 560,
    "8.7": 570, "8.8": 575, "9.0": 580,
}


class Kernel:
    def __init__(self, name):
        self.name = name
        self.registers = None
        self.static_shared = 0
        self.stack = 0
        # ptxas reports spills; a cubin's resource table does not.
        self.spill_stores = None
        self.block_threads = None


def run(command, cwd=None):
    result = subprocess.run(command, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(map(str, command))} failed:\n{result.stderr}")
    return result.stdout + result.stderr


def arch_number(text):
    return int(re.search(r"(\d+)", text).group(1))


def read_geometry(table):
    values = {}
    for line in run([table]).splitlines():
        name, value = line.split()
        values[name] = int(value)
    for name in ("pixel-block-threads", "segment-block-threads", "segment-tile-bytes"):
        if name not in values:
            sys.exit(f"{table} reports no {name}")
    return values


def embedded_architectures(cuobjdump, binary):
    cubins = run([cuobjdump, "--list-elf", binary])
    ptx_files = run([cuobjdump, "--list-ptx", binary])
    sass = {int(number) for number in re.findall(r"\.sm_(\d+)\.cubin", cubins)}
    ptx = {int(number) for number in re.findall(r"\.sm_(\d+)\.ptx", ptx_files)}
    return sass, ptx


def configured_architectures(architecture_list):
    sass, ptx = set(), set()
    for entry in architecture_list.replace(",", ";").split(";"):
        entry = entry.strip()
        if not entry:
            continue
        number = arch_number(entry)
        if entry.endswith("-real"):
            sass.add(number)
        elif entry.endswith("-virtual"):
            ptx.add(number)
        else:
            sass.add(number)
            ptx.add(number)
    return sass, ptx


def cubin_kernels(cuobjdump, cubin):
    """Kernels of one cubin with their registers, static shared memory and launch bounds."""
    functions = {}
    current = None
    for line in run([cuobjdump, "--dump-resource-usage", cubin]).splitlines():
        match = re.match(r"\s*Function (\S+):", line)
        if match:
            current = functions.setdefault(match.group(1), Kernel(match.group(1)))
            continue
        match = re.search(r"REG:(\d+) STACK:(\d+) SHARED:(\d+) LOCAL:(\d+)", line)
        if match and current is not None:
            current.registers = int(match.group(1))
            current.stack = int(match.group(2))
            current.static_shared = int(match.group(3))
            current = None

    # Only kernels have a .nv.info.<name> section; EIATTR_MAX_THREADS in it is the block bound.
    entries = set()
    section = None
    expect_bound = False
    elf = run([cuobjdump, "-elf", cubin])
    if ".nv.reservedSmem" in elf:
        for kernel in functions.values():
            kernel.static_shared = max(0, kernel.static_shared - RESERVED_SHARED_PER_BLOCK)
    for line in elf.splitlines():
        match = re.match(r"^\.nv\.info\.(\S+)$", line)
        if match:
            section = match.group(1)
            entries.add(section)
            continue
        if line.startswith("."):
            section = None
        if section is None:
            continue
        if "EIATTR_MAX_THREADS" in line:
            expect_bound = True
        elif expect_bound and "Value:" in line:
            dims = [int(v, 16) for v in line.split("Value:")[1].split()]
            functions.setdefault(section, Kernel(section)).block_threads = math.prod(dims)
            expect_bound = False
    return [functions[name] for name in sorted(entries) if name in functions]


def ptx_entries(text):
    """Per entry of a PTX module: its .maxntid block size and whether it reaches dynamic shared
    memory (an extern .shared array), directly or through the functions it calls."""
    extern_shared = set(re.findall(
        r"\.extern\s+\.shared\s+(?:\.align\s+\d+\s+)?\.\w+\s+(\w+)\s*\[\s*\]", text))
    headers = list(re.finditer(
        r"^\s*(?:\.visible\s+|\.weak\s+)?\.(entry|func)\s+(?:\([^)]*\)\s*)?(\w+)", text, re.M))
    bodies, kinds = {}, {}
    for index, header in enumerate(headers):
        end = headers[index + 1].start() if index + 1 < len(headers) else len(text)
        bodies[header.group(2)] = text[header.start():end]
        kinds[header.group(2)] = header.group(1)

    def reaches_shared(name, seen):
        if name in seen or name not in bodies:
            return False
        seen.add(name)
        body = bodies[name]
        if any(re.search(rf"\b{re.escape(symbol)}\b", body) for symbol in extern_shared):
            return True
        callees = re.findall(r"\bcall(?:\.uni)?\s*(?:\([^)]*\)\s*,\s*)?(\w+)", body)
        return any(reaches_shared(callee, seen) for callee in callees)

    entries = {}
    for name, body in bodies.items():
        if kinds[name] != "entry":
            continue
        head = body.split("{", 1)[0]
        match = re.search(r"\.maxntid\s+(\d+)(?:\s*,\s*(\d+))?(?:\s*,\s*(\d+))?", head)
        threads = math.prod(int(v) for v in match.groups() if v) if match else None
        entries[name] = (threads, reaches_shared(name, set()))
    return entries


def ptxas_kernels(ptxas, ptx, arch):
    kernels = {}
    current = None
    output = run([ptxas, f"-arch=sm_{arch}", "-v", str(ptx), "-o", "/dev/null"])
    for line in output.splitlines():
        match = re.search(r"Compiling entry function '(\S+)' for 'sm_\d+'", line)
        if match:
            current = kernels.setdefault(match.group(1), Kernel(match.group(1)))
            continue
        if current is None:
            continue
        match = re.search(r"(\d+) bytes stack frame, (\d+) bytes spill stores", line)
        if match:
            current.stack, current.spill_stores = int(match.group(1)), int(match.group(2))
            continue
        match = re.search(r"Used (\d+) registers", line)
        if match:
            current.registers = int(match.group(1))
            shared = re.search(r"(\d+) bytes smem", line)
            current.static_shared = int(shared.group(1)) if shared else 0
            current = None
    return list(kernels.values())


def block_registers(registers, threads):
    per_warp = math.ceil(registers * WARP_SIZE / REGISTER_UNIT_PER_WARP) * REGISTER_UNIT_PER_WARP
    return math.ceil(threads / WARP_SIZE) * per_warp


def demangle(names):
    result = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    lines = result.stdout.splitlines() if result.returncode == 0 else []
    return dict(zip(names, lines)) if len(lines) == len(names) else {n: n for n in names}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--geometry-table", required=True,
                        help="program printing the launch geometry")
    parser.add_argument("--architectures", required=True, help="CMAKE_CUDA_ARCHITECTURES")
    parser.add_argument("--cuda-version", required=True,
                        help="version of the toolkit that built the binary")
    parser.add_argument("--readme", required=True)
    parser.add_argument("--cuobjdump", default="cuobjdump")
    parser.add_argument("--ptxas", default="ptxas")
    parser.add_argument("--nvcc", default="nvcc")
    parser.add_argument("--stamp", help="file to touch when every check passes")
    args = parser.parse_args()

    failures = []
    geometry = read_geometry(args.geometry_table)
    launch_blocks = {geometry["pixel-block-threads"], geometry["segment-block-threads"]}
    tile_bytes = geometry["segment-tile-bytes"]

    sass_archs, ptx_archs = embedded_architectures(args.cuobjdump, args.binary)
    want_sass, want_ptx = configured_architectures(args.architectures)
    print(f"machine code for sm_{', sm_'.join(map(str, sorted(sass_archs)))}; "
          f"PTX for compute_{', compute_'.join(map(str, sorted(ptx_archs)))}")
    if sass_archs != want_sass or ptx_archs != want_ptx:
        failures.append(f"embedded architectures differ from the configured {args.architectures}")
    if not ptx_archs:
        failures.append("no PTX embedded: GPUs after the machine code could not run the bundle")

    cuda_major = int(args.cuda_version.split(".")[0])
    min_driver = MIN_DRIVER_BY_CUDA_MAJOR.get(cuda_major)
    if min_driver is None:
        failures.append(f"no known minimum driver for CUDA {args.cuda_version}")
    else:
        print(f"CUDA {args.cuda_version}: minimum driver {min_driver}")
        readme = pathlib.Path(args.readme).read_text()
        if not re.search(rf"driver[^.\n]*\b{min_driver}\b", readme):
            failures.append(f"{args.readme} does not state the minimum driver {min_driver}")

    rows = []  # (kernel, target, registers, block registers, shared bytes, stack, spills)

    def check(kernel, target, threads, dynamic):
        if threads is None:
            failures.append(f"{kernel.name} ({target}) has no __launch_bounds__")
            return
        if threads not in launch_blocks:
            failures.append(f"{kernel.name} ({target}) is bounded to {threads} threads, "
                            f"a block no launch uses")
        shared = kernel.static_shared + (tile_bytes if dynamic else 0)
        needed = block_registers(kernel.registers, threads)
        rows.append((kernel.name, target, kernel.registers, needed, shared, kernel.stack,
                     kernel.spill_stores))
        if threads > MAX_THREADS_PER_BLOCK:
            failures.append(f"{kernel.name} ({target}): {threads} threads per block")
        if kernel.registers > MAX_REGISTERS_PER_THREAD or needed > REGISTERS_PER_BLOCK:
            failures.append(f"{kernel.name} ({target}): {kernel.registers} registers x {threads} "
                            f"threads take {needed} of {REGISTERS_PER_BLOCK} registers")
        if shared > SHARED_BYTES_WITHOUT_OPT_IN:
            failures.append(f"{kernel.name} ({target}): {shared} bytes of shared memory, "
                            f"{SHARED_BYTES_WITHOUT_OPT_IN} without opt-in")

    with tempfile.TemporaryDirectory() as work:
        run([args.cuobjdump, "-xelf", "all", str(pathlib.Path(args.binary).resolve())], cwd=work)
        run([args.cuobjdump, "-xptx", "all", str(pathlib.Path(args.binary).resolve())], cwd=work)
        ptx_files = sorted(pathlib.Path(work).glob("*.ptx"))

        entries = {}
        for ptx in ptx_files:
            entries.update(ptx_entries(ptx.read_text()))

        for cubin in sorted(pathlib.Path(work).glob("*.cubin")):
            arch = arch_number(cubin.name.rsplit(".", 2)[-2])
            for kernel in cubin_kernels(args.cuobjdump, cubin):
                if kernel.name not in entries:
                    failures.append(f"{kernel.name} (sm_{arch}) is missing from the embedded PTX")
                    continue
                check(kernel, f"sm_{arch}", kernel.block_threads, entries[kernel.name][1])

        known = sorted({arch_number(code) for code in run([args.nvcc, "--list-gpu-code"]).split()})
        for ptx in ptx_files:
            ptx_arch = arch_number(ptx.name.rsplit(".", 2)[-2])
            isa = re.search(r"^\s*\.version\s+(\d+\.\d+)", ptx.read_text(), re.M).group(1)
            jit_driver = MIN_DRIVER_BY_PTX_ISA.get(isa)
            if jit_driver is None:
                failures.append(f"no known driver for PTX ISA {isa}")
            elif min_driver is not None and jit_driver > min_driver:
                print(f"PTX ISA {isa}: GPUs that need the PTX need driver {jit_driver}")
            for arch in (a for a in known if a >= ptx_arch):
                for kernel in ptxas_kernels(args.ptxas, ptx, arch):
                    threads, dynamic = entries.get(kernel.name, (None, False))
                    check(kernel, f"PTX->sm_{arch}", threads, dynamic)

    if not rows:
        failures.append(f"no kernels found in {args.binary}")
    names = demangle(sorted({row[0] for row in rows}))
    print(f"{'kernel':<48} {'target':<13} {'regs':>4} {'block regs':>10} {'shared':>6} "
          f"{'stack':>5} {'spill':>5}")
    for name, target, registers, needed, shared, stack, spills in sorted(
            rows, key=lambda r: (names[r[0]], arch_number(r[1]), r[1])):
        label = re.sub(r"\(.*", "", names[name]).replace("void ", "")
        spilled = "-" if spills is None else str(spills)
        print(f"{label:<48} {target:<13} {registers:>4} {needed:>10} {shared:>6} {stack:>5} "
              f"{spilled:>5}")

    if failures:
        print("\nCUDA resource check failed:", file=sys.stderr)
        for failure in failures:
            print(f"  {failure}", file=sys.stderr)
        return 1
    if args.stamp:
        pathlib.Path(args.stamp).touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
