/*
 * Keeps a list of named clips, each just a length and a loop flag, and a clock that runs through
 * one of them. The component registers with AnimationSystem while enabled; Play() picks a clip and
 * resets the clock, advance() moves it, and normalizedTime() reports the position. The current
 * clip is held by name and by a cached index, so code that removes or replaces clips has to call
 * findCurrent() afterwards.
 */
#include "engine/anim/Animation.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Animation::OnEnable() {
  Engine::current().system<AnimationSystem>().add(this);
  // With no default clip, Play() would only log a missing clip, so it is not called.
  if (playAutomatically && !defaultClip_.empty()) Play();
}

void Animation::OnDisable() {
  playing_ = false;
  if (AnimationSystem* s = AnimationSystem::find()) s->remove(this);
}

void Animation::AddClip(const std::string& name, float length, bool loop) {
  // Written as a negated test so that NaN fails too. The length is a divisor in normalizedTime()
  // and advance(), so zero must not get in.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    Log::Warning("Animation on \"", gameObject() ? gameObject()->name() : std::string("?"),
                 "\": clip \"", name, "\" has length ", length, "; using 1 s");
    length = 1.0f;
  }
  for (AnimationClipDef& c : clips_) {
    if (c.name == name) {
      // Updated in place, so the cached index of the current clip stays right and the clock runs
      // on.
      c.length = length;
      c.loop = loop;
      return;
    }
  }
  clips_.push_back({name, length, loop});
  if (defaultClip_.empty()) defaultClip_ = name;
}

void Animation::RemoveClip(std::string_view name) {
  std::erase_if(clips_, [&](const AnimationClipDef& c) { return c.name == name; });
  if (current_ == name) {
    current_.clear();
    playing_ = false;
    time_ = 0.0f;
  }
  // Erasing shifts the later clips: with A, B, C and C current at index 2, removing A moves C to
  // 1.
  findCurrent();
}

void Animation::findCurrent() {
  // An index survives a reallocation of clips_, where a pointer would dangle; -1 means no current
  // clip.
  currentIndex_ = -1;
  for (size_t i = 0; i < clips_.size(); ++i)
    if (!current_.empty() && clips_[i].name == current_) currentIndex_ = static_cast<int>(i);
}

const AnimationClipDef* Animation::currentClip() const {
  return currentIndex_ < 0 ? nullptr : &clips_[static_cast<size_t>(currentIndex_)];
}

const AnimationClipDef* Animation::GetClip(std::string_view name) const {
  for (const AnimationClipDef& c : clips_)
    if (c.name == name) return &c;
  return nullptr;
}

bool Animation::Play() {
  return Play(defaultClip_);
}

bool Animation::Play(std::string_view name) {
  // An unknown name leaves whatever is playing untouched.
  if (!GetClip(name)) {
    Log::Warning("Animation on \"", gameObject() ? gameObject()->name() : std::string("?"),
                 "\": no clip \"", std::string(name), "\"");
    return false;
  }
  current_ = std::string(name);
  findCurrent();
  // Playing the clip that already runs also restarts it from the beginning.
  time_ = 0.0f;
  playing_ = true;
  return true;
}

void Animation::Stop() {
  // The clip and its time are kept, so normalizedTime() still reports where it stopped.
  playing_ = false;
}

void Animation::Stop(std::string_view name) {
  if (current_ == name) playing_ = false;
}

bool Animation::IsPlaying(std::string_view name) const {
  return playing_ && current_ == name;
}

float Animation::normalizedTime() const {
  const AnimationClipDef* c = currentClip();
  if (!c) return 0.0f;
  const float n = time_ / c->length;
  // The time can lie past the end when AddClip() has shortened the clip: at 1.5 s with a new
  // length of 1 s, a looping clip gives 0.5 and any other gives 1.
  return c->loop ? n - std::floor(n) : std::min(n, 1.0f);
}

void Animation::advance(float deltaSeconds) {
  // A zero, negative or NaN speed holds the clock; clips do not run backwards.
  if (!playing_ || !(deltaSeconds > 0.0f) || !(speed > 0.0f)) return;
  const AnimationClipDef* c = currentClip();
  if (!c) {
    playing_ = false;
    return;
  }
  time_ += deltaSeconds * speed;
  if (c->loop) {
    // fmod also handles a step longer than the clip. With length 2, time 1.9 and a step of 0.2, a
    // loop goes on at 0.1, while a single run ends at exactly 2 and stops.
    time_ = std::fmod(time_, c->length);
  } else if (time_ >= c->length) {
    time_ = c->length;
    playing_ = false;
  }
}

// Reads everything into locals and assigns the members only at the end, so a failed load leaves
// the component as it was. Loading starts no clip, since playAutomatically is read in OnEnable().
bool Animation::loadJson(const nlohmann::json& json, std::string* error) {
  auto failWith = [&](const std::string& what) {
    const std::string line = "Animation on \"" +
                             (gameObject() ? gameObject()->name() : std::string("?")) +
                             "\": " + what;
    Log::Error(line);
    if (error) *error = line;
    return false;
  };
  if (!json.is_object()) return failWith("expected a JSON object");
  std::vector<AnimationClipDef> clips;
  if (auto it = json.find("clips"); it != json.end()) {
    if (!it->is_array()) return failWith("clips: expected an array");
    for (size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& c = (*it)[i];
      const std::string where = "clips[" + std::to_string(i) + "]";
      if (!c.is_object()) return failWith(where + ": expected an object");
      auto name = c.find("name");
      if (name == c.end() || !name->is_string() || name->get<std::string>().empty())
        return failWith(where + ".name: expected a non-empty string");
      AnimationClipDef def{name->get<std::string>(), 1.0f, false};
      if (auto l = c.find("length"); l != c.end()) {
        // Compared as a double before narrowing, so a huge number cannot turn into an infinite
        // float. Unlike AddClip(), a bad length fails the load instead of becoming 1 s.
        if (!l->is_number() || !(l->get<double>() > 0.0) || !(l->get<double>() < 1e30))
          return failWith(where + ".length: expected a positive number");
        def.length = l->get<float>();
      }
      if (auto l = c.find("loop"); l != c.end()) {
        if (!l->is_boolean()) return failWith(where + ".loop: expected true or false");
        def.loop = l->get<bool>();
      }
      clips.push_back(std::move(def));
    }
  }
  // The first clip is the default unless "clip" names another one from this same list.
  std::string defaultClip = clips.empty() ? std::string() : clips.front().name;
  if (auto it = json.find("clip"); it != json.end()) {
    if (!it->is_string()) return failWith("clip: expected a string");
    defaultClip = it->get<std::string>();
    bool known = false;
    for (const auto& c : clips) known = known || c.name == defaultClip;
    if (!known) return failWith("clip: no clip named \"" + defaultClip + "\"");
  }
  bool autoPlay = playAutomatically;
  if (auto it = json.find("playAutomatically"); it != json.end()) {
    if (!it->is_boolean()) return failWith("playAutomatically: expected true or false");
    autoPlay = it->get<bool>();
  }
  clips_ = std::move(clips);
  defaultClip_ = std::move(defaultClip);
  playAutomatically = autoPlay;
  // If the new list has a clip with the current name, playback goes on from the same time;
  // otherwise it ends here.
  findCurrent();
  if (!currentClip()) {
    current_.clear();
    playing_ = false;
  }
  return true;
}

}  // namespace engine
