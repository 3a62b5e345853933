// Removing a tree on descriptors: links are removed, never followed, and
// nothing outside the tree is touched.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "descriptor.h"
#include "process.h"
#include "scratch_dir.h"
#include "tree_removal.h"

namespace {

using testing_support::readFile;
using testing_support::ScratchDir;
using testing_support::writeFile;

TEST(TreeRemoval, LinksGoAndWhatTheyLeadToStays) {
  ScratchDir scratch;
  ::mkdir((scratch / "outside").c_str(), 0700);
  writeFile(scratch / "outside/kept", "kept");
  ::mkdir((scratch / "tree").c_str(), 0700);
  ::mkdir((scratch / "tree/deep").c_str(), 0700);
  ::mkdir((scratch / "tree/deep/deeper").c_str(), 0700);
  writeFile(scratch / "tree/deep/deeper/file", "x");
  ::symlink((scratch / "outside").c_str(), (scratch / "tree/to-a-folder").c_str());
  ::symlink((scratch / "outside/kept").c_str(), (scratch / "tree/deep/to-a-file").c_str());
  ::symlink("../../outside", (scratch / "tree/deep/relative").c_str());
  ::mkfifo((scratch / "tree/pipe").c_str(), 0600);
  support::Descriptor top(::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY));
  EXPECT_FALSE(support::removeTree(top.get(), "tree"));
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"outside"});
  EXPECT_EQ(readFile(scratch / "outside/kept"), "kept");
  // A name that is not there, or a link to a folder, which alone goes.
  EXPECT_FALSE(support::removeTree(top.get(), "missing"));
  ::symlink("outside", (scratch / "link").c_str());
  EXPECT_FALSE(support::removeTree(top.get(), "link"));
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"outside"});
}

}  // namespace
