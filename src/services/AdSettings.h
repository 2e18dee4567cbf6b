#pragma once

// The advertisement simulation settings ("ads.fill", "ads.watch-seconds", ...), read the same
// way by every mediation backend: a bad value is logged and the fallback is used.
namespace AdSettings {

// "true"/"1" or "false"/"0".
bool flag(const char* key, bool fallback);
// A number of seconds from 0 to 3600.
float seconds(const char* key, float fallback);

}  // namespace AdSettings
