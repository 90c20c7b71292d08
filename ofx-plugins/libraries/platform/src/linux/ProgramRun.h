#pragma once

#include <optional>
#include <string>
#include <vector>

// How a program that ran to its end finished, and what it wrote to its standard output.
struct ProgramRun {
    int exitStatus;
    std::string standardOutput;
};

// Runs a program found on PATH with the given argument vector (the program's name first) and
// waits for it. Each argument reaches the program as it is: no shell reads them. The program
// gets the caller's environment, reads its standard input from /dev/null and writes its errors
// to /dev/null. Empty when it could not start or was ended by a signal.
std::optional<ProgramRun> runProgram(const std::vector<std::string>& arguments);
