// Independent pieces of work spread on threads, each result in a place of its own, so that the
// results do not depend on how many threads there are.
#pragma once

#include <cstddef>
#include <functional>

namespace analysis {

// Calls work(i) once for every i below count, on as many threads as there are cores (at most
// one an index), this one among them. When calls throw, the exception of the lowest index is
// thrown again here once every call has ended; with one index, or called from such work, the
// calls are made here in order and the first exception ends them.
void forEachIndex(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace analysis
