#pragma once
// UTF-8 to code points and back, for the text services.
#include <cstdint>
#include <string>
#include <vector>

namespace dd::utf8 {

// Invalid bytes become U+FFFD, one each, so one bad byte never hides the rest.
std::vector<uint32_t> Decode(const std::string& s);
void Append(std::string& out, uint32_t cp);

}  // namespace dd::utf8
