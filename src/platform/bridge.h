#pragma once
// One instance of the game's own Java bridge class, as its users see it. Every call returns at
// once; long work runs inside the bridge and is seen by polling. All instances of a process
// share the bridge's state, so each user makes and keeps its own.
//
// A call that fails on the Java side answers "nothing": an empty text, the integer the caller
// names as its failure value, or no effect.
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace yc {

// An argument of a bridge call: a text or a whole number (a Java int).
struct BridgeArg {
  BridgeArg(QString t) : text(std::move(t)), is_text(true) {}
  BridgeArg(const char* t) : text(QString::fromUtf8(t)), is_text(true) {}
  BridgeArg(int n) : number(n), is_text(false) {}
  QString text;
  int number = 0;
  bool is_text;
};
using BridgeArgs = std::vector<BridgeArg>;

class Bridge {
 public:
  virtual ~Bridge() = default;
  virtual QString call_text(const char* method, const BridgeArgs& args = {}) = 0;
  virtual int call_int(const char* method, const BridgeArgs& args, int failure) = 0;
  virtual void call_void(const char* method, const BridgeArgs& args = {}) = 0;
  // Whether the class offers a method of that name taking no arguments and answering an integer
  // (the optional methods of the protocol are of that kind).
  virtual bool offers_int(const char* method) = 0;
};

// What making a bridge gave: the instance, or which of the two steps yielded nothing.
struct BridgeMade {
  enum class Fault { None, NoClass, NoInstance };
  std::unique_ptr<Bridge> bridge;
  Fault fault = Fault::NoClass;
};

// The class path of the game's bridge.
inline constexpr const char* TAP_BRIDGE_CLASS = "com.quorvane.TapBridge";

}  // namespace yc
