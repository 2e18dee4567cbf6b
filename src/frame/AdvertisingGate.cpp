/*
 * Holds the installed gate as an unowned pointer, which must outlive its use, and falls back to a
 * static gate whose callback runs before showInterstitial returns.
 */
#include "frame/AdvertisingGate.h"

namespace {

class NoServiceGate : public IAdvertisingGate {
 public:
  bool hasAdvertising() const override { return true; }
  void showInterstitial(int /*placement*/, ResultCallBack callBack) override {
    if (callBack) callBack("False");
  }
};

NoServiceGate g_default;
IAdvertisingGate* g_gate = nullptr;

}  // namespace

IAdvertisingGate& AdvertisingGate::current() {
  return g_gate ? *g_gate : g_default;
}

void AdvertisingGate::set(IAdvertisingGate* gate) {
  g_gate = gate;
}
