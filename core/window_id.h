#pragma once
// The nine menu windows by name: their drawing order, settings order and movement order.

#include <cstdint>

enum WindowId : int16_t {
  Map = 1,
  Modem = 2,
  ComPort = 3,
  Patches = 4,
  ConnectType = 5,
  Players = 6,
  GameType = 7,
  MiscOptions = 8,
  Extras = 9,
};
constexpr int kWindowCount = 9;
// Whether w names one of the nine windows.
constexpr bool IsWindow(int w) {
  return w >= Map && w <= kWindowCount;
}
