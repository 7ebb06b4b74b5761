// Players on the audio devices: what a sound entry's player asks of the
// device, the silent device's state, and the mixer on SDL's dummy driver.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <map>
#include <sstream>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/deferred_audio_device.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "support/test_world.h"

namespace dd {
namespace {

// A sawtooth that climbs from -5000 to 4800 in steps of 200 and starts over every 50 samples, so
// it is never silent for long and stays far from the 16-bit limits. The length is rounded down:
// 0.5 s at 22050 gives 11025 samples.
AudioClip Tone(const std::string& name, float seconds, int rate = 22050) {
  AudioClip c;
  c.name = name;
  c.sampleRate = rate;
  c.samples.resize(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = static_cast<int16_t>((i % 50) * 200 - 5000);
  return c;
}

// Writes down every call a player makes and answers like the silent device.
class RecordingDevice : public AudioDevice {
 public:
  // The entry carries no number, since the channel is not known until the inner device answers;
  // later entries show which one it was.
  int OpenChannel() override {
    calls.push_back("open");
    return inner_->OpenChannel();
  }
  void CloseChannel(int ch) override {
    calls.push_back("close " + std::to_string(ch));
    inner_->CloseChannel(ch);
  }
  void Prepare(int ch, const AudioClip* clip, float pitch) override {
    calls.push_back("prepare " + std::to_string(ch) + " " + (clip ? clip->name : "none") + " " + Num(pitch));
    // What the mixer takes from the clip when a channel is given it.
    preparedSamples.push_back(clip ? clip->Samples().size() : 0);
    inner_->Prepare(ch, clip, pitch);
  }
  void Play(int ch, float volume, bool loop) override {
    calls.push_back("play " + std::to_string(ch) + " " + Num(volume) + (loop ? " loop" : ""));
    inner_->Play(ch, volume, loop);
  }
  void Stop(int ch) override {
    calls.push_back("stop " + std::to_string(ch));
    inner_->Stop(ch);
  }
  void SetVolume(int ch, float volume) override {
    calls.push_back("volume " + std::to_string(ch) + " " + Num(volume));
    inner_->SetVolume(ch, volume);
  }
  // Left out of `calls`, so a test can ask at any point without changing the list it compares.
  bool IsPlaying(int ch) const override { return inner_->IsPlaying(ch); }

  std::vector<std::string> calls;
  std::vector<size_t> preparedSamples;  // one per prepare

 private:
  // Two fixed decimals make floats comparable as text: 1.2f is written as "1.20" whatever its
  // rounding error.
  static std::string Num(float v) {
    char b[16];
    snprintf(b, sizeof b, "%.2f", v);
    return b;
  }
  // Hands out the channel numbers and keeps the playing state, so players get consistent answers
  // while their calls are written down.
  std::unique_ptr<AudioDevice> inner_ = CreateNullAudioDevice();
};

// The device and the clips are declared before the world and so are destroyed after it: the
// world's players hold plain pointers to them.
struct PlayerFixture : ::testing::Test {
  RecordingDevice device;
  AudioClip coin = Tone("Coin", 0.5f);
  AudioClip music = Tone("Music2", 2.f);
  std::unique_ptr<World> world;
  std::vector<std::string> sounds;

  void SetUp() override {
    Services s;
    s.audio = &device;
    world = std::make_unique<World>(s);
    SetTraceSink([this](const std::string& kind, const Json& f) {
      if (kind == "sound") sounds.push_back(f.at("name").get<std::string>());
    });
  }
  // The sink holds this fixture's address and would outlive it if it were left in place.
  void TearDown() override { SetTraceSink(nullptr); }

  // Each call makes an object of its own, so two players in one test take two channels. The clip
  // may be null, and it is not copied: it has to outlive the player.
  AudioSource& Player(const AudioClip* clip, float volume = 1.f, float pitch = 1.f, bool loop = false) {
    auto& p = world->CreateObject("Sound").AddComponent<AudioSource>();
    p.clip = clip;
    p.volume = volume;
    p.pitch = pitch;
    p.loop = loop;
    return p;
  }
};

TEST_F(PlayerFixture, FirstPlayOpensAChannelAndPreparesTheClipAtItsPitch) {
  AudioSource& p = Player(&coin, 0.8f, 1.2f);
  EXPECT_TRUE(device.calls.empty()) << "nothing reaches the device before the first play";
  EXPECT_FALSE(p.isPlaying());
  p.Play();
  EXPECT_TRUE(p.isPlaying());
  p.Play();  // a replay restarts from the start, without preparing again
  // Two plays need one open and one prepare, because the channel stays prepared while clip and
  // pitch are unchanged. The trace below still counts both plays.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"open", "prepare 0 Coin 1.20", "play 0 0.80", "play 0 0.80"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Coin", "Coin"}));
}

TEST_F(PlayerFixture, StopMuteAndLoopAsTheSoundEntrySetsThem) {
  AudioSource& a = Player(&coin, 0.5f);
  AudioSource& b = Player(&music, 0.3f, 1.f, true);
  a.Play();
  b.Play();
  b.SetMute(true);
  EXPECT_TRUE(b.isPlaying()) << "a muted player keeps playing";
  a.Stop();
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  b.Play();  // replaying a muted player keeps it silent
  b.SetMute(false);
  // Channel 0 is a's and channel 1 is b's. Muting sends volume 0 without a stop, the replay under
  // mute starts at 0.00 instead of 0.30, and unmuting brings back the player's own 0.30.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"open", "prepare 0 Coin 1.00", "play 0 0.50", "open",
                                                    "prepare 1 Music2 1.00", "play 1 0.30 loop", "volume 1 0.00",
                                                    "stop 0", "play 1 0.00 loop", "volume 1 0.30"}));
}

