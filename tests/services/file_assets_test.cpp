// Named assets from the assets folder: sizes read from the sprite files, sound
// files read by the game's own WAV reader or decoded from Ogg Vorbis, and
// broken or missing files that come back as nothing with one line in the log.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/gzip_text.h"
#include "support/files.h"
#include "support/gzip.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "support/test_world.h"

namespace dd::test {
namespace {

// Builds small WAV, Ogg, SVG and PNG files byte by byte in a temporary folder, then asks the
// file-backed assets for them by name and checks what comes back. The byte writers nest: numbers
// go low byte first into chunk bodies, chunks into a RIFF wrapper, and pages into an Ogg stream,
// so a case can damage one exact field. Repeated requests check that a result, good or bad, is
// remembered. The music and level tests read the sounds under the build folder instead, so those
// must be built before they run.
void Put16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

// The size field counts the body alone and not the pad byte. A body of "abc" is stored with size 3
// but takes four bytes, so a reader has to step over one more byte than the size says to reach the
// next chunk.
std::string Chunk(const std::string& id, const std::string& body) {
  std::string c = id;
  Put32(c, static_cast<uint32_t>(body.size()));
  c += body;
  if (body.size() % 2) c += '\0';
  return c;
}

// The two derived fields follow from the arguments: stereo 16-bit at 44100 gives 44100 * 2 * 16 /
// 8 = 176400 bytes a second and 2 * 16 / 8 = 4 bytes a frame. Tag 1 is PCM; the refusal test
// passes 3 for float.
std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::string f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  Put32(f, rate * channels * bits / 8);
  Put16(f, static_cast<uint16_t>(channels * bits / 8));
  Put16(f, bits);
  return Chunk("fmt ", f);
}

// The RIFF size leaves out its own eight-byte header but counts the four letters of "WAVE", hence
// the 4.
std::string Riff(const std::string& chunks) {
  std::string r = "RIFF";
  Put32(r, static_cast<uint32_t>(4 + chunks.size()));
  return r + "WAVE" + chunks;
}

// The cast keeps the two's complement bits, so -1000 becomes 0xFC18 and is written as the bytes 18
// FC.
std::string Samples16(const std::vector<int16_t>& v) {
  std::string s;
  for (int16_t x : v) Put16(s, static_cast<uint16_t>(x));
  return s;
}

// Expected samples are worked out by hand at 16-bit scale. An 8-bit 0x90 is 144 - 128 = 16, times
// 256 gives 4096. The stereo pair -32768, -32768 must average to -32768, which only works when the
// sum is held in more than 16 bits.
TEST(WavReader, ReadsPcmClipsAsMonoSamples) {
  TempDir assets;
  struct Case {
    const char* name;
    std::string file;
    int rate;
    std::vector<int16_t> samples;
  } cases[] = {
      {"mono16", Riff(Format(1, 1, 22050, 16) + Chunk("data", Samples16({0, 1000, -1000, 32767, -32768}))), 22050,
       {0, 1000, -1000, 32767, -32768}},
      // left and right are averaged
      {"stereo16", Riff(Format(1, 2, 44100, 16) + Chunk("data", Samples16({100, 300, -32768, -32768, 32767, -32767}))),
       44100, {200, -32768, 0}},
      // 8-bit samples are unsigned around 128
      {"mono8", Riff(Format(1, 1, 11025, 8) + Chunk("data", std::string("\x80\xff\x00\x90", 4))), 11025,
       {0, 127 * 256, -128 * 256, 16 * 256}},
      {"stereo8", Riff(Format(1, 2, 8000, 8) + Chunk("data", std::string("\x00\xff\x80\x80", 4))), 8000,
       {(-128 * 256 + 127 * 256) / 2, 0}},
      // other chunks, odd-sized ones with their pad byte, are skipped
      {"with_extra_chunks",
       Riff(Chunk("LIST", "abc") + Format(1, 1, 22050, 16) + Chunk("fact", "1234") + Chunk("data", Samples16({7, -7}))),
       22050, {7, -7}},
      {"empty_data", Riff(Format(1, 1, 22050, 16) + Chunk("data", "")), 22050, {}},
  };
  for (const auto& c : cases) assets.Write(std::string("sounds/") + c.name + ".wav", c.file);
  auto files = CreateFileAssets(assets.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip* clip = files->GetClip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->path, assets.path() + "/sounds/" + c.name + ".wav");
    EXPECT_EQ(clip->sampleRate, c.rate);
    EXPECT_EQ(clip->Samples(), c.samples);
    // The same pointer, not just an equal clip, shows that the second request was served from
    // memory.
    EXPECT_EQ(files->GetClip(c.name), clip) << "loaded once and kept";
  }
}

