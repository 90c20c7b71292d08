#include "ofxhost/HandleRegistry.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <vector>

namespace ofxhost {

namespace {

thread_local bool onSpawnedThread = false;
thread_local unsigned int spawnedThreadIndex = 0;

unsigned int cpuCount(const HostContext& context) {
    unsigned int configured = context.options().threadCount;
    return configured != 0 ? configured : std::max(1u, std::thread::hardware_concurrency());
}

// A recursive mutex that knows who holds it, so misuse is refused instead of undefined.
class HostMutex {
public:
    explicit HostMutex(int lockCount) {
        if (lockCount > 0) {
            owner_ = std::this_thread::get_id();
            count_ = lockCount;
        }
    }

    OfxMutexHandle handle() { return reinterpret_cast<OfxMutexHandle>(this); }

    void lock() {
        std::unique_lock<std::mutex> guard(mutex_);
        if (count_ > 0 && owner_ == std::this_thread::get_id()) {
            ++count_;
            return;
        }
        released_.wait(guard, [this] { return count_ == 0; });
        owner_ = std::this_thread::get_id();
        count_ = 1;
    }

    bool tryLock() {
        std::lock_guard<std::mutex> guard(mutex_);
        if (count_ > 0 && owner_ != std::this_thread::get_id()) {
            return false;
        }
        owner_ = std::this_thread::get_id();
        ++count_;
        return true;
    }

    bool unlock() {
        std::lock_guard<std::mutex> guard(mutex_);
        if (count_ == 0 || owner_ != std::this_thread::get_id()) {
            return false;
        }
        if (--count_ == 0) {
            released_.notify_one();
        }
        return true;
    }

    bool heldByOtherThread() {
        std::lock_guard<std::mutex> guard(mutex_);
        return count_ > 0 && owner_ != std::this_thread::get_id();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int count_ = 0;
};

// Mutexes live until the plug-in destroys them; plug-ins often keep static ones to the end of
// the process, so the store itself is never destroyed.
struct MutexStore {
    std::mutex mutex;
    std::set<std::unique_ptr<HostMutex>> mutexes;
};

MutexStore& mutexStore() {
    static MutexStore* store = new MutexStore;
    return *store;
}

HostMutex* findMutex(OfxMutexHandle handle) {
    return HandleRegistry<HostMutex>::find(handle);
}

OfxStatus refuse(const char* call, OfxStatus status, std::string detail) {
    return HostContext::current().refuse(call, status, std::move(detail));
}

OfxStatus multiThread(OfxThreadFunctionV1* func, unsigned int nThreads, void* customArg) {
    const char* call = "multiThread";
    return guardSuiteCall(call, [&] {
        if (func == nullptr) {
            return refuse(call, kOfxStatErrValue, "no thread function");
        }
        if (onSpawnedThread) {
            return refuse(call, kOfxStatErrExists, "called from a thread it spawned");
        }
        HostContext& context = HostContext::current();
        std::atomic<unsigned int> next{0};
        auto work = [&] {
            HostContext::Activation active(context);
            onSpawnedThread = true;
            for (unsigned int index = next++; index < nThreads; index = next++) {
                spawnedThreadIndex = index;
                func(index, nThreads, customArg);
            }
            onSpawnedThread = false;
            spawnedThreadIndex = 0;
        };
        std::vector<std::thread> threads;
        unsigned int workers = std::min(nThreads, cpuCount(context));
        try {
            for (unsigned int worker = 0; worker < workers; ++worker) {
                threads.emplace_back(work);
            }
        } catch (const std::system_error&) {
            // The threads that did start take every index between them.
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        if (threads.empty() && nThreads > 0) {
            return refuse(call, kOfxStatFailed, "no thread could be started");
        }
        return kOfxStatOK;
    });
}

OfxStatus multiThreadNumCPUs(unsigned int* nCPUs) {
    return guardSuiteCall("multiThreadNumCPUs", [&] {
        if (nCPUs == nullptr) {
            return refuse("multiThreadNumCPUs", kOfxStatErrValue, "no place for the count");
        }
        *nCPUs = cpuCount(HostContext::current());
        return kOfxStatOK;
    });
}

OfxStatus multiThreadIndex(unsigned int* threadIndex) {
    return guardSuiteCall("multiThreadIndex", [&] {
        if (threadIndex == nullptr) {
            return refuse("multiThreadIndex", kOfxStatErrValue, "no place for the index");
        }
        *threadIndex = spawnedThreadIndex;
        return kOfxStatOK;
    });
}

int multiThreadIsSpawnedThread() {
    return onSpawnedThread ? 1 : 0;
}

OfxStatus mutexCreate(OfxMutexHandle* mutex, int lockCount) {
    return guardSuiteCall("mutexCreate", [&] {
        if (mutex == nullptr) {
            return refuse("mutexCreate", kOfxStatErrValue, "no place for the mutex");
        }
        auto created = std::make_unique<HostMutex>(lockCount);
        HandleRegistry<HostMutex>::add(created.get(), created.get());
        *mutex = created->handle();
        MutexStore& store = mutexStore();
        std::lock_guard<std::mutex> lock(store.mutex);
        store.mutexes.insert(std::move(created));
        return kOfxStatOK;
    });
}

OfxStatus mutexDestroy(const OfxMutexHandle mutex) {
    return guardSuiteCall("mutexDestroy", [&] {
        HostMutex* found = findMutex(mutex);
        if (found == nullptr) {
            return refuse("mutexDestroy", kOfxStatErrBadHandle, "not a live mutex");
        }
        if (found->heldByOtherThread()) {
            return refuse("mutexDestroy", kOfxStatErrValue, "mutex held by another thread");
        }
        HandleRegistry<HostMutex>::remove(found);
        MutexStore& store = mutexStore();
        std::lock_guard<std::mutex> lock(store.mutex);
        auto owned = std::find_if(store.mutexes.begin(), store.mutexes.end(),
                                  [found](const auto& entry) { return entry.get() == found; });
        store.mutexes.erase(owned);
        return kOfxStatOK;
    });
}

OfxStatus mutexLock(const OfxMutexHandle mutex) {
    return guardSuiteCall("mutexLock", [&] {
        HostMutex* found = findMutex(mutex);
        if (found == nullptr) {
            return refuse("mutexLock", kOfxStatErrBadHandle, "not a live mutex");
        }
        found->lock();
        return kOfxStatOK;
    });
}

OfxStatus mutexUnLock(const OfxMutexHandle mutex) {
    return guardSuiteCall("mutexUnLock", [&] {
        HostMutex* found = findMutex(mutex);
        if (found == nullptr) {
            return refuse("mutexUnLock", kOfxStatErrBadHandle, "not a live mutex");
        }
        if (!found->unlock()) {
            return refuse("mutexUnLock", kOfxStatErrValue, "mutex not held by this thread");
        }
        return kOfxStatOK;
    });
}

OfxStatus mutexTryLock(const OfxMutexHandle mutex) {
    return guardSuiteCall("mutexTryLock", [&] {
        HostMutex* found = findMutex(mutex);
        if (found == nullptr) {
            return refuse("mutexTryLock", kOfxStatErrBadHandle, "not a live mutex");
        }
        return found->tryLock() ? kOfxStatOK : kOfxStatFailed;
    });
}

} // namespace

const OfxMultiThreadSuiteV1* multiThreadSuite() {
    static const OfxMultiThreadSuiteV1 suite = {
        multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread,
        mutexCreate, mutexDestroy,       mutexLock,        mutexUnLock,
        mutexTryLock};
    return &suite;
}

} // namespace ofxhost
