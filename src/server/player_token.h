#pragma once
// A player's secret token, "<player id>.<64 hexadecimal digits>", made from
// 32 random bytes when the player registers. The server keeps only the
// SHA-256 of the secret part and compares hashes in constant time, so the
// stored table cannot sign anybody in and a wrong token tells nothing about
// a right one. Any thread.
#include <cstdint>
#include <optional>
#include <string>

namespace dd::server {

class PlayerToken {
 public:
  struct Parts {
    int64_t playerId = 0;
    std::string secret;
  };

  // A new secret; throws std::runtime_error when the system has no randomness to give.
  static std::string NewSecret();
  static std::string Compose(int64_t playerId, const std::string& secret);
  // The id and secret of a well-formed token; nullopt for anything else.
  static std::optional<Parts> Split(const std::string& token);
  // Hexadecimal SHA-256 of the secret: what the store keeps.
  static std::string Hash(const std::string& secret);
  // Whether `secret` hashes to `storedHash`, in time that does not depend on
  // where the two differ.
  static bool Matches(const std::string& secret, const std::string& storedHash);
};

}  // namespace dd::server