TEST(WavReader, RefusesDamagedFilesWithALogLine) {
  TempDir assets;
  // Four samples make eight data bytes. The "truncated" case drops the last three, so the chunk
  // still claims eight while five are left, and "header_only" keeps just the 12 bytes up to
  // "WAVE".
  const std::string good = Riff(Format(1, 1, 22050, 16) + Chunk("data", Samples16({1, 2, 3, 4})));
  std::string longData = Riff(Format(1, 1, 22050, 16) + Chunk("data", Samples16({1, 2})));
  // The file ends with the four-byte data size and then four bytes of samples, so eight from the
  // end is the low byte of the size. It turns a claim of 4 into 100.
  longData[longData.size() - 8] = 100;  // the data chunk claims more than the file holds
  // Three bytes are one and a half 16-bit samples. The pad byte makes the stored body even, so the
  // fault shows only in the size field, which still says 3.
  std::string halfSample = Riff(Format(1, 1, 22050, 16) + Chunk("data", std::string("\x01\x02\x03", 3)));
  struct Case {
    const char* name;
    std::string file;
    const char* why;
  } cases[] = {
      {"empty", "", "not a RIFF/WAVE file"},
      {"text", "this is not a sound", "not a RIFF/WAVE file"},
      {"truncated", good.substr(0, good.size() - 3), "runs past the end"},
      {"long_data", longData, "runs past the end"},
      {"header_only", good.substr(0, 12), "no format chunk"},
      {"no_data", Riff(Format(1, 1, 22050, 16)), "no data chunk"},
      {"data_first", Riff(Chunk("data", Samples16({1})) + Format(1, 1, 22050, 16)), "data before the format"},
      {"float", Riff(Format(3, 1, 22050, 32) + Chunk("data", "\0\0\0\0")), "not PCM"},
      {"24bit", Riff(Format(1, 1, 22050, 24) + Chunk("data", "\0\0\0")), "24-bit"},
      {"six_channels", Riff(Format(1, 6, 22050, 16) + Chunk("data", std::string(12, '\0'))), "6 channels"},
      {"zero_rate", Riff(Format(1, 1, 0, 16) + Chunk("data", Samples16({1}))), "sample rate 0"},
      {"half_sample", halfSample, "data ends inside a sample"},
      {"short_format", Riff(Chunk("fmt ", "\x01\x00") + Chunk("data", "")), "format chunk too short"},
  };
  for (const auto& c : cases) assets.Write(std::string("sounds/") + c.name + ".wav", c.file);
  auto files = CreateFileAssets(assets.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case keeps the count below to this name's lines alone.
    LogCapture log;
    EXPECT_EQ(files->GetClip(c.name), nullptr);
    // The second request must also give nothing without logging again, so a failure has to be
    // remembered just as a loaded clip is.
    EXPECT_EQ(files->GetClip(c.name), nullptr);
    ASSERT_EQ(log.lines.size(), 1u) << "one line, however often it is asked for";
    EXPECT_NE(log.lines[0].find(std::string("broken sound \"") + c.name + "\""), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
  }
  // A file that is absent is worded differently from one that is damaged: "no sound" against
  // "broken sound".
  LogCapture log;
  EXPECT_EQ(files->GetClip("NoSuchSound"), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no sound \"NoSuchSound\""), std::string::npos);
}

