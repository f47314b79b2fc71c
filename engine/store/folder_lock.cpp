// The data folder's lock: flock(2) on "junkyard.lock". A flock belongs to the open file, so
// it is released when the last descriptor of that file closes, which the kernel does for a
// process that dies; and two lock objects of one process exclude each other as two processes do.
#include "engine/store/folder_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace junk {

namespace {

// The process id written in the lock file, when that process is still alive.
long LivePidIn(int fd) {
  char buf[32] = {};
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(buf, &end, 10);
  if (pid <= 0 || end == buf) return 0;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return 0;
  return pid;
}

}  // namespace

FolderLock::FolderLock(FolderLock&& other) noexcept { *this = std::move(other); }

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this == &other) return *this;
  Release();
  fd_ = std::exchange(other.fd_, -1);
  status_ = std::exchange(other.status_, Status::Failed);
  path_ = std::move(other.path_);
  error_ = std::move(other.error_);
  holderPid_ = other.holderPid_;
  return *this;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
  fd_ = -1;
  if (status_ == Status::Held) status_ = Status::Failed;
}

FolderLock FolderLock::Acquire(const std::string& folder) {
  FolderLock lock;
  lock.path_ = (std::filesystem::path(folder) / kFileName).string();
  auto fail = [&](const std::string& why) {
    if (lock.fd_ >= 0) ::close(lock.fd_);
    lock.fd_ = -1;
    lock.status_ = Status::Failed;
    lock.error_ = why;
    return std::move(lock);
  };
  // Non-blocking, so that a pipe in the file's place is not waited on; no link is followed.
  int fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0 && errno == EACCES) fd = ::open(lock.path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return fail(std::strerror(errno));
  lock.fd_ = fd;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("it is not a regular file");
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno != EWOULDBLOCK) return fail(std::strerror(errno));
    lock.holderPid_ = LivePidIn(fd);
    ::close(fd);
    lock.fd_ = -1;
    lock.status_ = Status::Busy;
    return lock;
  }
  lock.status_ = Status::Held;
  // Whoever is refused reads the id from here; a failed write only loses that detail.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  return lock;
}

}  // namespace junk
