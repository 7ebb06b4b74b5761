/*
 * Makes, takes apart and checks player tokens. At registration a fresh secret is hashed for the
 * store and joined to the id; at sign-in Split undoes the joining and Matches hashes the secret
 * again to compare it with the stored hash.
 */
#include "server/player_token.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

namespace dd::server {
namespace {

constexpr size_t kSecretBytes = 32;

std::string Hex(const unsigned char* bytes, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    // High half first: byte 0xAF becomes "af".
    out[2 * i] = digits[bytes[i] >> 4];
    out[2 * i + 1] = digits[bytes[i] & 15];
  }
  return out;
}

bool IsLowerHex(const std::string& s) {
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace

std::string PlayerToken::NewSecret() {
  unsigned char bytes[kSecretBytes];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a player token");
  return Hex(bytes, sizeof bytes);
}

std::string PlayerToken::Compose(int64_t playerId, const std::string& secret) {
  return std::to_string(playerId) + "." + secret;
}

std::optional<PlayerToken::Parts> PlayerToken::Split(const std::string& token) {
  const size_t dot = token.find('.');
  // At most 18 digits, so the largest id is 999999999999999999 and the sum below cannot overflow
  // an int64_t.
  if (dot == std::string::npos || dot == 0 || dot > 18) return std::nullopt;
  int64_t id = 0;
  for (size_t i = 0; i < dot; ++i) {
    if (token[i] < '0' || token[i] > '9') return std::nullopt;
    id = id * 10 + (token[i] - '0');
  }
  Parts p{id, token.substr(dot + 1)};
  // The secret is everything after the first dot, so a second dot or an upper-case digit fails
  // here, as does id 0.
  if (id <= 0 || p.secret.size() != kSecretBytes * 2 || !IsLowerHex(p.secret)) return std::nullopt;
  return p;
}

std::string PlayerToken::Hash(const std::string& secret) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(secret.data()), secret.size(), digest);
  return Hex(digest, sizeof digest);
}

bool PlayerToken::Matches(const std::string& secret, const std::string& storedHash) {
  const std::string hash = Hash(secret);
  // Lengths must agree first, because CRYPTO_memcmp reads hash.size() bytes from both sides.
  if (storedHash.size() != hash.size()) return false;
  return CRYPTO_memcmp(hash.data(), storedHash.data(), hash.size()) == 0;
}

}  // namespace dd::server