TEST_F(PlayerFixture, AChangedClipOrPitchIsPreparedAgain) {
  AudioSource& p = Player(&coin);
  p.Play();
  p.pitch = 0.5f;
  p.Play();
  p.clip = &music;
  p.Play();
  // The player keeps channel 0 throughout, with no second open and no stop between plays. The
  // pitch set for the second play still holds for the third, hence Music2 at 0.50.
  EXPECT_EQ(device.calls, (std::vector<std::string>{"open", "prepare 0 Coin 1.00", "play 0 1.00",
                                                    "prepare 0 Coin 0.50", "play 0 1.00", "prepare 0 Music2 0.50",
                                                    "play 0 1.00"}));
  EXPECT_EQ(sounds, (std::vector<std::string>{"Coin", "Coin", "Music2"}));
}

// Stop and SetMute have to cope with a player that never opened a channel: there is no number they
// could pass to the device.
TEST_F(PlayerFixture, WithoutAClipNothingPlaysOrIsTraced) {
  AudioSource& p = Player(nullptr);
  p.Play();
  p.Stop();
  p.SetMute(true);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_TRUE(device.calls.empty());
  EXPECT_TRUE(sounds.empty());
}

TEST_F(PlayerFixture, ADestroyedPlayerGivesItsChannelBack) {
  AudioSource& p = Player(&coin);
  p.Play();
  world->Destroy(p.gameObject());
  // The calls are checked after a whole frame, by which time the destroyed player must have let go
  // of its channel.
  world->Frame(1.f / 60);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"open", "prepare 0 Coin 1.00", "play 0 1.00", "stop 0", "close 0"}));
  Player(&music).Play();
  // The list above fills indexes 0 to 4, so 5 is the new player's "open" and 6 its prepare, on
  // channel 0 again.
  EXPECT_EQ(device.calls[6], "prepare 0 Music2 1.00") << "the freed channel is used again";
}