// The build's music as the player's machine reads it: Ogg Vorbis, decoded
// only when first asked for, to the samples it was encoded from; an Ogg file
// wins over a WAVE of the same name; a damaged one is nothing, logged once.
TEST(FileAssets, OggClipsDecodeWhenFirstAskedToTheirSource) {
  TempDir assets;
  const std::string ogg = ReadFile(std::string(DD_BINARY_DIR) + "/assets/sounds/Music1.ogg");
  const std::string wav = ReadFile(std::string(DD_BINARY_DIR) + "/sound-sources/Music1.wav");
  ASSERT_FALSE(ogg.empty());
  ASSERT_FALSE(wav.empty());
  assets.Write("sounds/Track.ogg", ogg);
  // This rival has the same name and rate as the Ogg file but only two samples, so picking it by
  // mistake would show in the path and in the frame count.
  assets.Write("sounds/Track.wav", Riff(Format(1, 1, 22050, 16) + Chunk("data", Samples16({1, 2}))));
  assets.Write("sounds/Source.wav", wav);
  assets.Write("sounds/text.ogg", "this is not a sound");
  // Sixty bytes reach barely past the first Ogg page, so the stream begins correctly and then
  // stops before any audio.
  assets.Write("sounds/cut.ogg", ogg.substr(0, 60));
  auto files = CreateFileAssets(assets.path());

  const AudioClip* clip = files->GetClip("Track");
  const AudioClip* source = files->GetClip("Source");
  ASSERT_NE(clip, nullptr);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(clip->path, assets.path() + "/sounds/Track.ogg");
  EXPECT_TRUE(clip->decode) << "nothing decoded before it is played";
  // Length and rate are compared before the samples are asked for, so they have to be known
  // without decoding.
  EXPECT_EQ(clip->frames(), source->frames());
  EXPECT_EQ(clip->sampleRate, source->sampleRate);
  const auto& got = clip->Samples();
  const auto& want = source->Samples();
  // This has to stop the test on a mismatch, because the loop below indexes both lists by the
  // length of the first.
  ASSERT_EQ(got.size(), want.size());
  // The error energy is measured against the energy of the source. A silent decoding has error
  // equal to signal, a ratio of 1 or 0 dB; the limit of -20 dB allows at most a hundredth of the
  // source's energy as error.
  double error = 0, signal = 0;
  for (size_t i = 0; i < got.size(); ++i) {
    error += std::pow(static_cast<double>(got[i]) - want[i], 2);
    signal += std::pow(static_cast<double>(want[i]), 2);
  }
  // Vorbis keeps what the ear hears, not every sample: a shifted, halved or
  // garbled decoding is at 0 dB or worse.
  EXPECT_LT(10 * std::log10(error / signal), -20.0) << "the music as it was made";

  // Both files must be refused when the clip is requested, not later when its samples are wanted,
  // since a caller takes a non-null clip as playable.
  for (const char* broken : {"text", "cut"}) {
    SCOPED_TRACE(broken);
    LogCapture log;
    EXPECT_EQ(files->GetClip(broken), nullptr);
    EXPECT_EQ(files->GetClip(broken), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(std::string("broken sound \"") + broken + "\""), std::string::npos) << log.lines[0];
  }
}

// An Ogg page header: capture pattern, version, flags, granule position
// (the stream's length in samples at the page's end), then serial, sequence,
// checksum and a one-segment table for `body`.
std::string OggPage(uint64_t granule, const std::string& body) {
  std::string p = "OggS";
  p += '\0';
  p += '\0';
  // The 64-bit position goes out as two 32-bit halves, low half first: 1234 is 0x4D2 and becomes
  // D2 04 followed by six zero bytes.
  Put32(p, static_cast<uint32_t>(granule));
  Put32(p, static_cast<uint32_t>(granule >> 32));
  Put32(p, 1);
  Put32(p, 0);
  // The checksum stays zero on each page built here, so these clips load only while the length
  // lookup does not verify it.
  Put32(p, 0);
  p += '\1';
  // One table entry can describe at most 255 bytes, so bodies given to this helper should stay
  // below that; the ones used here are 16 bytes or fewer.
  p += static_cast<char>(std::min<size_t>(body.size(), 255));
  return p + body;
}

// A clip's length before it is played comes from the file's last page, found
// wherever it lies: near the end, far from it behind a long page, or in a
// file short enough to be read whole.
TEST(FileAssets, AnOggClipsLengthIsItsLastPagesPositionWhereverItLies) {
  // The packet stops after the sample rate and no audio follows, so these clips can be asked for
  // rate and length but not for samples.
  std::string id = "\x01vorbis";
  Put32(id, 0);
  id += '\1';      // mono
  Put32(id, 22050);
  const std::string first = OggPage(0, id);
  // The filler never contains "OggS", so it cannot be taken for a page. Placed between the pages
  // it pushes the last one away from the start; placed after them it pushes the last one 40000
  // bytes from the end.
  const std::string filler(40000, 'x');
  struct Case {
    const char* name;
    std::string file;
    size_t frames;
  } cases[] = {
      {"short", first + OggPage(1234, "end"), 1234},
      {"last_page_near_the_end", first + filler + OggPage(99000, "end"), 99000},
      {"last_page_far_from_the_end", first + OggPage(5u << 20, "long") + filler, 5u << 20},
  };
  TempDir assets;
  for (const auto& c : cases) assets.Write(std::string("sounds/") + c.name + ".ogg", c.file);
  auto files = CreateFileAssets(assets.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip* clip = files->GetClip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_EQ(clip->frames(), c.frames);
  }
}

