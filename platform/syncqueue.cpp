#include "platform/syncqueue.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/fileio.h"

namespace kdtq::io {

namespace {
// The program's sync threads: started as work comes (while none is free, up to
// kMost) and kept for the next queues, so a save does not pay for starting
// and ending threads. Never destroyed: a thread may still close a file let go
// of while the program ends. The jobs nobody waits for have threads of their
// own at the lowest priority: they give way to the window and to the syncs
// the program waits for, even where the program has a single core.
class Workers {
 public:
  static constexpr size_t kMost = 8;

  static Workers& Get() { return *Current<false>(); }
  static Workers& Behind() { return *Current<true>(); }

  void Post(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    Add(std::move(job), lock);
  }
  // A job counted until it has run.
  void PostCounted(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    ++counted_;
    Add(
        [this, job = std::move(job)] {
          job();
          std::lock_guard done(mutex_);
          if (--counted_ == 0) countedDone_.notify_all();
        },
        lock);
  }
  void WaitCounted() {
    std::unique_lock lock(mutex_);
    countedDone_.wait(lock, [&] { return counted_ == 0; });
  }

 private:
  // The thread woken takes the job once the lock is let go: woken under it,
  // on a single core it would run at once only to wait for the lock.
  void Add(std::function<void()> job, std::unique_lock<std::mutex>& lock) {
    jobs_.push_back(std::move(job));
    if (idle_ < jobs_.size() && threads_ < kMost) {
      ++threads_;
      std::thread([this] { Run(); }).detach();
    }
    lock.unlock();
    work_.notify_one();
  }

  void Run() {
    // On Linux the priority is the calling thread's own.
    if (behind_) ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      work_.wait(lock, [&] { return !jobs_.empty(); });
      --idle_;
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
    }
  }

  explicit Workers(bool behind) : behind_(behind) {}

  template <bool kBehind>
  static Workers*& Current() {
    static Workers* current = [] {
      // A child process has none of the threads, and the locks and waits it
      // inherits may name threads it does not have: it starts afresh (what
      // the parent had queued stays the parent's).
      ::pthread_atfork([] { Current<kBehind>()->mutex_.lock(); }, [] { Current<kBehind>()->mutex_.unlock(); },
                       [] {
                         Workers* fresh = new Workers(kBehind);
                         fresh->forsaken_ = Current<kBehind>();  // kept, as the parent's
                         Current<kBehind>() = fresh;
                       });
      return new Workers(kBehind);
    }();
    return current;
  }

  std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable countedDone_;
  std::deque<std::function<void()>> jobs_;
  size_t threads_ = 0, idle_ = 0;
  size_t counted_ = 0;  // jobs handed over by Later and not run yet
  const bool behind_;
  Workers* forsaken_ = nullptr;  // in a child process: the parent's
};
}  // namespace

SyncQueue::SyncQueue(int threads, size_t maxOpen)
    : threads_(threads < 1 ? 1 : static_cast<size_t>(threads)), maxOpen_(maxOpen < 1 ? 1 : maxOpen) {}

SyncQueue::~SyncQueue() { Finish(); }

size_t SyncQueue::Add(int fd, const std::string& path) { return Take(fd, path, false); }

size_t SyncQueue::AddFolder(int fd, const std::string& path) { return Take(fd, path, true); }

size_t SyncQueue::Take(int fd, const std::string& path, bool folder) {
  std::unique_lock lock(mutex_);
  const size_t index = synced_.size();
  synced_.push_back(0);
  errors_.push_back(0);
  if (!SyncEnabled()) {
    // Nothing to wait for: closed at once.
    synced_[index] = ::close(fd) == 0;
    if (!synced_[index]) errors_[index] = errno != 0 ? errno : EIO;
    return index;
  }
  Queue(Job{index, fd, path, true, folder}, lock);
  return index;
}

void SyncQueue::Release(int fd) {
  std::unique_lock lock(mutex_);
  Queue(Job{0, fd, std::string(), false}, lock);
}

void SyncQueue::LetGo(int fd) {
  Workers::Get().Post([fd] { ::close(fd); });
}

void SyncQueue::Later(std::function<void()> job) {
  // What is handed over here is done before the program ends.
  static const bool waitAtExit = [] { return std::atexit([] { Workers::Behind().WaitCounted(); }) == 0; }();
  (void)waitAtExit;
  Workers::Behind().PostCounted(std::move(job));
}

void SyncQueue::WaitLater() { Workers::Behind().WaitCounted(); }

void SyncQueue::Queue(Job job, std::unique_lock<std::mutex>& lock) {
  if (jobs_.size() + running_ >= maxOpen_) {
    ++roomWaiters_;
    room_.wait(lock, [&] { return jobs_.size() + running_ < maxOpen_; });
    --roomWaiters_;
  }
  jobs_.push_back(std::move(job));
  Dispatch(lock);
}

void SyncQueue::Dispatch(std::unique_lock<std::mutex>& lock) {
  // The jobs go to the threads once the queue's lock is let go (a thread that
  // ends its job at once, a sync with nothing to write, would wait for it).
  std::vector<Job> ready;
  while (running_ < threads_ && !jobs_.empty()) {
    ++running_;
    ready.push_back(std::move(jobs_.front()));
    jobs_.pop_front();
  }
  if (ready.empty()) return;
  lock.unlock();
  for (Job& job : ready) Workers::Get().Post([this, job = std::move(job)] { Run(job); });
  lock.lock();
}

void SyncQueue::Finish() { Wait(); }

void SyncQueue::Wait() {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
}

void SyncQueue::Run(Job job) {
  // The thread goes on with the files waiting behind its own, so that it never
  // comes back to the queue after handing a file to another thread: once the
  // last file is done the owner may end the queue at any moment.
  for (;;) {
    bool ok = !job.sync || (job.folder ? SyncDirOpen(job.fd, job.path.c_str()) : SyncData(job.fd, job.path.c_str()));
    int err = ok ? 0 : errno;
    // A close can report a write that failed late (a full disk over the network).
    if (::close(job.fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    std::unique_lock lock(mutex_);
    if (job.sync) {
      synced_[job.index] = ok;
      errors_[job.index] = ok ? 0 : (err != 0 ? err : EIO);
    }
    if (!jobs_.empty()) {
      job = std::move(jobs_.front());
      jobs_.pop_front();
      if (roomWaiters_ > 0) room_.notify_all();
      continue;
    }
    --running_;
    // Notified under the lock, the last touch of the queue but for letting the
    // lock go: the queue may go as soon as its waiter sees this. A waiter for
    // the end is woken by the last job only, so that it does not wake (on
    // another core, dearly) once for every file.
    if (roomWaiters_ > 0 || running_ == 0) room_.notify_all();
    return;
  }
}

}  // namespace kdtq::io
