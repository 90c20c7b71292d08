#include "ofxsMultiThread.h"

#include "ofxsException.h"
#include "ofxsSuites.h"

#include <exception>
#include <mutex>

namespace OFX {
namespace MultiThread {

namespace {

// What the host's threads share: the processor, and the first exception any of them raised,
// kept here because nothing may be thrown into the host's thread pool.
struct ThreadJob {
    Processor* processor;
    std::mutex failureMutex;
    std::exception_ptr failure;
};

void runThread(unsigned int threadIndex, unsigned int threadMax, void* customArg) {
    ThreadJob* job = static_cast<ThreadJob*>(customArg);
    try {
        job->processor->multiThreadFunction(threadIndex, threadMax);
    } catch (...) {
        std::lock_guard<std::mutex> lock(job->failureMutex);
        if (!job->failure) {
            job->failure = std::current_exception();
        }
    }
}

} // namespace

void Processor::multiThread(unsigned int nCPUs) {
    if (nCPUs == 0) {
        nCPUs = getNumCPUs();
    }
    if (nCPUs == 1) {
        multiThreadFunction(0, 1);
        return;
    }
    const OfxMultiThreadSuiteV1* suite = Private::gThreadSuite;
    if (!suite) {
        throw Exception::Suite(kOfxStatFailed);
    }
    ThreadJob job;
    job.processor = this;
    throwSuiteStatusException(suite->multiThread(&runThread, nCPUs, &job));
    if (job.failure) {
        std::rethrow_exception(job.failure);
    }
}

unsigned int getNumCPUs() {
    const OfxMultiThreadSuiteV1* suite = Private::gThreadSuite;
    unsigned int count = 1;
    if (!suite || suite->multiThreadNumCPUs(&count) != kOfxStatOK || count == 0) {
        return 1;
    }
    return count;
}

} // namespace MultiThread
} // namespace OFX
