// One game per data folder: an advisory lock on a file in the folder, held for as long as the
// lock object lives. The kernel drops it when the process ends, however it ends, so a game
// that was killed never keeps the next one out; the lock file itself stays behind and means
// nothing on its own.
#pragma once
#include <string>

namespace junk {

class FolderLock {
 public:
  /// The lock file's name inside the folder.
  static constexpr const char* kFileName = "junkyard.lock";

  enum class Status {
    Held,    ///< this object holds the lock
    Busy,    ///< another holder has it (another process, or another lock object of this one)
    Failed,  ///< the lock could not be tried (see error()); nothing tells whether the folder is in use
  };

  FolderLock() = default;
  ~FolderLock() { Release(); }
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Tries once, without waiting, to lock `folder` (which must exist). When the lock is
  /// taken, this process's id is written into the lock file so that a refused game can name it.
  static FolderLock Acquire(const std::string& folder);

  Status status() const { return status_; }
  bool held() const { return status_ == Status::Held; }
  /// The lock file's path.
  const std::string& path() const { return path_; }
  /// When Busy: the id of the process holding the lock, 0 when it is not known.
  long holderPid() const { return holderPid_; }
  /// When Failed: why.
  const std::string& error() const { return error_; }

  /// Drops the lock now (the destructor does it otherwise).
  void Release();

 private:
  int fd_ = -1;
  Status status_ = Status::Failed;
  std::string path_;
  std::string error_;
  long holderPid_ = 0;
};

}  // namespace junk
