#include "core/GameManager.h"

#include <limits>

#include "core/Coins.h"
#include "core/PersistentSingleton.h"
#include "platform/application.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/store.h"

namespace dd {

GameManager* GameManager::instance = nullptr;

namespace {

constexpr const char* kRecordKey = "Data";

// English texts, by key value; returned as they are.
constexpr std::array<const char*, kWordCount> kEnglish = {
    "High Score",  // HIGHSCORE
    "",  // COin
    "Jump",  // JUMP
    "Score",  // SCORE
    "High Score",  // NewHIGHSCORE
    "Save Me",  // SAVEME
    "You have to press the jump button to take coins",  // CoinsHelp
    "You have to keep the ball close to you and dont exceed 15 Meters distance between you",  // DistanceHelp
    "You have to press the jump button to avoid obstacles",  // BAGHelp
    "touch here to shoot to this direction",  // barrelHelp
    "Good job, trainning is finished. you have to play level 1 and get best score for new level ,you got a 200 gold gift",  // FINISHHelp
    "Good job, Go to next Level",  // winLeveNext
    "Good job,new Levels coming soon",  // winLevelSoon
    "watch video to get 25 gold++",  // FREEGOLD
    "watch video to get free Life",  // SaveMeVideo
};

// Arabic texts in logical order, by key value; shaped before they are returned.
// COin has none, and the training's finish is three lines of its own.
constexpr std::array<const char*, kWordCount> kArabic = {
    "اعلى درجة",  // HIGHSCORE
    "",  // COin
    "قفز",  // JUMP
    "درجة",  // SCORE
    "حصلت على درجة جديدة",  // NewHIGHSCORE
    "انعاش",  // SAVEME
    "عليك الضغط على زر القفز لتأحذ الذهب",  // CoinsHelp
    "لاتجعل الكرة تبعد عنك أكثر من خمسة عشر متر",  // DistanceHelp
    "يجب الضغط على زر القفز لتجنب العوائق",  // BAGHelp
    "انقر هنا لتسدد الكرة بنفس الاتجاه",  // barrelHelp
    "",  // FINISHHelp
    "ممتاز اذهب الى المستوى التالي ",  // winLeveNext
    "ممتاز المستوى الجديد سوف ياتي قريبا ",  // winLevelSoon
    "شاهد الفيدو واحصل على ذهب مجاني",  // FREEGOLD
    "شاهد الفيدو احصل على انعاش مجاني",  // SaveMeVideo
};

// The training's finish in Arabic, top to bottom; each line is laid out right
// to left on its own.
constexpr std::array<const char*, 3> kArabicFinish = {
    "لقد انهيت التدريب الآن عليك البدء بالمرحلة الاولى",
    "وتجميع الدرجات لتجاوز المراحل",
    " لقد حصلت على مئتين ذهبة هدية ",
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
  world().store().KeepDamaged(kRecordKey, text);
  keptDamaged_ = true;
  keptDamagedText_ = text;
  Log(std::string("saved record is damaged (") + parsed.problem +
      "); playing on with what could be read of it and first-run settings for the rest");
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
  const ArabicShapeOptions options{/*keepDiacritics=*/false, /*hinduDigits=*/true};
  auto shape = [&](const char* line) { return shaper_(line, options); };
  if (words == Words::FINISHHelp) {
    // Each line is shaped on its own and the breaks go in afterwards, so the
    // lines read top to bottom and each runs right to left.
    std::string joined = shape(kArabicFinish[0]);
    joined += '\n';
    joined += shape(kArabicFinish[1]);
    joined += '\n';
    joined += shape(kArabicFinish[2]);
    shaped_[i] = std::move(joined);
  } else {
    shaped_[i] = shape(kArabic[i]);
  }
  isShaped_[i] = true;
  return shaped_[i];
}

std::string GameManager::GetText(Words words) {
  const bool arabic = LoadGame().isArabic;
  const auto key = static_cast<int32_t>(words);
  if (key < 0 || key >= kWordCount) return std::string();
  if (!arabic) return kEnglish[static_cast<size_t>(key)];
  if (words == Words::COin) return std::string();
  return ShapedText(words);
}

}  // namespace dd
