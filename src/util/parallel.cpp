/*
 * Threads share one atomic counter and each claims the next index from it, while the first
 * exception thrown is kept for the caller.
 */
#include "util/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace yc::util {

void for_each_side_by_side(size_t count, int workers, const std::function<void(size_t)>& each) {
  std::atomic<size_t> next{0};
  std::exception_ptr failed;
  std::mutex failed_lock;
  auto work = [&] {
    try {
      for (size_t i = next++; i < count; i = next++) each(i);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failed_lock);
      if (!failed) failed = std::current_exception();
      // Moves the counter to the end, so no new index is handed out; calls already running still
      // finish.
      next = count;
    }
  };
  // The caller works too: count 3 with 8 workers starts 2 helpers, count 0 none.
  const size_t helpers = std::min(count, size_t(std::max(workers, 1))) - (count > 0 ? 1 : 0);
  std::vector<std::thread> threads;
  threads.reserve(helpers);
  for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  if (failed) std::rethrow_exception(failed);
}

}  // namespace yc::util
