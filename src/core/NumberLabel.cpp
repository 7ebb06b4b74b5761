#include "core/NumberLabel.h"

#include "core/GameManager.h"

namespace dd {

std::string NumberLabel::Compose(const std::string& caption, const std::string& separator, int number,
                                 bool arabic) {
  const std::string digits = std::to_string(number);
  if (!arabic) return caption + separator + digits;
  // The separator is plain ASCII punctuation and blanks, so reversing its
  // bytes mirrors it.
  std::string mirrored(separator.rbegin(), separator.rend());
  return digits + mirrored + caption;
}

std::string NumberLabel::Of(Words words, const std::string& separator, int number) {
  GameManager& gm = *GameManager::instance;
  return Compose(gm.GetText(words), separator, number, gm.LoadGame().isArabic);
}

}  // namespace dd
