#pragma once

#include "gpuRuntime/cpu/runtimeControl.h"

// For one scope, kernels with a native CPU form run it (or, with false, are emulated thread by
// thread); the setting before comes back afterwards.
class ScopedCpuForms {
public:
    explicit ScopedCpuForms(bool on) : saved_(gpuRuntime::cpuFormsEnabled()) {
        gpuRuntime::setCpuFormsEnabled(on);
    }
    ~ScopedCpuForms() { gpuRuntime::setCpuFormsEnabled(saved_); }
    ScopedCpuForms(const ScopedCpuForms&) = delete;
    ScopedCpuForms& operator=(const ScopedCpuForms&) = delete;

private:
    bool saved_;
};
