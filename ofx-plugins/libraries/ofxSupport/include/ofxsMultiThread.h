#pragma once

// Work spread over the host's threads through the multi-thread suite.

namespace OFX {
namespace MultiThread {

class Processor {
public:
    virtual ~Processor() = default;

    // Called once per thread with the thread's index in [0, nThreads).
    virtual void multiThreadFunction(unsigned int threadID, unsigned int nThreads) = 0;

    // Runs multiThreadFunction on nCPUs threads (0: as many as the host has) and returns when
    // all are done. An exception raised on any thread is raised again here, never inside the
    // host's thread pool.
    virtual void multiThread(unsigned int nCPUs = 0);
};

// The host's processor count; 1 when the host cannot tell.
unsigned int getNumCPUs();

} // namespace MultiThread
} // namespace OFX
