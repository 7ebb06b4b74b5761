// Arabic captions: FriBidi joins the letters, picks their presentation forms
// and puts the line into display order, so a plain left-to-right text label
// shows it as a reader expects. FriBidi is opened with the first Arabic line
// (see LateLibrary): a game in English never loads it.
#include <fribidi.h>

#include <cstdint>
#include <vector>

#include "engine/system/late_library.h"
#include "engine/text/utf8.h"
#include "platform/arabic.h"

namespace dd {
namespace {

#define DD_FRIBIDI_CALLS(X)                                                                             \
  X(get_bidi_types) X(get_bracket_types) X(get_par_embedding_levels_ex) X(get_joining_types) X(join_arabic) \
  X(shape) X(reorder_line)

// The calls of FriBidi the shaping makes.
struct FriBidi {
#define DD_FRIBIDI_POINTER(name) decltype(&::fribidi_##name) name = nullptr;
  DD_FRIBIDI_CALLS(DD_FRIBIDI_POINTER)
#undef DD_FRIBIDI_POINTER
};

const FriBidi* LoadFriBidi() {
#if DD_LINKED_LIBRARIES
#define DD_FRIBIDI_LINKED(name) &::fribidi_##name,
  static const FriBidi linked{DD_FRIBIDI_CALLS(DD_FRIBIDI_LINKED)};
#undef DD_FRIBIDI_LINKED
  return &linked;
#endif
  return LateLibrary::Once<FriBidi>("libfribidi.so.0", "arabic", "Arabic lines are shown as they are written, unjoined",
                                    [](LateLibrary& library, FriBidi& calls) {
#define DD_FRIBIDI_FIND(name) library.Find("fribidi_" #name, calls.name) &&
                                      return DD_FRIBIDI_CALLS(DD_FRIBIDI_FIND) true;
#undef DD_FRIBIDI_FIND
                                    });
}

using CodePoints = std::vector<FriBidiChar>;

bool IsDiacritic(FriBidiChar c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; }

// Drops the marks and swaps the digits before the line is laid out, so the
// Arabic-Indic digits are placed as a number (left to right) by the bidi run.
CodePoints Prepare(const CodePoints& in, const ArabicShapeOptions& options) {
  CodePoints out;
  out.reserve(in.size());
  for (FriBidiChar c : in) {
    if (!options.keepDiacritics && IsDiacritic(c)) continue;
    if (options.hinduDigits && c >= '0' && c <= '9') c = 0x0660 + (c - '0');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string ShapeArabic(const std::string& logicalUtf8, ArabicShapeOptions options) {
  CodePoints text = Prepare(utf8::Decode(logicalUtf8), options);
  if (text.empty()) return std::string();
  const FriBidi* fribidi = LoadFriBidi();
  if (!fribidi) return logicalUtf8;
  const FriBidiStrIndex len = static_cast<FriBidiStrIndex>(text.size());

  std::vector<FriBidiCharType> types(text.size());
  std::vector<FriBidiBracketType> brackets(text.size());
  std::vector<FriBidiLevel> levels(text.size());
  std::vector<FriBidiArabicProp> joining(text.size());
  fribidi->get_bidi_types(text.data(), len, types.data());
  fribidi->get_bracket_types(text.data(), len, types.data(), brackets.data());
  FriBidiParType baseDir = FRIBIDI_PAR_RTL;
  if (!fribidi->get_par_embedding_levels_ex(types.data(), brackets.data(), len, &baseDir,
                                           levels.data()))
    return logicalUtf8;

  const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi->get_joining_types(text.data(), len, joining.data());
  fribidi->join_arabic(types.data(), len, levels.data(), joining.data());
  fribidi->shape(flags, levels.data(), len, joining.data(), text.data());
  if (!fribidi->reorder_line(flags, types.data(), len, 0, baseDir, levels.data(), text.data(),
                            nullptr))
    return logicalUtf8;

  std::string out;
  out.reserve(text.size() * 3);
  for (FriBidiChar c : text) {
    // A lam-alef ligature leaves a zero-width filler where the alef was.
    if (c == FRIBIDI_CHAR_FILL) continue;
    utf8::Append(out, c);
  }
  return out;
}

}  // namespace dd
