#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

struct AnimationClipDef {
  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
};

// The plain clip player: named clips, one playing at a time. A non-looping clip stops at its
// end and holds its last pose (currentClipName and normalizedTime stay for the renderer).
class Animation : public Component {
 public:
  const char* typeName() const override { return "Animation"; }
  void OnEnable() override;
  void OnDisable() override;

  // Adds or replaces a clip; lengths that are not positive become 1 s with a warning.
  void AddClip(const std::string& name, float length, bool loop);
  void RemoveClip(std::string_view name);
  const AnimationClipDef* GetClip(std::string_view name) const;
  const std::vector<AnimationClipDef>& clips() const { return clips_; }
  size_t GetClipCount() const { return clips_.size(); }

  // The clip Play() starts; the first clip added unless set.
  const std::string& defaultClip() const { return defaultClip_; }
  void setDefaultClip(const std::string& name) { defaultClip_ = name; }
  // Starts the default clip whenever the component is enabled.
  bool playAutomatically = true;
  float speed = 1.0f;

  // Restarts the clip from its beginning; false (and a warning) for an unknown clip.
  bool Play();
  bool Play(std::string_view name);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const { return playing_; }

  const std::string& currentClipName() const { return current_; }
  float time() const { return time_; }
  float normalizedTime() const;  // 0..1 within the current pass

  // { "clips": [ {"name": "Open", "length": 0.5, "loop": false} ], "clip": "Close",
  //   "playAutomatically": true }. Errors are logged and leave the component unchanged.
  bool loadJson(const nlohmann::json& json, std::string* error = nullptr);

  void advance(float deltaSeconds);

 private:
  friend class AnimationSystem;
  // The playing clip by index, found when the clip list or the clip changes, not per frame.
  void findCurrent();
  const AnimationClipDef* currentClip() const;

  std::vector<AnimationClipDef> clips_;
  int currentIndex_ = -1;
  int systemSlot_ = -1;  // index in the AnimationSystem's list
  std::string defaultClip_;
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine
