// Independent pieces of work spread on threads, each result in a place of its own, so that the
// results do not depend on how many threads there are.
#pragma once

#include <cstddef>
#include <functional>

namespace analysis {

// The threads forEachIndex takes unless told otherwise: pieces of work of a millisecond or
// less gain little from more, as starting and waking a thread costs about as much again.
constexpr std::size_t kSmallWorkThreads = 4;

// Calls work(i) once for every i below count, on at most `threads` threads and no more than
// there are cores or indices, this one among them. When calls throw, the exception of the
// lowest index is thrown again here once every call has ended; with one index, or called from
// such work, the calls are made here in order and the first exception ends them.
void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& work,
                  std::size_t threads = kSmallWorkThreads);

// Starts the threads forEachIndex takes ahead of the first work, so that it finds them
// running; `threads` counts this one.
void startThreads(std::size_t threads = kSmallWorkThreads);

}  // namespace analysis
