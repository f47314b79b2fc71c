// The data folder's lock: one holder at a time, released with its holder however that ends,
// and a lock file that is not a file never hangs or crashes the start.
#include "engine/store/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/engine/store/scratch.h"

namespace junk::test {
namespace {

using Status = FolderLock::Status;

// Takes the lock on a scratch folder through several FolderLock objects, first within one process
// and then from a forked child that is killed while holding it. Acquire returns an object in each
// case, and its status tells whether the lock is held, busy or failed. A pipe orders the two
// processes: the parent tries the lock only after the child has reported holding it.
class FolderLockTest : public ScratchDir {};

TEST_F(FolderLockTest, OneHolderAtATimeAndTheRefusedOneLearnsWho) {
  FolderLock first = FolderLock::Acquire(dir);
  ASSERT_EQ(first.status(), Status::Held) << first.error();
  EXPECT_EQ(first.path(), Path(FolderLock::kFileName));

  // The refusal must work inside one process too; a POSIX record lock belongs to the process and
  // would let this second attempt through.
  FolderLock second = FolderLock::Acquire(dir);
  EXPECT_EQ(second.status(), Status::Busy);
  EXPECT_EQ(second.holderPid(), ::getpid());

  // A moved lock is still held; the moved-from one releases nothing.
  FolderLock moved = std::move(first);
  first.Release();
  EXPECT_EQ(FolderLock::Acquire(dir).status(), Status::Busy);

  moved.Release();
  FolderLock third = FolderLock::Acquire(dir);
  EXPECT_EQ(third.status(), Status::Held) << "released locks are free again";
}

TEST_F(FolderLockTest, ALockOfAKilledProcessDoesNotOutliveIt) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child ends only by _exit or a signal, so this object's destructor does not run and
    // nothing but the system can release the lock.
    FolderLock lock = FolderLock::Acquire(dir);
    const char c = lock.held() ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c = 0;
  // Blocks until the child reports. The parent has closed its own write end, so a child that dies
  // early makes this read return 0 instead of waiting forever.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, 'y');

  FolderLock whileAlive = FolderLock::Acquire(dir);
  EXPECT_EQ(whileAlive.status(), Status::Busy);
  EXPECT_EQ(whileAlive.holderPid(), child) << "the refused game can name the other process";

  ::kill(child, SIGKILL);
  // Waiting makes sure that the process is gone before the lock is tried again.
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  // A leftover file must not count as a held lock.
  ASSERT_TRUE(std::filesystem::exists(Path(FolderLock::kFileName))) << "the killed game left its lock file";

  FolderLock next = FolderLock::Acquire(dir);
  EXPECT_EQ(next.status(), Status::Held) << next.error();
  EXPECT_NE(Read(FolderLock::kFileName).find(std::to_string(::getpid())), std::string::npos)
      << "the file names its new holder";
}

TEST_F(FolderLockTest, SomethingOtherThanAFileInItsPlaceFailsAtOnceWithAReason) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }},
      {"a named pipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0644); }},
      {"a link", [](const std::string& p) { std::filesystem::create_symlink("elsewhere", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string at = Path(FolderLock::kFileName);
    // Clears the previous case's obstacle; for a link this removes the link itself.
    std::filesystem::remove_all(at);
    c.make(at);
    FolderLock lock = FolderLock::Acquire(dir);
    EXPECT_EQ(lock.status(), Status::Failed);
    EXPECT_FALSE(lock.error().empty());
  }
  // The link dangles, so an open that creates files would have made its target here.
  EXPECT_FALSE(std::filesystem::exists(Path("elsewhere"))) << "a link is never followed";
}

}  // namespace
}  // namespace junk::test
