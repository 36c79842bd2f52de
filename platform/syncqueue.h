#pragma once
// Forcing the data of many files to the disk while the caller goes on with its
// work. The syncs run on a few threads, so that they overlap: the disk serves
// syncs that wait together at once, where syncs made one after the other wait
// one after the other. Each file is closed once synced. A file that is only to
// be let go of (one replaced by a rename, whose freeing waits on the disk when
// it was the last name) is closed there too. The threads are the program's,
// shared by every queue and kept between them: a queue starts none of its own.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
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
  // Closes fd on the threads, nothing synced, with nobody waiting for it (a
  // file replaced whose freeing is of no concern to anyone).
  static void LetGo(int fd);
  // Runs job on threads of its own at the lowest priority, with nobody
  // waiting for it now (the ending of a set of files already in place): it
  // gives way to the caller's work. The program waits for such jobs before it
  // ends, and WaitLater waits for those of the process so far.
  static void Later(std::function<void()> job);
  static void WaitLater();
  // Waits until every file added is synced and closed, and every file released
  // is closed.
  void Finish();
  // The same (kept for the callers that added more after a first wait).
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
  // Hands the jobs waiting to the threads, at most threads_ of this queue's at
  // a time (on the owner's calls only); a thread then takes the next waiting
  // job itself.
  void Dispatch(std::unique_lock<std::mutex>& lock);
  void Run(Job job);

  const size_t threads_;
  const size_t maxOpen_;
  std::mutex mutex_;
  std::condition_variable room_;  // a job done
  std::deque<Job> jobs_;  // not handed to the threads yet
  size_t running_ = 0;    // handed to the threads and not done
  size_t roomWaiters_ = 0;  // callers of Queue waiting for room
  std::vector<char> synced_;
  std::vector<int> errors_;
};

}  // namespace kdtq::io
