// The compressed sprites' text comes back whole and exact, or not at all:
// a cut, damaged or swollen file is refused, never half read.
#include "engine/assets/gzip_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gzip.h"

namespace dd::test {
namespace {

// A picture's text with little repetition, so its stream is several blocks long.
std::string PictureText(int shapes) {
  std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">";
  unsigned seed = 7;
  for (int i = 0; i < shapes; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += "<circle cx=\"" + std::to_string(seed % 100) + "\" cy=\"" + std::to_string(seed / 100 % 100) +
            "\" r=\"" + std::to_string(seed / 10000 % 40) + "\" fill=\"#" + std::to_string(100000 + seed % 900000) +
            "\"/>";
  }
  return text + "</svg>";
}

TEST(GzipText, TheWholeTextComesBackOrNothing) {
  const std::string text = PictureText(2000);
  const std::string packed = Gzipped(text);
  ASSERT_GT(packed.size(), 1000u);
  std::string flipped = packed;
  flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x55);
  std::string wrongSum = packed;
  wrongSum[packed.size() - 6] = static_cast<char>(wrongSum[packed.size() - 6] ^ 1);  // the CRC before the length
  struct Case {
    const char* what;
    std::string bytes;
    size_t most;
    bool whole;
  } cases[] = {
      {"whole", packed, kMaxGunzipped, true},
      {"with room to spare", packed, text.size(), true},
      {"one byte too long", packed, text.size() - 1, false},
      {"cut short", packed.substr(0, packed.size() / 2), kMaxGunzipped, false},
      {"without its trailer", packed.substr(0, packed.size() - 8), kMaxGunzipped, false},
      {"a damaged byte", flipped, kMaxGunzipped, false},
      {"a wrong check sum", wrongSum, kMaxGunzipped, false},
      {"plain text", text, kMaxGunzipped, false},
      {"nothing", "", kMaxGunzipped, false},
      {"the magic alone", "\x1f\x8b", kMaxGunzipped, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "left over";
    EXPECT_EQ(Gunzip(c.bytes, &out, c.most), c.whole);
    EXPECT_EQ(out, c.whole ? text : "");
  }
  EXPECT_TRUE(IsGzip(packed));
  EXPECT_FALSE(IsGzip(text));
}

TEST(GzipText, AStartOfTheFileGivesTheStartOfTheText) {
  const std::string text = PictureText(2000);
  const std::string packed = Gzipped(text);
  // The size is read from the first bytes of the text, out of the first bytes of the file.
  EXPECT_EQ(GunzipStart(packed.substr(0, 2048), 2048), text.substr(0, 2048));
  EXPECT_EQ(GunzipStart(packed, 100), text.substr(0, 100));
  // A short file gives all it holds; the rest of what was asked is not made up.
  EXPECT_EQ(GunzipStart(Gzipped("<svg/>"), 2048), "<svg/>");
  const std::string cut = GunzipStart(packed.substr(0, 200), text.size());
  EXPECT_FALSE(cut.empty());
  EXPECT_EQ(cut, text.substr(0, cut.size()));
  EXPECT_EQ(GunzipStart(text, 2048), "");
  EXPECT_EQ(GunzipStart(std::string("\x1f\x8b\x08\x00", 4) + "garbage, no deflate stream at all", 2048), "");
}

// The build's layout: the root tag stored as it is, found without
// inflating; a stream of any other layout, or cut inside that block, gives
// nothing, and the size is then read by inflating.
TEST(GzipText, TheStoredStartIsReadWithoutInflating) {
  const std::string text = PictureText(500);
  const size_t tag = text.find('>') + 1;
  const std::string packed = GzippedWithStoredStart(text, tag);
  std::string out;
  ASSERT_TRUE(Gunzip(packed, &out));
  EXPECT_EQ(out, text);
  EXPECT_LT(packed.size(), Gzipped(text).size() + tag);
  std::string badComplement = packed;
  badComplement[13] = static_cast<char>(badComplement[13] ^ 1);
  std::string compressedFirst = packed;
  compressedFirst[10] = 2;  // the same bytes said to be a block of fixed codes
  struct Case {
    const char* what;
    std::string bytes;
    std::string start;
  } cases[] = {
      {"the build's layout", packed, text.substr(0, tag)},
      {"the file's start alone", packed.substr(0, 15 + tag), text.substr(0, tag)},
      {"cut inside the stored block", packed.substr(0, 15 + tag - 1), ""},
      {"a plain gzip stream", Gzipped(text), ""},
      {"a wrong complement", badComplement, ""},
      {"a first block of another type", compressedFirst, ""},
      {"plain text", text, ""},
      {"the header alone", packed.substr(0, 12), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StoredStart(c.bytes), c.start) << c.what;
}

TEST(GzipText, AFileThatSwellsPastTheLimitIsRefused) {
  // A few kilobytes of file that would be many megabytes of text.
  const std::string packed = Gzipped(std::string(8u << 20, ' '));
  ASSERT_LT(packed.size(), 64u << 10);
  std::string out;
  EXPECT_FALSE(Gunzip(packed, &out, 1u << 20));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(Gunzip(packed, &out));
  EXPECT_EQ(out.size(), 8u << 20);
}

}  // namespace
}  // namespace dd::test
