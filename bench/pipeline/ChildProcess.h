#pragma once

#include <string>
#include <vector>

// How one run of a program went: whether it started (found on PATH), its exit status, and the
// wall-clock and CPU time (user and system, every thread) from start to exit.
struct ChildRun {
    bool started = false;
    int exitStatus = -1;
    double wallMs = 0.0;
    double cpuMs = 0.0;
};

// Starts the program, searched on PATH, with the arguments (no shell), its output and errors
// discarded, and waits for it.
ChildRun runChild(const std::vector<std::string>& arguments);
