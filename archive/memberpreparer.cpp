/*
 * Worker threads claim paths by index and put each result in the slot of that index, while Next
 * empties the slots in order. The counters, slots and stop flag are shared under one mutex, which
 * is released while a member is made. Without any thread, Next does the work itself.
 */
#include "archive/memberpreparer.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "archive/dclcodec.h"
#include "platform/paths.h"

MemberPreparer::MemberPreparer(std::vector<const char*> paths, const ImplodeBlock& coding, int threads, size_t held,
                               char* work, const HeldMembers* inMemory)
    : paths_(std::move(paths)), inMemory_(inMemory), coding_(coding), held_(std::max<size_t>(held, 1)),
      inlineWork_(work),
      done_(paths_.size()) {
  // With the room reserved, the push_back after a thread has started cannot throw and free the
  // work area that thread is using.
  areas_.reserve(threads > 0 ? threads : 0);
  pool_.reserve(threads > 0 ? threads : 0);
  for (int i = 0; i < threads; ++i) {
    std::unique_ptr<char[]> area(new (std::nothrow) char[kImplodeWorkSize]);
    if (!area) break;
    try {
      pool_.emplace_back([this, w = area.get()] { Run(w); });
    } catch (const std::system_error&) {
      break;  // fewer threads, or none: the members are then made in Next
    }
    areas_.push_back(std::move(area));
  }
}

MemberPreparer::~MemberPreparer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  room_.notify_all();
  // A thread in the middle of a member finishes it before join returns.
  for (std::thread& t : pool_) t.join();
}

int MemberPreparer::ThreadsFor(size_t members) {
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  // With 16 cores, 3 members give 3 threads and 100 members give 8.
  return static_cast<int>(std::min({cores, size_t{8}, std::max<size_t>(members, 1)}));
}

PreparedMember MemberPreparer::Next() {
  if (pool_.empty()) {
    ImplodeBlock block = coding_;
    return PrepareMember(paths_[taken_++], &block, inlineWork_, inMemory_);
  }
  std::unique_lock lock(mutex_);
  // Waits for this one slot, even if later members are already made.
  made_.wait(lock, [&] { return done_[taken_].has_value(); });
  PreparedMember m = std::move(*done_[taken_]);
  done_[taken_].reset();
  ++taken_;
  lock.unlock();
  room_.notify_one();  // room for one more member
  return m;
}

void MemberPreparer::Run(char* work) {
  ImplodeBlock block = coding_;
  std::unique_lock lock(mutex_);
  for (;;) {
    // With held_ 2 and nothing taken, members 0 and 1 are started; member 2 waits until taken_ is
    // 1.
    room_.wait(lock, [&] { return stopping_ || next_ >= paths_.size() || next_ < taken_ + held_; });
    if (stopping_ || next_ >= paths_.size()) return;
    const size_t i = next_++;
    lock.unlock();
    PreparedMember m;
    try {
      m = PrepareMember(paths_[i], &block, work, inMemory_);
    } catch (const std::bad_alloc&) {
      // Too large to hold: skipped as a file that cannot be read.
      m = PreparedMember{};
      m.outcome = PreparedMember::kCannotOpen;
      // The slot must be filled even on failure, or Next would wait for it forever.
      m.path = paths_[i];
      m.name = kdtq::path::FileNameOf(m.path);
    }
    lock.lock();
    done_[i] = std::move(m);
    made_.notify_one();
  }
}
