#pragma once
// Forcing the data of many files to the disk while the caller goes on with its
// work. The syncs run on a few threads of their own, so that they overlap: the
// disk serves syncs that wait together with one flush of its cache, where syncs
// made one after the other pay one flush each. Each file is closed once synced.
// A file that is only to be let go of (one replaced by a rename, whose freeing
// waits on the disk when it was the last name) is closed there too.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kdtq::io {

class SyncQueue {
 public:
  // At most maxOpen files wait at a time (Add waits for room).
  explicit SyncQueue(int threads = 8, size_t maxOpen = 64);
  ~SyncQueue();  // waits for every file added
  SyncQueue(const SyncQueue&) = delete;
  SyncQueue& operator=(const SyncQueue&) = delete;

  // Takes fd (written through path) over: its data is synced and it is closed.
  // Returns the file's number for Synced.
  size_t Add(int fd, const std::string& path);
  // The same for a folder opened as fd: its names (a rename into it, a new
  // file) are made lasting.
  size_t AddFolder(int fd, const std::string& path);
  // Takes fd over and closes it, nothing synced.
  void Release(int fd);
  // Waits until every file added is synced and closed, and every file released
  // is closed.
  void Finish();
  // The same, the threads kept for what is added next (Finish or the end
  // still waits for them).
  void Wait();
  // After Finish or Wait: whether file i reached the disk and closed cleanly.
  bool Synced(size_t i) const { return i < synced_.size() && synced_[i] != 0; }
  // After Finish or Wait: the errno of file i's failed sync or close (0 when
  // it was synced).
  int Error(size_t i) const { return i < errors_.size() ? errors_[i] : 0; }

 private:
  struct Job {
    size_t index;
    int fd;
    std::string path;
    bool sync = true;
    bool folder = false;
  };
  size_t Take(int fd, const std::string& path, bool folder);
  void Queue(Job job, std::unique_lock<std::mutex>& lock);
  void Run();

  const int threads_;
  const size_t maxOpen_;
  std::mutex mutex_;
  std::condition_variable work_;  // a job queued, or the end
  std::condition_variable room_;  // a job done
  std::deque<Job> jobs_;
  size_t running_ = 0;
  bool ending_ = false;
  std::vector<char> synced_;
  std::vector<int> errors_;
  std::vector<std::thread> pool_;
};

}  // namespace kdtq::io
