#pragma once
// Work split over a few threads, for the start's pure steps (reading the content files).
#include <cstddef>
#include <functional>

namespace yc::util {

// Calls `each(i)` once for every i below `count`, on up to `workers` threads (the caller's one of
// them), each taking the next index left when it is free; returns when all are done. The calls
// must touch nothing but their own i's share. An exception of a call is thrown here, after
// every thread has stopped.
void for_each_side_by_side(size_t count, int workers, const std::function<void(size_t)>& each);

}  // namespace yc::util
