/*
 * Sends one ICMP echo request per Ping and hands back an object that watches for its reply. Ping
 * opens a socket of its own for each request, builds and sends the packet, then passes the socket,
 * identifier and sequence number to an IcmpRequest, whose isDone reads what has arrived and
 * compares those numbers. When nothing can be sent the caller still gets an object, a Never, so
 * the result is not null and simply stays undone.
 */
#include "engine/services/icmp_ping.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace dd {
namespace {

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr size_t kHeaderSize = 8;
// Sent with its terminating zero, 14 bytes, which makes the whole packet 22 bytes.
constexpr const char kPayload[] = "dribble-probe";

struct OpenedSocket {
  int fd = -1;
  bool raw = false;  // replies carry the IP header; the checksum is ours to fill
  std::string why;   // when fd < 0
};

OpenedSocket OpenIcmpSocket() {
  OpenedSocket s;
  s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.fd >= 0) return s;
  // Saved now, because the second socket call may overwrite errno and both reasons go into `why`.
  const std::string dgramWhy = std::strerror(errno);
  s.fd = socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (s.fd >= 0) {
    s.raw = true;
    return s;
  }
  s.why = "echo socket: " + dgramWhy + "; raw socket: " + std::strerror(errno);
  return s;
}

// The Internet checksum: the complement of the sum of big-endian 16-bit words, with carries folded
// back in. A sum of 0x1FFFE folds to 0xFFFF and yields 0. An odd last byte counts as the high half
// of a word.
uint16_t Checksum(const uint8_t* data, size_t n) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < n; i += 2) sum += static_cast<uint32_t>(data[i] << 8 | data[i + 1]);
  if (n % 2) sum += static_cast<uint32_t>(data[n - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

void Write16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v & 0xff);
}

// Sequence numbers run on over the whole process, so two probes never share one.
std::atomic<uint16_t> nextSequence{1};

class Never : public PingRequest {
 public:
  bool isDone() override { return false; }
};

class IcmpRequest : public PingRequest {
 public:
  IcmpRequest(OpenedSocket s, uint16_t id, uint16_t seq) : socket_(std::move(s)), id_(id), seq_(seq) {}
  // The request is the one owner of the descriptor: OpenedSocket closes nothing itself, and
  // copying is deleted so it cannot be closed twice.
  ~IcmpRequest() override { close(socket_.fd); }
  IcmpRequest(const IcmpRequest&) = delete;
  IcmpRequest& operator=(const IcmpRequest&) = delete;

  bool isDone() override {
    // Reads on past packets that do not match, since a raw socket also receives ICMP traffic meant
    // for others. Once a match is found, done_ stays set and the socket is not read again.
    while (!done_) {
      uint8_t buf[1500];
      const ssize_t n = recv(socket_.fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n < 0) break;  // nothing (more) waiting, or the socket is gone: look again next time
      done_ = Matches(buf, static_cast<size_t>(n));
    }
    return done_;
  }

 private:
  bool Matches(const uint8_t* p, size_t n) const {
    if (socket_.raw) {  // skip the IP header, whose length is in its first byte
      if (n < 20) return false;
      // The low four bits count 32-bit words: a first byte of 0x45 means 5 * 4 = 20 bytes to skip.
      const size_t ipLength = static_cast<size_t>(p[0] & 0x0f) * 4;
      if (n < ipLength) return false;
      p += ipLength;
      n -= ipLength;
    }
    return n >= kHeaderSize && p[0] == kEchoReply && Read16(p + 4) == id_ && Read16(p + 6) == seq_;
  }

  OpenedSocket socket_;
  uint16_t id_;
  uint16_t seq_;
  bool done_ = false;
};

}  // namespace

bool IcmpNetwork::CanOpenSocket(std::string* why) {
  OpenedSocket s = OpenIcmpSocket();
  if (s.fd < 0) {
    if (why) *why = s.why;
    return false;
  }
  close(s.fd);
  return true;
}

std::unique_ptr<PingRequest> IcmpNetwork::Ping(const std::string& ipv4) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (inet_pton(AF_INET, ipv4.c_str(), &to.sin_addr) != 1) {
    Log("ping: \"" + ipv4 + "\" is no dotted IPv4 address; nothing is sent");
    return std::make_unique<Never>();
  }
  OpenedSocket s = OpenIcmpSocket();
  if (s.fd < 0) {
    Log("ping: no ICMP socket may be opened (" + s.why + "); nothing is sent to " + ipv4);
    return std::make_unique<Never>();
  }

  // Unsigned 16-bit, so the count wraps from 65535 to 0.
  const uint16_t seq = nextSequence.fetch_add(1);
  // The echo socket's identifier is the port the kernel gives it; a raw
  // socket's is ours to choose.
  uint16_t id = static_cast<uint16_t>(getpid() & 0xffff);
  std::vector<uint8_t> packet(kHeaderSize + sizeof kPayload, 0);
  packet[0] = kEchoRequest;
  Write16(&packet[4], id);
  Write16(&packet[6], seq);
  std::memcpy(&packet[kHeaderSize], kPayload, sizeof kPayload);
  // Must come after all other fields are written and while the checksum bytes are still zero, as
  // the sum covers the whole packet.
  if (s.raw) Write16(&packet[2], Checksum(packet.data(), packet.size()));

  if (sendto(s.fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    Log("ping: the echo request to " + ipv4 + " could not be sent (" + std::strerror(errno) + ")");
    close(s.fd);
    return std::make_unique<Never>();
  }
  ++sent_;
  // The kernel puts its own identifier in the packet, so the one chosen above would not match the
  // reply. It is read after the send, by which time the socket has been given its port.
  if (!s.raw) {
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(s.fd, reinterpret_cast<sockaddr*>(&local), &len) == 0) id = ntohs(local.sin_port);
  }
  return std::make_unique<IcmpRequest>(std::move(s), id, seq);
}

}  // namespace dd
