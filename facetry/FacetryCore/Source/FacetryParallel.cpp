#include "FacetryParallel.h"

#include "ltu_processors.h"

#include <algorithm>
#include <utility>

namespace Facetry {

WorkerPool::WorkerPool(unsigned workerCount, const StartThread &start)
{
    m_workers.reserve(workerCount);
    for (unsigned i = 0; i < workerCount; ++i) {
        try {
            std::function<void()> loop = [this] { work(); };
            m_workers.push_back(start ? start(std::move(loop)) : std::thread(std::move(loop)));
        } catch (...) {
            // No thread: the pool keeps the workers it has.
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &worker : m_workers)
        worker.join();
}

WorkerPool &WorkerPool::shared()
{
    // No loop uses more than 16 threads: more workers would only be woken for nothing. The
    // processors counted are those the process may run on: a process held to one has no worker.
    static WorkerPool *const pool
        = new WorkerPool(unsigned(std::min(16, VAZevir::usableProcessorCount())) - 1);
    return *pool;
}

void WorkerPool::drain(Job &job)
{
    for (int i = job.next++; i < job.count; i = job.next++)
        (*job.task)(i);
}

void WorkerPool::work()
{
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this, seen] { return m_stop || (m_job && m_generation != seen); });
        if (m_stop)
            return;
        seen = m_generation;
        Job *job = m_job;
        ++m_busy;
        lock.unlock();
        drain(*job);
        lock.lock();
        if (--m_busy == 0)
            m_finished.notify_all();
    }
}

void WorkerPool::run(int count, const std::function<void(int)> &task)
{
    Job job;
    job.task = &task;
    job.count = count;
    bool idle = false;
    if (m_workers.empty() || !m_running.compare_exchange_strong(idle, true)) {
        drain(job);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_job = &job;
        ++m_generation;
    }
    m_wake.notify_all();
    std::exception_ptr failure;
    try {
        drain(job);
    } catch (...) {
        failure = std::current_exception();
        // The tasks not taken yet are left out; the workers finish the ones they hold.
        job.next = count;
    }
    {
        // Workers that woke late find no task left; the job ends when none is inside it. A
        // worker still asleep sees no job once it wakes.
        std::unique_lock<std::mutex> lock(m_lock);
        m_finished.wait(lock, [this] { return m_busy == 0; });
        m_job = nullptr;
    }
    m_running = false;
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace Facetry
