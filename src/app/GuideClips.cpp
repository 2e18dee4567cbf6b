/*
 * Renders six short battle clips without a window and encodes each as an MP4. Every clip gets its
 * own offscreen view, engine and random seed, then its scene, and is stepped and read back frame
 * by frame into the encoder. The first failure ends the run with 1, while clips already finished
 * stay in place.
 */
#include "app/GuideClips.h"

#include <cstdio>
#include <filesystem>

#include "app/MapScene.h"
#include "app/Showcase.h"
#include "compose/GameComponents.h"
#include "engine/assets/Resources.h"
#include "engine/backend/egl/OffscreenView.h"
#include "engine/backend/video/FfmpegVideo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"

namespace app {
namespace {

constexpr int kWidth = 270;
constexpr int kHeight = 480;
constexpr int kFps = 20;
constexpr int kFrames = 40;  // two seconds, looped by the player

}  // namespace

int makeGuideClips(const std::string& folderArg) {
  const std::string folder = folderArg.empty() ? engine::Resources::root() + "/Video" : folderArg;
  std::filesystem::create_directories(folder);
  registerGameComponents();
  engine::Log::setEnabled(false);
  for (int task = 1; task <= 6; ++task) {
    std::string why;
    auto view = engine::egl::OffscreenView::create(kWidth, kHeight, &why);
    if (!view) {
      std::fprintf(stderr, "kettlerun: no offscreen GL for the clips: %s\n", why.c_str());
      return 1;
    }
    engine::Engine world;
    // Seeded by the task, so tasks that share a map still draw different random numbers.
    engine::Random::global().reseed(static_cast<uint64_t>(task));
    view->attach(engine::RenderSystem::get());
    // Tasks 1 to 5 use maps 1 to 5, and task 6 wraps round to map 1.
    const int map = (task - 1) % 5 + 1;
    if (!loadScene(map) || !placeShowcase("battle", map)) return 1;
    engine::Camera* cam = engine::Camera::main();
    const engine::Vector3 start = cam ? cam->transform()->position() : engine::Vector3(0.0f);
    // Task 1 gives v11.mp4, task 6 gives v61.mp4.
    const std::string file = folder + "/v" + std::to_string(task * 10 + 1) + ".mp4";
    // Deliberate: encoded beside the clip and renamed over it once whole; a failure leaves the
    // old clip (or none), never a cut one.
    const std::string part = file + ".part";
    // Removes the partial file on every early return below. Declared before the encoder, it is
    // destroyed after it, once the encoder has gone.
    struct RemovePart {
      const std::string& path;
      bool keep = false;
      ~RemovePart() {
        if (!keep) std::filesystem::remove(path);
      }
    } removePart{part};
    auto encoder = engine::video::FfmpegEncoder::create(part, kWidth, kHeight, kFps, &why);
    if (!encoder) {
      std::fprintf(stderr, "kettlerun: the clip %s could not be written: %s\n", file.c_str(),
                   why.c_str());
      return 1;
    }
    for (int f = 0; f < kFrames; ++f) {
      // A slow push towards the squad while it fights.
      if (cam)
        cam->transform()->setPosition(start +
                                      engine::Vector3(0, -2.0f, 3.0f) * (f / float(kFrames)));
      // Two steps of 1/40 s make one clip frame of 1/20 s, so the fight plays at its real speed.
      world.runFrames(2, 1.0 / (2 * kFps));
      if (!encoder->addFrame(view->read().rgba)) {
        std::fprintf(stderr, "kettlerun: the clip %s could not be written: encoding failed\n",
                     file.c_str());
        return 1;
      }
    }
    std::error_code renamed;
    // The file is complete only after finish(), so the rename has to wait for it.
    const bool finished = encoder->finish();
    if (finished) std::filesystem::rename(part, file, renamed);
    if (!finished || renamed) {
      std::fprintf(stderr, "kettlerun: the clip %s could not be written: %s\n", file.c_str(),
                   renamed ? renamed.message().c_str() : "writing failed (is the disk full?)");
      return 1;
    }
    // Set only after the rename, when the partial name no longer exists.
    removePart.keep = true;
    std::printf("%s\n", file.c_str());
  }
  return 0;
}

}  // namespace app