TEST(FileAssets, SpritesCarryThePixelSizeOfTheirFile) {
  TempDir assets;
  std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                    std::string("\0\0\x01\x40\0\0\0\xf0", 8) + std::string(5, '\0');
  assets.Write("sprites/sized.svg", R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="128" height="64px" viewBox="0 0 10 10"></svg>)");
  assets.Write("sprites/boxed.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"\n  viewBox=\"0,0 300.4 150\"><rect/></svg>");
  assets.Write("sprites/percent.svg", R"(<svg width="100%" height="100%" viewBox="0 0 40 20"/>)");
  assets.Write("sprites/stroke_width.svg", R"(<svg stroke-width="3" viewBox="0 0 16 8"/>)");
  assets.Write("sprites/photo.png", png);
  assets.Write("sprites/both.svg", R"(<svg width="10" height="20"/>)");
  assets.Write("sprites/both.png", png);
  // The build's compressed pictures: read from their text's start, or from
  // the whole text when a long prologue pushes the root tag past it.
  assets.Write("sprites/packed.svgz", Gzipped(R"(<svg width="96" height="48"><rect/></svg>)"));
  assets.Write("sprites/stored.svgz", GzippedWithStoredStart(R"(<svg width="12" height="34"><rect/></svg>)", 28));
  assets.Write("sprites/late.svgz", Gzipped("<!--" + std::string(6000, '.') + R"(--><svg viewBox="0 0 70 35"/>)"));
  assets.Write("sprites/shadowed.svgz", Gzipped(R"(<svg width="30" height="10"/>)"));
  assets.Write("sprites/shadowed.svg", R"(<svg width="1" height="1"/>)");
  struct Case {
    const char* name;
    const char* file;
    int width, height;
  } cases[] = {
      {"sized", "sized.svg", 128, 64},       {"boxed", "boxed.svg", 300, 150},
      {"percent", "percent.svg", 40, 20},    {"stroke_width", "stroke_width.svg", 16, 8},
      {"photo", "photo.png", 320, 240},      {"both", "both.svg", 10, 20},
      {"packed", "packed.svgz", 96, 48},     {"late", "late.svgz", 70, 35},
      {"shadowed", "shadowed.svgz", 30, 10}, {"stored", "stored.svgz", 12, 34},
  };
  auto files = CreateFileAssets(assets.path());
  EXPECT_EQ(files->root(), assets.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Sprite* s = files->GetSprite(c.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, c.name);
    EXPECT_EQ(s->path, assets.path() + "/sprites/" + c.file);
    EXPECT_EQ(s->pixelWidth, c.width);
    EXPECT_EQ(s->pixelHeight, c.height);
    EXPECT_EQ(files->GetSprite(c.name), s);
  }
}

TEST(FileAssets, MissingOrUnreadableSpritesAndFontsAreNothing) {
  TempDir assets;
  assets.Write("sprites/nosize.svg", "<svg/>");
  assets.Write("sprites/badpng.png", "\x89PNG but not really");
  assets.Write("sprites/cut.svgz", Gzipped("<!--" + std::string(6000, '#') + "--><svg width=\"9\" height=\"9\"/>")
                                       .substr(0, 40));
  assets.Write("fonts/Game.ttf", "font bytes");
  auto files = CreateFileAssets(assets.path());
  LogCapture log;
  for (const char* name : {"nosize", "badpng", "cut", "missing"}) {
    EXPECT_EQ(files->GetSprite(name), nullptr) << name;
    EXPECT_EQ(files->GetSprite(name), nullptr) << name;
  }
  EXPECT_EQ(files->GetFont("Missing"), nullptr);
  const Font* font = files->GetFont("Game");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->path, assets.path() + "/fonts/Game.ttf");
  ASSERT_EQ(log.lines.size(), 5u);
  EXPECT_NE(log.lines[0].find("sprite \"nosize\""), std::string::npos);
  EXPECT_NE(log.lines[1].find("sprite \"badpng\""), std::string::npos);
  EXPECT_NE(log.lines[2].find("sprite \"cut\""), std::string::npos);
  EXPECT_NE(log.lines[3].find("no sprite \"missing\""), std::string::npos);
  EXPECT_NE(log.lines[4].find("no font \"Missing\""), std::string::npos);
}

