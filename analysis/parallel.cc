// Independent pieces of work spread on threads, each result in a place of its own.
//
// The threads are started once, as the first work asks for them, and wait between the pieces
// of work for the rest of the process: starting a thread costs more than much of the work, so
// each new thread starts the next one, and the caller only the first. A
// thread looks out for the next work for a short while before it sleeps, as waking it costs
// about as much again, and a program's pieces of work follow each other closely.
#include "analysis/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace analysis {

namespace {

// Whether this thread is doing a piece of work: work it asks for is then done in place.
thread_local bool working = false;

// How long a thread looks out for work before it sleeps.
constexpr auto kLookOut = std::chrono::microseconds(300);

// Whether `ready` holds within kLookOut, letting other threads run meanwhile.
template <typename Ready>
bool soon(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kLookOut;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

class Workers {
 public:
  void run(std::size_t count, const std::function<void(std::size_t)>& work, std::size_t threads) {
    std::lock_guard<std::mutex> one(oneJob_);
    std::vector<std::exception_ptr> failures(count);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const std::size_t helpers = std::min({count, cores(), std::max<std::size_t>(threads, 1)}) - 1;
      addWorkers(helpers);
      job_ = Job{&work, count, &failures, helpers};
      next_ = 0;
      ++generation_;
    }
    wake_.notify_all();
    take(work, count, failures);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = Job{};  // a worker that wakes from now on finds nothing to do
    }
    if (!soon([&] { return active_ == 0; })) {
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return active_ == 0; });
    }
    for (const std::exception_ptr& failure : failures) {
      if (failure) std::rethrow_exception(failure);
    }
  }

  void start(std::size_t threads) {
    std::lock_guard<std::mutex> lock(mutex_);
    addWorkers(std::min(threads, cores()) - 1);
  }

 private:
  struct Job {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t count = 0;
    std::vector<std::exception_ptr>* failures = nullptr;
    std::size_t seats = 0;  // the threads it may still take beside the caller
  };

  static std::size_t cores() {
    static const std::size_t count = std::max(1u, std::thread::hardware_concurrency());
    return count;
  }

  // Takes pieces of the work until none is left.
  void take(const std::function<void(std::size_t)>& work, std::size_t count,
            std::vector<std::exception_ptr>& failures) {
    working = true;
    for (std::size_t i; (i = next_.fetch_add(1)) < count;) {
      try {
        work(i);
      } catch (...) {
        failures[i] = std::current_exception();
      }
    }
    working = false;
  }

  // With mutex_ held.
  void addWorkers(std::size_t wanted) {
    const bool starting = workers_ < wanted_;
    wanted_ = std::max(wanted_, wanted);
    if (!starting) startWorker();
  }

  // The next thread, when more are wanted; with mutex_ held.
  void startWorker() {
    if (workers_ >= wanted_) return;
    try {
      std::thread([this] { serve(); }).detach();
    } catch (const std::system_error&) {
      wanted_ = workers_;  // no more threads: the ones there are take the rest
      return;
    }
    ++workers_;
  }

  void serve() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      startWorker();
    }
    std::size_t seen = 0;
    for (;;) {
      Job job;
      soon([&] { return generation_ != seen; });
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return generation_ != seen; });
        seen = generation_;
        if (!job_.work || job_.seats == 0) continue;
        --job_.seats;
        job = job_;
        ++active_;
      }
      take(*job.work, job.count, *job.failures);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --active_;
      }
      done_.notify_all();
    }
  }

  std::mutex oneJob_;  // one caller's work at a time
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  Job job_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> generation_{0};
  std::size_t workers_ = 0;  // started, or on their way
  std::size_t wanted_ = 0;
  std::atomic<int> active_{0};
};

// Never destroyed: its threads wait on it until the process ends.
Workers& workers() {
  static Workers* const workers = new Workers;
  return *workers;
}

}  // namespace

void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& work,
                  std::size_t threads) {
  if (count <= 1 || threads <= 1 || working) {
    for (std::size_t i = 0; i < count; ++i) work(i);
    return;
  }
  workers().run(count, work, threads);
}

void startThreads(std::size_t threads) {
  if (threads > 1) workers().start(threads);
}

}  // namespace analysis