// The shipped level's music: nothing of any track is decoded when the scene
// starts; the track the level starts is read and decoded in the frame it is
// started, and its player gets the whole of it there and then.
TEST(ShippedSounds, ALevelsMusicIsDecodedInTheFrameItStartsWhole) {
  RecordingDevice device;
  test::TestWorldOptions options = test::TestWorldOptions::ShippedAssets();
  options.audio = &device;
  test::TestWorld tw(options);
  tw.store().SetString("Data", R"({"HighScore":0,"coinCount":0,"isMusic":true,"isSound":true,)"
                               R"("isFirstTime":false,"isArabic":false,"level":1})");
  tw->LoadSceneNow("1");
  Assets& assets = *tw->services().assets;
  // Each track's length as known before decoding, kept to compare with the samples the device is
  // really given.
  std::map<std::string, size_t> announced;
  for (const char* name : {"Music1", "Music2", "Music3", "Music4", "Music5"}) {
    const AudioClip* clip = assets.GetClip(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_TRUE(clip->decode) << name << " decoded before it was played";
    announced[name] = clip->frames();
  }
  // Stops after the first frame that prepares anything, and gives up after ten.
  for (int frame = 0; frame < 10 && device.preparedSamples.empty(); ++frame) {
    const size_t before = device.calls.size();
    tw.Step();
    for (size_t i = before; i < device.calls.size(); ++i) {
      // "prepare 0 Music2 1.00" splits into the call, the channel and the clip's name. Shorter
      // entries such as "open" leave the later words empty and are passed over by the check on the
      // first word.
      std::istringstream call(device.calls[i]);
      std::string what, channel, name;
      call >> what >> channel >> name;
      if (what != "prepare") continue;
      ASSERT_TRUE(announced.count(name)) << "the first sound of the level is its music: " << device.calls[i];
      EXPECT_EQ(device.preparedSamples.back(), announced[name]) << "every sample of " << name;
      // That is 176400 samples, or 8 s at 22050 a second, so a track cut down to its opening would
      // not pass.
      EXPECT_GT(announced[name], 8u * 22050) << name;
      // Guards the read of the next entry, which has to be the play itself: nothing may come
      // between a track's prepare and its start.
      ASSERT_LT(i + 1, device.calls.size());
      EXPECT_EQ(device.calls[i + 1].rfind("play ", 0), 0u) << "started in the frame it was read: " << device.calls[i + 1];
    }
  }
  EXPECT_FALSE(device.preparedSamples.empty()) << "the level never started its music";
}

// Three channels cover the cases side by side: an ordinary clip, a loop at volume 0 and a clip
// without samples. Stopping or closing one must leave the others as they were.
TEST(NullAudio, KeepsEachChannelsPlayingState) {
  auto device = CreateNullAudioDevice();
  AudioClip clip = Tone("Jump", 0.1f), empty;
  const int a = device->OpenChannel(), b = device->OpenChannel(), c = device->OpenChannel();
  EXPECT_NE(a, b);
  device->Prepare(a, &clip, 1.f);
  device->Prepare(b, &clip, 2.f);
  device->Prepare(c, &empty, 1.f);
  device->Play(a, 1.f, false);
  device->Play(b, 0.f, true);
  device->Play(c, 1.f, false);
  EXPECT_TRUE(device->IsPlaying(a));
  EXPECT_TRUE(device->IsPlaying(b)) << "volume 0 still plays";
  EXPECT_FALSE(device->IsPlaying(c)) << "an empty clip has nothing to play";
  device->Stop(a);
  EXPECT_FALSE(device->IsPlaying(a));
  EXPECT_TRUE(device->IsPlaying(b));
  device->CloseChannel(b);
  EXPECT_FALSE(device->IsPlaying(b));
  // Numbers that no OpenChannel returned, above the range or below zero, answer false.
  EXPECT_FALSE(device->IsPlaying(99));
  EXPECT_FALSE(device->IsPlaying(-1));
  device->Play(99, 1.f, false);  // unknown channels are ignored
}

TEST(NullAudio, AWorldWithoutADeviceStillRunsItsPlayers) {
  // Services{} leaves the audio pointer unset, unlike the fixture above, and the player must still
  // keep its playing state.
  World world{Services{}};
  AudioClip clip = Tone("Win", 0.2f);
  auto& p = world.CreateObject("Sound").AddComponent<AudioSource>();
  p.clip = &clip;
  p.Play();
  EXPECT_TRUE(p.isPlaying());
  p.Stop();
  EXPECT_FALSE(p.isPlaying());
}

// Waits until `done` holds, for at most `seconds` of real time.
template <class F>
bool Within(double seconds, F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is asked before the clock, so one that already holds passes even with no time
  // left. A wait that fails can overrun its limit by about one 5 ms sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(MixerAudio, PlaysStopsAndLoopsOnTheDummyDriver) {
  // The final 0 keeps a driver already chosen in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto device = CreateMixerAudioDevice();
  ASSERT_NE(device, nullptr) << "SDL's dummy audio driver should always open";
  // Both clips hold 1102 samples, 0.05 s at 22050 a second rounded down, which keeps the wait for
  // the end short.
  AudioClip shortClip = Tone("Click", 0.05f), longClip = Tone("Music1", 0.05f);
  const int once = device->OpenChannel(), looped = device->OpenChannel(), idle = device->OpenChannel();
  device->Prepare(once, &shortClip, 1.5f);
  device->Prepare(looped, &longClip, 0.5f);
  // Preparing a channel must not start it.
  EXPECT_FALSE(device->IsPlaying(once));
  device->Play(once, 1.f, false);
  device->Play(looped, 0.f, true);
  EXPECT_TRUE(device->IsPlaying(once));
  EXPECT_TRUE(device->IsPlaying(looped));
  EXPECT_FALSE(device->IsPlaying(idle));
  // Three seconds is far longer than the clip and leaves room for a busy machine; the wait ends as
  // soon as the clip does.
  EXPECT_TRUE(Within(3.0, [&] { return !device->IsPlaying(once); })) << "a clip played once ends";
  EXPECT_TRUE(device->IsPlaying(looped)) << "a looping clip goes on";
  device->Play(once, 1.f, false);
  EXPECT_TRUE(device->IsPlaying(once)) << "a finished clip plays again from the start";
  device->Stop(looped);
  EXPECT_FALSE(device->IsPlaying(looped));
  device->CloseChannel(once);
  EXPECT_FALSE(device->IsPlaying(once));
  const int reused = device->OpenChannel();
  // A closed channel's number is the next one handed out, so anything left from its old clip would
  // show up here.
  EXPECT_EQ(reused, once);
  EXPECT_FALSE(device->IsPlaying(reused)) << "a reopened channel starts empty";
  // With no clip prepared since the reopening, Play has nothing to start; the clip of the earlier
  // owner must not come back.
  device->Play(reused, 1.f, false);
  EXPECT_FALSE(device->IsPlaying(reused));
}

TEST(MixerAudio, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce) {
  std::vector<std::string> lines;
  SetLogSink([&](const std::string& l) { lines.push_back(l); });
  const char* before = getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer getenv returned. After that, `before` only
  // tells whether the variable was set at all.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_EQ(CreateMixerAudioDevice(), nullptr);
  auto first = OpenAudioOrSilence();
  auto second = OpenAudioOrSilence();
  // The variable and the log sink are put back before the first ASSERT, which leaves the test when
  // it fails. Later tests in this process would otherwise find no driver, and the sink would write
  // to a `lines` that is gone.
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1); else unsetenv("SDL_AUDIODRIVER");
  SetLogSink([](const std::string& l) { fprintf(stderr, "%s\n", l.c_str()); });
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Three attempts found no device, yet the log holds a single line.
  EXPECT_EQ(lines, std::vector<std::string>{"audio: no audio device, running silently"});
  // The fallback is a working device that keeps playing states, not just a non-null pointer.
  AudioClip clip = Tone("Coin", 0.1f);
  const int ch = first->OpenChannel();
  first->Prepare(ch, &clip, 1.f);
  first->Play(ch, 1.f, false);
  EXPECT_TRUE(first->IsPlaying(ch));
}