// The sounds the build synthesises: every name of the vocabulary is there,
// loud enough to hear, never clipped, and the music loops without a click.
TEST(GameSounds, EveryNameHasAClipAtAGoodLevel) {
  struct Case {
    const char* name;
    float minSeconds, maxSeconds;
  } cases[] = {
      {"Click", 0.02f, 0.3f},  {"Coin", 0.2f, 1.5f},    {"Jump", 0.1f, 1.f},     {"Shot", 0.1f, 1.f},
      {"TouchBall", 0.03f, 0.5f}, {"Ex", 0.5f, 3.f},    {"PowerUp", 0.3f, 2.f},  {"Win", 1.f, 4.f},
      {"Brov", 0.3f, 2.f},     {"Pallum", 0.2f, 2.f},   {"Dorrik", 1.f, 4.f},    {"Music", 0.5f, 3.f},
      {"Music1", 8.f, 12.f},   {"Music2", 8.f, 12.f},   {"Music3", 8.f, 12.f},   {"Music4", 8.f, 12.f},
      {"Music5", 8.f, 12.f},
  };
  auto files = CreateFileAssets(std::string(DD_BINARY_DIR) + "/assets");
  size_t totalBytes = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AudioClip* clip = files->GetClip(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);
    int peak = 0;
    double sum = 0;
    for (int16_t s : clip->Samples()) {
      // Widening to int first lets -32768 become 32768, which a 16-bit value cannot hold.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      sum += static_cast<double>(s) * s;
    }
    // Levels are relative to full scale, 32768. The limits below mean a peak above about 16423 and
    // an average level above about 1642.
    const double rmsDb = 20 * std::log10(std::sqrt(sum / clip->Samples().size()) / 32768.0);
    const double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_GT(peakDb, -6.0);
    EXPECT_GT(rmsDb, -26.0) << "too quiet";
    EXPECT_LT(rmsDb, -6.0) << "squashed flat";
    totalBytes += clip->Samples().size() * 2;
    // Matches names that begin with "Music" but not "Music" itself, which leaves the five numbered
    // tracks that have to loop.
    if (std::string(c.name).rfind("Music", 0) == 0 && std::string(c.name) != "Music") {
      // Around the loop point the wave moves no more than it does elsewhere.
      const auto& s = clip->Samples();
      // When a track repeats, its first sample follows its last, so this is the jump heard at the
      // loop point.
      const int seam = std::abs(s.front() - s.back());
      int typical = 0;
      // Despite its name this is the largest step between neighbouring samples, so the seam may
      // equal the steepest move in the track but not exceed it.
      for (size_t i = 1; i < s.size(); ++i) typical = std::max(typical, std::abs(s[i] - s[i - 1]));
      EXPECT_LE(seam, typical) << "the loop clicks";
    }
  }
  // Decoded samples take two bytes each, so 4 MB is room for about 95 seconds at 22050 Hz across
  // all the clips together.
  EXPECT_LT(totalBytes, 4u * 1024 * 1024);
}

// The build ships each picture once, compressed but for the window's icon,
// and what the game reads back is its source's text to the byte: the text
// is all the rasteriser sees, so every sprite draws as its source does.
TEST(GameSprites, EachShippedPictureReadsBackAsItsSource) {
  namespace fs = std::filesystem;
  const fs::path source = fs::path(DD_SOURCE_DIR) / "assets" / "sprites";
  const std::string shipped = std::string(DD_BINARY_DIR) + "/assets";
  auto files = CreateFileAssets(shipped);
  int compressed = 0;
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.path().extension() != ".svg") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    const std::string plainPath = shipped + "/sprites/" + name + ".svg";
    const bool plain = name == "icon";
    EXPECT_EQ(fs::exists(plainPath), plain);
    EXPECT_EQ(fs::exists(plainPath + "z"), !plain);
    const Sprite* sprite = files->GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->path, plain ? plainPath : plainPath + "z");
    std::string text = ReadFile(sprite->path);
    if (!plain) {
      std::string packed = std::move(text);
      ASSERT_TRUE(Gunzip(packed, &text));
      // Its root tag is stored as it is: the scene's load reads the size there.
      const std::string start = StoredStart(packed);
      EXPECT_EQ(start, text.substr(0, text.find('>', text.find("<svg")) + 1));
      ++compressed;
    }
    EXPECT_EQ(text, ReadFile(entry.path().string()));
  }
  EXPECT_GT(compressed, 90);
}

}  // namespace
}  // namespace dd::test
