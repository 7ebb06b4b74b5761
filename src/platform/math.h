#pragma once
// Small value types of the game world: planar and spatial vectors, rotations
// and colours. Single precision throughout, as the game's rules are written.
#include <cmath>

namespace dd {

constexpr float kPi = 3.14159265358979f;

struct Vec2 {
  float x = 0.f, y = 0.f;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
  bool operator!=(Vec2 o) const { return !(*this == o); }
  float Length() const { return std::sqrt(x * x + y * y); }
  static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
};

struct Vec3 {
  float x = 0.f, y = 0.f, z = 0.f;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0.f) : x(x_), y(y_), z(z_) {}
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(Vec3 o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(Vec3 o) const { return !(*this == o); }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vec3 Normalized() const {
    float l = Length();
    return l > 0.f ? Vec3{x / l, y / l, z / l} : Vec3{};
  }
  Vec2 xy() const { return {x, y}; }
  static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
};

// Distance in the plane of play: x and y only, depth ignored.
inline float PlanarDistance(Vec3 a, Vec3 b) { return Vec2::Distance(a.xy(), b.xy()); }

struct Quat {
  float x = 0.f, y = 0.f, z = 0.f, w = 1.f;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static Quat Identity() { return {}; }
  // Rotation about the depth axis by `degrees` (counter-clockwise seen from the camera).
  static Quat AroundZ(float degrees) {
    float h = degrees * kPi / 360.f;
    return {0.f, 0.f, std::sin(h), std::cos(h)};
  }
  // Shortest-arc rotation taking direction `from` onto direction `to`.
  static Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = from.Normalized(), t = to.Normalized();
    float d = Vec3::Dot(f, t);
    if (d >= 1.f - 1e-6f) return Identity();
    if (d <= -1.f + 1e-6f) {
      // Half turn: any axis at right angles to `from` will do.
      Vec3 axis = Vec3::Cross({1, 0, 0}, f);
      if (axis.Length() < 1e-6f) axis = Vec3::Cross({0, 1, 0}, f);
      axis = axis.Normalized();
      return {axis.x, axis.y, axis.z, 0.f};
    }
    Vec3 c = Vec3::Cross(f, t);
    float s = std::sqrt((1.f + d) * 2.f);
    float inv = 1.f / s;
    return {c.x * inv, c.y * inv, c.z * inv, s * 0.5f};
  }
  Quat Inverse() const { return {-x, -y, -z, w}; }  // for unit rotations
  Quat operator*(Quat b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Vec3 Rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Vec3::Cross(u, v) * 2.f;
    return v + t * w + Vec3::Cross(u, t);
  }
  // Angle about the depth axis in degrees, for drawing.
  float ZDegrees() const { return 2.f * std::atan2(z, w) * 180.f / kPi; }
  bool operator==(Quat o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
};

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(Color o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
};

}  // namespace dd
