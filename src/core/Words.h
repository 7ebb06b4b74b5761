#pragma once
// The game's language-dependent texts, each written once, on one line of
// DD_WORDS: its key (passed to GameManager::GetText), its English text
// (returned as it is) and its Arabic text in logical order (shaped when it
// is asked for; a text of several lines, split by "\n", is shaped line by
// line and the line feeds put back after; an empty one stays empty, unshaped).
//
// Keys take their values from their place in the list: the first fifteen,
// 0 to 14, are the ones the game's rules use and keep their values, so a new
// text goes at the end. Other numbers are not texts.
#include <cstdint>

namespace dd {

// clang-format off
#define DD_WORDS(X) \
  X(HIGHSCORE, "High Score", "اعلى درجة") \
  X(COin, "", "") \
  X(JUMP, "Jump", "قفز") \
  X(SCORE, "Score", "درجة") \
  X(NewHIGHSCORE, "High Score", "حصلت على درجة جديدة") \
  X(SAVEME, "Save Me", "انعاش") \
  X(CoinsHelp, "You have to press the jump button to take coins", "عليك الضغط على زر القفز لتأحذ الذهب") \
  X(DistanceHelp, "You have to keep the ball close to you and dont exceed 15 Meters distance between you", "لاتجعل الكرة تبعد عنك أكثر من خمسة عشر متر") \
  X(BAGHelp, "You have to press the jump button to avoid obstacles", "يجب الضغط على زر القفز لتجنب العوائق") \
  X(barrelHelp, "touch here to shoot to this direction", "انقر هنا لتسدد الكرة بنفس الاتجاه") \
  X(FINISHHelp, "Good job, trainning is finished. you have to play level 1 and get best score for new level ,you got a 200 gold gift", "لقد انهيت التدريب الآن عليك البدء بالمرحلة الاولى\nوتجميع الدرجات لتجاوز المراحل\n لقد حصلت على مئتين ذهبة هدية ") \
  X(winLeveNext, "Good job, Go to next Level", "ممتاز اذهب الى المستوى التالي ") \
  X(winLevelSoon, "Good job,new Levels coming soon", "ممتاز المستوى الجديد سوف ياتي قريبا ") \
  X(FREEGOLD, "watch video to get 25 gold++", "شاهد الفيدو واحصل على ذهب مجاني") \
  X(SaveMeVideo, "watch video to get free Life", "شاهد الفيدو احصل على انعاش مجاني") \
  X(PAUSED, "Paused", "اللعبة متوقفة") \
  X(RESUME, "Resume", "متابعة") \
  X(VideoNotReady, "The video is not ready yet, try again in a moment", "الفيديو غير جاهز بعد، حاول مرة أخرى بعد قليل")
// clang-format on

enum class Words : int32_t {
#define DD_WORD_KEY(key, english, arabic) key,
  DD_WORDS(DD_WORD_KEY)
#undef DD_WORD_KEY
};

#define DD_WORD_ONE(key, english, arabic) +1
constexpr int32_t kWordCount = 0 DD_WORDS(DD_WORD_ONE);
#undef DD_WORD_ONE

static_assert(static_cast<int32_t>(Words::HIGHSCORE) == 0 && static_cast<int32_t>(Words::SaveMeVideo) == 14,
              "the game's fifteen texts keep the values 0 to 14: new ones go at the end of DD_WORDS");

}  // namespace dd
