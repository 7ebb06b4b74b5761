#pragma once
// The game manager: the one long-lived owner of the saved record's load and
// save, the language-dependent texts and the reward flag.
//
// Every scene may carry a copy; the first one created becomes `instance` and
// lives for the whole run, later copies remove themselves as they are created.
// Everything but `isReward` is main-thread only.
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "core/SaveGameData.h"
#include "core/Words.h"
#include "platform/application.h"
#include "platform/arabic.h"
#include "platform/scene.h"

namespace dd {

class GameManager : public Component {
  DD_COMPONENT(GameManager)
 public:
  // The live game manager; null until the first one is created, and again
  // once it is destroyed (a new world starts clean).
  static GameManager* instance;  // written on the main thread under InstanceMutex()

  // Raised by the rewarded video's payout, possibly from the ad network's own
  // thread; the per-frame rules take it with TakeReward. Not saved.
  std::atomic<bool> isReward{false};
  // Tests and clears the flag in one exchange: true for exactly one caller
  // per payout.
  bool TakeReward() { return isReward.exchange(false); }
  // Raises `isReward` of the live manager, if there is one: the one call the
  // ad network's thread makes into the game. Safe from any thread at any
  // time; the manager cannot be replaced or go away while it runs.
  static void RaiseReward();

  // A fresh copy of the saved record as the store holds it now; the first-run
  // settings when nothing is stored (nothing is written then). The record is
  // read again only once the store has changed (its stamp) or, for the
  // first-run settings, the system language has.
  SaveGameData LoadGame();
  // Replaces the saved record with these seven values, in this order.
  void SaveGame(int highScore, int coin, bool isMusic, bool isSound, bool isFirstTime,
                bool isArabic, int level);
  // The same with the seven values of `record`: how a loaded record is saved
  // with some of its properties changed.
  void SaveGame(const SaveGameData& record);
  // Saves the record as stored now (LoadGame) with one property changed:
  //   SaveGameWith(&SaveGameData::isSound, on);
  template <class T, class V>
  void SaveGameWith(T SaveGameData::*property, V value) {
    SaveGameData record = LoadGame();
    record.*property = value;
    SaveGame(record);
  }
  // The text for `words` in the saved language, ready for a label (Arabic
  // already joined and in display order); "" for numbers that are no text.
  std::string GetText(Words words);

  // The persistent-singleton rule, run when the manager is created.
  void MakeSingleten();

  // The Arabic shaper GetText uses (ShapeArabic; an empty one restores it);
  // tests swap it to watch its calls. Forgets the texts shaped so far.
  using Shaper = std::function<std::string(const std::string&, ArabicShapeOptions)>;
  void SetShaper(Shaper shaper);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  static std::mutex& InstanceMutex();
  static void SetInstance(GameManager* m);
  SaveGameData FirstRunRecord() const;
  void ReadStored(const std::string& text);
  void TellDamaged(const std::string& keptAs);
  const std::string& ShapedText(Words words);
  std::string ShapedByLine(const std::string& text) const;

  // The last stored text read and what it gave, so a frame's loads cost a
  // string compare; every save changes the text, so a save is seen at once.
  bool haveStored_ = false;
  std::string storedText_;
  SaveGameData::Reading storedReading_ = SaveGameData::Reading::NoRecord;
  SaveGameData storedRecord_;
  unsigned storedMembers_ = 0;  // the members of a damaged text that could be read
  // What the last load gave, good while the store's stamp and the system
  // language are still these: the score label loads twice a frame.
  uint64_t loadedStamp_ = 0;  // no store ever has stamp 0
  SystemLanguage loadedLanguage_ = SystemLanguage::Other;
  SaveGameData loaded_;
  // The damaged text last kept beside the record, so it is kept and logged once.
  bool keptDamaged_ = false;
  std::string keptDamagedText_;

  // Arabic texts are constants, so each is shaped once.
  Shaper shaper_ = &ShapeArabic;
  std::array<std::string, kWordCount> shaped_;
  std::array<bool, kWordCount> isShaped_{};
};

}  // namespace dd
