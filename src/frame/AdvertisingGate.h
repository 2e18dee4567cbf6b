#pragma once
#include <functional>
#include <string>

// What the frame needs of the advertising gate: whether this build carries advertisements and
// a way to ask for an interstitial. The result receiver gets "True" or "False".
class IAdvertisingGate {
 public:
  using ResultCallBack = std::function<void(const std::string&)>;
  virtual ~IAdvertisingGate() = default;
  virtual bool hasAdvertising() const = 0;
  virtual void showInterstitial(int placement, ResultCallBack callBack) = 0;
};

// The gate in use. Until the real gate is installed, a gate without an advertising service
// answers every request with "False" at once.
class AdvertisingGate {
 public:
  static IAdvertisingGate& current();
  // nullptr puts the default gate back. The caller keeps ownership.
  static void set(IAdvertisingGate* gate);
};
