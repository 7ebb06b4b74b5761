#pragma once
// Text from outside the game (a user name from the system, a name a server
// sends) made fit to show and to write: every byte that is not part of a
// well-formed UTF-8 character (a Latin-1 'é', a stray 0xFF, an overlong form,
// a surrogate) becomes U+FFFD, one for each such byte; valid text comes back
// unchanged. Any thread.
#include <string>

namespace dd {

std::string ValidUtf8(const std::string& text);

}  // namespace dd