// The sound card opened beside the first frames: what the game asked for
// before it was open reaches it once it is, on the main thread.
struct DeferredAudio : ::testing::Test {
  AudioClip music = Tone("Music2", 2.f);
  AudioClip coin = Tone("Coin", 0.5f);
  RecordingDevice* real = nullptr;  // owned by the deferred device once opened

  // The opener refers to this fixture, so the fixture must outlive the device that runs it. `real`
  // is set before ownership moves away, and while it is null the opener has not run. With the
  // Thread mode it is set away from the main thread, so tests read it after settled() holds.
  DeferredAudioDevice::Opener Recording() {
    return [this] {
      auto d = std::make_unique<RecordingDevice>();
      real = d.get();
      return std::unique_ptr<AudioDevice>(std::move(d));
    };
  }
};

TEST_F(DeferredAudio, WithoutThreadsItOpensAtTheSecondPollAndStartsTheLoopsAskedForMeanwhile) {
  DeferredAudioDevice audio(Recording(), DeferredAudioDevice::Mode::SecondPoll);
  // These numbers are given out before there is a device, and they must stay valid for the caller
  // once the real one is open.
  const int tune = audio.OpenChannel();
  const int ding = audio.OpenChannel();
  const int gone = audio.OpenChannel();
  audio.Prepare(tune, &music, 1.f);
  audio.Play(tune, 0.5f, true);
  audio.Prepare(ding, &coin, 1.5f);
  audio.Play(ding, 1.f, false);  // out of date by the time it could be heard
  audio.CloseChannel(gone);
  audio.SetSuspended(true);
  // Until the device opens, a requested loop counts as playing and a one-shot sound does not.
  EXPECT_TRUE(audio.IsPlaying(tune));
  EXPECT_FALSE(audio.IsPlaying(ding));
  audio.Poll();  // the first frame: not yet
  EXPECT_FALSE(audio.settled());
  EXPECT_EQ(real, nullptr);
  audio.Poll();
  ASSERT_TRUE(audio.settled());
  ASSERT_NE(real, nullptr);
  // Each channel still open is set up again in order. The loop gets its play, the one-shot sound
  // is prepared but not started, and the closed third channel leaves no trace: two opens, not
  // three.
  EXPECT_EQ(real->calls, (std::vector<std::string>{"open", "prepare 0 Music2 1.00", "play 0 0.50 loop", "open",
                                                   "prepare 1 Coin 1.50"}));
  EXPECT_TRUE(audio.IsPlaying(tune));
  EXPECT_FALSE(audio.IsPlaying(ding));
  // From now on every call goes straight through, on the device's own channels.
  real->calls.clear();
  audio.SetVolume(tune, 0.f);
  audio.Play(ding, 0.8f, false);
  audio.Stop(tune);
  const int next = audio.OpenChannel();
  // The number freed before the opening is given out again, and the real device sees its first
  // open for it here.
  EXPECT_EQ(next, gone);
  audio.CloseChannel(ding);
  EXPECT_EQ(real->calls,
            (std::vector<std::string>{"volume 0 0.00", "play 1 0.80", "stop 0", "open", "close 1"}));
}

