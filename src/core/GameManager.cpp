#include "core/GameManager.h"

#include <iterator>
#include <limits>

#include "core/Coins.h"
#include "core/PersistentSingleton.h"
#include "platform/application.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/notices.h"
#include "platform/store.h"

namespace dd {

GameManager* GameManager::instance = nullptr;

namespace {

constexpr const char* kRecordKey = "Data";

// The texts of DD_WORDS, by key value.
struct WordTexts {
  const char* english;
  const char* arabic;
};
constexpr WordTexts kTexts[] = {
#define DD_WORD_TEXTS(key, english, arabic) {english, arabic},
    DD_WORDS(DD_WORD_TEXTS)
#undef DD_WORD_TEXTS
};
static_assert(std::size(kTexts) == static_cast<size_t>(kWordCount));

// What the player is told when his record was damaged, line by line (Arabic
// in logical order); the file it was kept as follows on a line of its own.
constexpr std::array<const char*, 2> kDamagedEnglish = {
    "Your saved progress was damaged, so the game starts afresh.",
    "What was saved is kept, as the file:",
};
constexpr std::array<const char*, 2> kDamagedArabic = {
    "تقدمك المحفوظ تالف، لذلك تبدأ اللعبة من جديد.",
    "حفظنا ما كان محفوظا في الملف:",
};

}  // namespace

void GameManager::Describe(ClassBuilder<GameManager>& c) { c.OnePerObject(); }

void GameManager::Awake() {
  MakeSingleten();
  if (instance != this) return;
  world().app().targetFrameRate = 60;
}

void GameManager::Start() {
  if (instance == this) world().app().neverSleep = true;
}

void GameManager::OnDestroy() {
  if (instance == this) SetInstance(nullptr);
}

std::mutex& GameManager::InstanceMutex() {
  static std::mutex m;
  return m;
}

// Only the main thread writes `instance`, so its own reads need no lock; the
// lock makes the write wait for a reward being raised on another thread.
void GameManager::SetInstance(GameManager* m) {
  std::lock_guard<std::mutex> lock(InstanceMutex());
  instance = m;
}

void GameManager::RaiseReward() {
  std::lock_guard<std::mutex> lock(InstanceMutex());
  if (instance != nullptr) instance->isReward = true;
}

void GameManager::MakeSingleten() { MakePersistentSingleton(*this, instance, &GameManager::SetInstance); }

SaveGameData GameManager::FirstRunRecord() const {
  SaveGameData r;
  r.HighScore = 0;
  r.coinCount = 0;
  r.isMusic = true;
  r.isSound = true;
  r.isFirstTime = true;
  r.isArabic = world().app().systemLanguage() == SystemLanguage::Arabic;
  r.level = 1;
  return r;
}

// Damaged text (see SaveGameData::FromText) is played over with what could be
// read of it, the first-run settings standing in for the rest. It stays under
// "Data" until the next save, and the store moves it aside before that save
// replaces it, so nothing the player had is lost.
void GameManager::ReadStored(const std::string& text) {
  storedRecord_ = SaveGameData();
  const SaveGameData::Parsed parsed = SaveGameData::FromText(text, storedRecord_);
  storedText_ = text;
  storedReading_ = parsed.reading;
  storedMembers_ = parsed.members;
  haveStored_ = true;
  if (parsed.reading != SaveGameData::Reading::Damaged) return;
  if (keptDamaged_ && keptDamagedText_ == text) return;
  const std::string keptAs = world().store().KeepDamaged(kRecordKey, text);
  keptDamaged_ = true;
  keptDamagedText_ = text;
  Log(std::string("saved record is damaged (") + parsed.problem +
      "); playing on with what could be read of it and first-run settings for the rest");
  TellDamaged(keptAs);
}

// In the language the game now plays in: the damaged record's own, when
// that member could be read, else the first run's.
void GameManager::TellDamaged(const std::string& keptAs) {
  PlayerNotices* notices = world().services().notices;
  if (!notices) return;
  const bool arabic = (storedMembers_ & SaveGameData::kIsArabic) ? storedRecord_.isArabic : FirstRunRecord().isArabic;
  const auto& lines = arabic ? kDamagedArabic : kDamagedEnglish;
  const size_t shown = keptAs.empty() ? 1 : lines.size();  // nothing to name when nothing was kept
  std::string text;
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  notices->Post(PlayerNotice{arabic ? ShapedByLine(text) : text, keptAs, arabic});
}

SaveGameData GameManager::LoadGame() {
  KeyValueStore& store = world().store();
  const uint64_t stamp = store.stamp();
  const SystemLanguage language = world().app().systemLanguage();
  if (stamp == loadedStamp_ && language == loadedLanguage_) return loaded_;
  const std::string text = store.GetString(kRecordKey);
  if (!haveStored_ || text != storedText_) ReadStored(text);
  // The first-run record follows the system language at the time of the call.
  SaveGameData r;
  if (storedReading_ == SaveGameData::Reading::Record) {
    r = storedRecord_;
  } else {
    r = FirstRunRecord();
    if (storedReading_ == SaveGameData::Reading::Damaged) r.CopyMembers(storedRecord_, storedMembers_);
  }
  r.coinCount = PositiveCoins(r.coinCount);
  loaded_ = r;
  loadedStamp_ = stamp;
  loadedLanguage_ = language;
  return r;
}

void GameManager::SaveGame(int highScore, int coin, bool isMusic, bool isSound, bool isFirstTime,
                           bool isArabic, int level) {
  SaveGameData r;
  r.HighScore = highScore;
  r.coinCount = PositiveCoins(coin);
  r.isMusic = isMusic;
  r.isSound = isSound;
  r.isFirstTime = isFirstTime;
  r.isArabic = isArabic;
  r.level = level;
  world().store().SetString(kRecordKey, r.ToText());
}

void GameManager::SaveGame(const SaveGameData& r) {
  SaveGame(r.HighScore, r.coinCount, r.isMusic, r.isSound, r.isFirstTime, r.isArabic, r.level);
}

void GameManager::SetShaper(Shaper shaper) {
  shaper_ = shaper ? std::move(shaper) : Shaper(&ShapeArabic);
  isShaped_.fill(false);
}

const std::string& GameManager::ShapedText(Words words) {
  const auto i = static_cast<size_t>(words);
  if (isShaped_[i]) return shaped_[i];
  shaped_[i] = ShapedByLine(kTexts[i].arabic);
  isShaped_[i] = true;
  return shaped_[i];
}

// Each line is shaped on its own and the breaks go in afterwards, so the
// lines read top to bottom and each runs right to left.
std::string GameManager::ShapedByLine(const std::string& text) const {
  const ArabicShapeOptions options{/*keepDiacritics=*/false, /*hinduDigits=*/true};
  std::string joined;
  for (size_t from = 0;;) {
    const size_t end = text.find('\n', from);
    joined += shaper_(text.substr(from, end == std::string::npos ? std::string::npos : end - from), options);
    if (end == std::string::npos) break;
    joined += '\n';
    from = end + 1;
  }
  return joined;
}

std::string GameManager::GetText(Words words) {
  const bool arabic = LoadGame().isArabic;
  const auto key = static_cast<int32_t>(words);
  if (key < 0 || key >= kWordCount) return std::string();
  if (!arabic) return kTexts[static_cast<size_t>(key)].english;
  if (*kTexts[static_cast<size_t>(key)].arabic == '\0') return std::string();  // COin has none
  return ShapedText(words);
}

}  // namespace dd
