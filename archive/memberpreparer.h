#pragma once
// Members of an archive made ahead of the writer on a few threads: each thread
// reads and implodes members with a parameter block and a work area of its
// own, and the writer takes them strictly in the order given. Only a bounded
// number of members are held at once (being made, or made and not yet taken),
// so a large project never sits in memory whole.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "archive/zipwriter.h"

class MemberPreparer {
 public:
  // paths: the files in archive order (those in inMemory packed from its
  // bytes); coding: the type, dictionary and callbacks every member is imploded
  // with. Starts up to threads threads holding at most held members; when none
  // can be started, Next makes each member itself in work.
  MemberPreparer(std::vector<const char*> paths, const ImplodeBlock& coding, int threads, size_t held, char* work,
                 const HeldMembers* inMemory = nullptr);
  ~MemberPreparer();  // stops the threads; members not taken are dropped
  MemberPreparer(const MemberPreparer&) = delete;
  MemberPreparer& operator=(const MemberPreparer&) = delete;

  // The next member in order, once it is made; called once per path.
  PreparedMember Next();

  // The threads a pack of members files would use: the machine's cores, at
  // most 8, at most one per member.
  static int ThreadsFor(size_t members);

 private:
  void Run(char* work);

  const std::vector<const char*> paths_;
  const HeldMembers* const inMemory_;
  const ImplodeBlock coding_;
  const size_t held_;
  char* const inlineWork_;
  std::mutex mutex_;
  std::condition_variable room_;  // a member taken, or the end
  std::condition_variable made_;  // a member made
  std::vector<std::optional<PreparedMember>> done_;
  size_t next_ = 0;   // the next member a thread takes up
  size_t taken_ = 0;  // members handed to the writer
  bool stopping_ = false;
  std::vector<std::unique_ptr<char[]>> areas_;
  std::vector<std::thread> pool_;
};