TEST_F(DeferredAudio, ALoopStoppedOrReplacedBeforeTheDeviceOpensIsNotStarted) {
  DeferredAudioDevice audio(Recording(), DeferredAudioDevice::Mode::SecondPoll);
  const int a = audio.OpenChannel();
  const int b = audio.OpenChannel();
  audio.Prepare(a, &music, 1.f);
  audio.Play(a, 1.f, true);
  audio.Stop(a);
  audio.Prepare(b, &music, 1.f);
  audio.Play(b, 1.f, true);
  audio.Prepare(b, &coin, 1.f);  // a new clip waits for its own Play
  audio.Poll();
  audio.Poll();
  ASSERT_NE(real, nullptr);
  // One loop was cancelled by Stop and the other by a new Prepare. Opens and prepares may reach
  // the device, but no entry may contain "play".
  for (const std::string& call : real->calls) EXPECT_EQ(call.find("play"), std::string::npos) << call;
  EXPECT_FALSE(audio.IsPlaying(a));
  EXPECT_FALSE(audio.IsPlaying(b));
}

TEST_F(DeferredAudio, WithoutASoundCardTheGamePlaysOnTheSilentDevice) {
  // An opener that returns null stands for a machine without a sound card.
  DeferredAudioDevice audio([] { return std::unique_ptr<AudioDevice>(); }, DeferredAudioDevice::Mode::SecondPoll);
  const int tune = audio.OpenChannel();
  audio.Prepare(tune, &music, 1.f);
  audio.Play(tune, 1.f, true);
  audio.Poll();
  audio.Poll();
  // A failed opening settles too. The loop asked for beforehand is then carried over to the silent
  // device just as it would be to a real one.
  ASSERT_TRUE(audio.settled());
  ASSERT_NE(audio.device(), nullptr);
  EXPECT_TRUE(audio.IsPlaying(tune));  // as the silent device keeps it
  audio.Stop(tune);
  EXPECT_FALSE(audio.IsPlaying(tune));
}

