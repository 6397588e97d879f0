// What is kept of decoded files and how it goes, on small stand-in files: within the budget the
// least lately used entry nothing holds goes first, finding an entry counts as using it, and a
// file prepared ahead gives up its decoding once what it makes is kept.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/Files.h"
#include "support/TestFiles.h"

namespace {

using platform_internal::KeptFiles;

using Kept = KeptFiles<std::string, std::shared_ptr<const int>>;

std::shared_ptr<const int> Value(int value) { return std::make_shared<const int>(value); }

// Four entries of 10 bytes within 30: the fourth pushes one out.
TEST(KeptFiles, OverTheBudgetTheLeastLatelyUsedGoesFirstAndFindingIsUsing) {
  Kept kept(30);
  kept.Keep("a", Value(1), 10);
  kept.Keep("b", Value(2), 10);
  kept.Keep("c", Value(3), 10);
  ASSERT_NE(kept.Find("a"), nullptr);
  EXPECT_EQ(**kept.Find("a"), 1);
  kept.Keep("d", Value(4), 10);
  EXPECT_FALSE(kept.Contains("b")) << "the least lately used goes";
  EXPECT_TRUE(kept.Contains("a")) << "found after b was kept, a was used later";
  EXPECT_TRUE(kept.Contains("c"));
  EXPECT_TRUE(kept.Contains("d")) << "the latest stays";
  kept.Keep("e", Value(5), 10);
  EXPECT_FALSE(kept.Contains("c"));
  EXPECT_TRUE(kept.Contains("a"));
  EXPECT_EQ(kept.Find("b"), nullptr);
}

TEST(KeptFiles, WhatIsHeldElsewhereStaysUntilItIsLetGo) {
  Kept kept(20);
  kept.Keep("a", Value(1), 10);
  const std::shared_ptr<const int> held = *kept.Find("a");
  kept.Keep("b", Value(2), 10);
  kept.Keep("c", Value(3), 10);
  EXPECT_TRUE(kept.Contains("a")) << "held, so not forgotten though the least lately used";
  EXPECT_FALSE(kept.Contains("b"));
  kept.Keep("d", Value(4), 10);
  EXPECT_TRUE(kept.Contains("a"));
  EXPECT_FALSE(kept.Contains("c"));
  kept.KeepWithinBudget();
  EXPECT_TRUE(kept.Contains("a"));
  EXPECT_TRUE(kept.Contains("d"));

  // A list of values is held as long as any of them is.
  KeptFiles<std::string, std::vector<std::shared_ptr<const int>>> lists(10);
  const std::shared_ptr<const int> one = Value(1);
  std::vector<std::shared_ptr<const int>> holding{Value(0), one}, free{Value(2)};
  lists.Keep("held", std::move(holding), 10);
  lists.Keep("free", std::move(free), 10);
  EXPECT_TRUE(lists.Contains("held"));
  EXPECT_FALSE(lists.Contains("free")) << "held by none, so over the budget even as the latest";
}

TEST(KeptFiles, LetGoOverTheBudgetAnEntryIsForgottenAtTheNextCheck) {
  Kept kept(10);
  std::shared_ptr<const int> first = Value(1);
  const std::shared_ptr<const int> second = Value(2);
  kept.Keep("a", first, 10);
  kept.Keep("b", second, 10);
  EXPECT_TRUE(kept.Contains("a"));
  EXPECT_TRUE(kept.Contains("b"));
  first.reset();
  kept.KeepWithinBudget();
  EXPECT_FALSE(kept.Contains("a")) << "no longer held, over the budget";
  EXPECT_TRUE(kept.Contains("b"));
}

// Stand-in files: a file's text is its decoding, and what is made of it a copy; every decoding
// is watched to see when it is let go.
struct TextDecoding {
  std::string text;
  std::string problem;
};
struct TextFileTraits {
  struct Variant {
    auto operator<=>(const Variant&) const = default;
  };
  using Decoded = std::shared_ptr<const TextDecoding>;
  using Made = std::shared_ptr<const std::string>;
  std::shared_ptr<std::vector<std::weak_ptr<const TextDecoding>>> decodings =
      std::make_shared<std::vector<std::weak_ptr<const TextDecoding>>>();

  Decoded Decode(const std::string& path) const {
    std::ifstream in(path);
    auto decoded = std::make_shared<const TextDecoding>(
        TextDecoding{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}, ""});
    decodings->push_back(decoded);
    return decoded;
  }
  static std::string Make(const TextDecoding& decoded, const Variant&, Made& made) {
    made = std::make_shared<const std::string>(decoded.text);
    return {};
  }
  static std::size_t Bytes(const Made& made) { return made->size(); }
};

class LoadedStandIns : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder.File(name)) << text;
    return folder.File(name);
  }
  TestFolder folder;
  // Files as they are kept at once: no settle time, decoded on the background thread.
  platform_internal::Files files{platform_internal::FileSettings{false, "", true, 0}};
  TextFileTraits traits;
};

TEST_F(LoadedStandIns, APreparedFileGivesUpItsDecodingOnceWhatItMakesIsKept) {
  const std::string file = Write("prepared.txt", std::string(1000, 'x'));
  platform_internal::LoadedFiles<TextFileTraits> loaded(files, 1 << 20, traits);
  ASSERT_EQ(loaded.Prepare(file.c_str(), {}), 0);
  while (!loaded.Ready()) loaded.Advance();
  ASSERT_EQ(traits.decodings->size(), 1u);
  EXPECT_TRUE(traits.decodings->front().expired()) << "held once beside what was made of it";
  const auto made = loaded.Load(file.c_str(), {});
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(*made, std::string(1000, 'x'));
  EXPECT_EQ(loaded.Decodes(), 1) << "loaded as it was made";
}

TEST_F(LoadedStandIns, LoadedFilesAreKeptWithinTheBudgetLeastLatelyUsedFirstOut) {
  const std::string a = Write("a.txt", std::string(10, 'a'));
  const std::string b = Write("b.txt", std::string(10, 'b'));
  const std::string c = Write("c.txt", std::string(10, 'c'));
  platform_internal::LoadedFiles<TextFileTraits> loaded(files, 20, traits);
  static_cast<void>(loaded.Load(a.c_str(), {}));
  static_cast<void>(loaded.Load(b.c_str(), {}));
  EXPECT_EQ(loaded.Decodes(), 2);
  static_cast<void>(loaded.Load(a.c_str(), {}));  // kept: used again
  EXPECT_EQ(loaded.Decodes(), 2);
  static_cast<void>(loaded.Load(c.c_str(), {}));  // b, the least lately used, goes
  EXPECT_EQ(loaded.Decodes(), 3);
  static_cast<void>(loaded.Load(a.c_str(), {}));
  EXPECT_EQ(loaded.Decodes(), 3) << "a was used after b, so it stayed";
  static_cast<void>(loaded.Load(b.c_str(), {}));
  EXPECT_EQ(loaded.Decodes(), 4) << "b was forgotten";
}

}  // namespace
