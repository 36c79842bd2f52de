#include "platform/syncqueue.h"

#include <unistd.h>

#include <cerrno>

#include "platform/fileio.h"

namespace kdtq::io {

SyncQueue::SyncQueue(int threads, size_t maxOpen) : threads_(threads < 1 ? 1 : threads), maxOpen_(maxOpen < 1 ? 1 : maxOpen) {}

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

void SyncQueue::Queue(Job job, std::unique_lock<std::mutex>& lock) {
  room_.wait(lock, [&] { return jobs_.size() + running_ < maxOpen_; });
  jobs_.push_back(std::move(job));
  if (pool_.size() < static_cast<size_t>(threads_) && pool_.size() < jobs_.size() + running_)
    pool_.emplace_back([this] { Run(); });
  work_.notify_one();
}

void SyncQueue::Finish() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  work_.notify_all();
  for (std::thread& t : pool_) t.join();
  pool_.clear();
  std::lock_guard lock(mutex_);
  ending_ = false;
}

void SyncQueue::Wait() {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [&] { return jobs_.empty() && running_ == 0; });
}

void SyncQueue::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return ending_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // ending, and nothing left
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    bool ok = !job.sync || (job.folder ? SyncDirOpen(job.fd, job.path.c_str()) : SyncData(job.fd, job.path.c_str()));
    int err = ok ? 0 : errno;
    // A close can report a write that failed late (a full disk over the network).
    if (::close(job.fd) != 0 && ok) {
      ok = false;
      err = errno;
    }
    lock.lock();
    if (job.sync) {
      synced_[job.index] = ok;
      errors_[job.index] = ok ? 0 : (err != 0 ? err : EIO);
    }
    --running_;
    room_.notify_all();
  }
}

}  // namespace kdtq::io