TEST_F(DeferredAudio, OnItsOwnThreadTheOpeningNeverHoldsUpAFrame) {
  // What the opener uses by reference is declared before `audio` and so destroyed after it, which
  // matters because the opener may still be running on its thread when the test returns early.
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  std::atomic<bool> started{false};
  auto recording = Recording();
  DeferredAudioDevice audio(
      [&] {
        started = true;
        std::unique_lock<std::mutex> lock(m);
        // Bounded, so a fault here fails the test rather than hanging it.
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
        return recording();
      },
      DeferredAudioDevice::Mode::Thread);
  const int tune = audio.OpenChannel();
  audio.Prepare(tune, &music, 1.f);
  audio.Play(tune, 0.7f, true);
  for (int frame = 0; frame < 5; ++frame) audio.Poll();  // the opening is stuck: the frames go on
  EXPECT_FALSE(audio.settled());
  {
    // Setting the flag under the mutex closes the gap between the opener's check and its sleep,
    // where the notification could be lost.
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polling goes on as the game's frames would, because the calls kept back are handed to the new
  // device from the main thread. The limit of 20 s turns a stuck opening into a failed test.
  while (!audio.settled() && std::chrono::steady_clock::now() < until) {
    audio.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(started);
  ASSERT_TRUE(audio.settled());
  ASSERT_NE(real, nullptr);
  // The loop requested while the opening was stuck arrives complete, with its clip, pitch, volume
  // and looping.
  EXPECT_EQ(real->calls, (std::vector<std::string>{"open", "prepare 0 Music2 1.00", "play 0 0.70 loop"}));
}

TEST_F(DeferredAudio, ThreadStillOpeningAtExitIsWaitedFor) {
  std::atomic<bool> finished{false};
  {
    DeferredAudioDevice audio(
        [&] {
          // Long enough that the scope normally ends while the opener is still asleep; no Poll is
          // made, so the waiting is left to the destructor.
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
          finished = true;
          return std::unique_ptr<AudioDevice>();
        },
        DeferredAudioDevice::Mode::Thread);
    audio.OpenChannel();
  }
  // Read right after the destructor: had it returned early, the flag could still be false, and the
  // thread would later write to a variable that no longer exists.
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace dd

