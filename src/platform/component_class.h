#pragma once
// What a component's header needs to declare itself: the DD_COMPONENT macro
// and the names of the field machinery, without the machinery. The field
// lists themselves (Describe bodies) are written in the component's .cpp
// file, which includes "platform/fields.h".
#include <stdexcept>
#include <typeinfo>
#include <string>
#include <utility>

#include "json_fwd.h"

namespace dd {

class GameObject;
class Component;
class ClassInfo;
class LoadContext;
class CloneMap;
struct Sprite;
struct Font;
struct AudioClip;

template <class T>
class ClassBuilder;
template <class S>
class StructFields;
// How one field type is read from scene data, copied into a template's copy
// and dumped (fields.h holds the codecs).
template <class T, class Enable = void>
struct FieldCodec;

// Enumerations are written by name in scene files. A type opts in with
//   template <> struct EnumNames<MyEnum> { static constexpr std::pair<const char*, MyEnum> values[] = {...}; };
template <class E>
struct EnumNames;
// Sets of flags (an int whose bits are the values of E) are written in scene
// files as a list of names, e.g. "constraints": ["freezeRotation"]. A type
// opts in with
//   template <> struct FlagNames<MyFlags> { static constexpr std::pair<const char*, MyFlags> values[] = {...}; };
// naming each single flag; the field is listed with ClassBuilder::Flags<E>.
template <class E>
struct FlagNames;

// The one description of a component class (fields.h).
template <class T>
const ClassInfo& ClassOf();

// A scene file that cannot be loaded. The message names the file, the object
// path and the fault.
class SceneError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dd

// Put at the top of a component class body; define
// `void T::Describe(ClassBuilder<T>& c)` in the class's .cpp file.
#define DD_COMPONENT(T)                                                         \
 public:                                                                        \
  static constexpr const char* kClassName = #T;                                 \
  const ::dd::ClassInfo& Class() const override { return ::dd::ClassOf<T>(); } \
  static void Describe(::dd::ClassBuilder<T>& c);                               \
  unsigned FrameHooks() const override {                                        \
    if (typeid(*this) != typeid(T)) return ::dd::Component::FrameHooks();      \
    return ::dd::Component::HooksOf(&T::FixedUpdate, &T::Update, &T::LateUpdate); \
  }
