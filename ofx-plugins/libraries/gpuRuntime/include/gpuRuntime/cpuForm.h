#pragma once

// MORVELANE_CPU_FORM(kernel): the kernel has a native form on the CPU backend. Written once after
// the kernel's definition, for each instance that has one (k_name<float4>). The CUDA build and the
// GPU-numerics test build ignore it; the CPU backend then runs the form instead of emulating the
// kernel thread by thread, while gpuRuntime::setCpuFormsEnabled (gpuRuntime/cpu/runtimeControl.h)
// leaves it on. The form is defined in a source that morvelane_add_cpu_forms adds to the target:
//
//   bool gpuRuntime::CpuForm<k_name<float4>>::run(const gpuRuntime::CpuFormBlocks& blocks,
//                                                 const
//                                                 gpuRuntime::KernelArguments<k_name<float4>>&);
//
// run does the blocks [blocks.first, blocks.end) of the launch with the kernel's results bit for
// bit, or returns false, having done nothing, for a launch it does not take (an unknown object, a
// target too small, a shape the form does not serve): those blocks are then emulated, which also
// raises the kernel's faults. The emulated kernel stays the reference the forms are tested against.

#if defined(__CUDACC__) || defined(MORVELANE_CUDA_BACKEND) || !defined(MORVELANE_CPU_FORMS)

#define MORVELANE_CPU_FORM(...)

#else

#include "gpuRuntime/cpu/cpuForms.h"

#define MORVELANE_CPU_FORM(...)                                                                    \
    template <> struct gpuRuntime::CpuForm<__VA_ARGS__> {                                          \
        static constexpr bool exists = true;                                                       \
        static bool run(const gpuRuntime::CpuFormBlocks& blocks,                                   \
                        const gpuRuntime::KernelArguments<__VA_ARGS__>& arguments);                \
    };

#endif
