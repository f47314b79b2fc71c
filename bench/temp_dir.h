// A scratch folder for one benchmark, removed when it ends.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace junk::bench {

struct TempDir {
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "junk-bench-XXXXXX").string();
    path = ::mkdtemp(t.data());
  }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string path;
};

}  // namespace junk::bench
