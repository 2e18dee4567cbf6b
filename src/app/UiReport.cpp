/*
 * Lets another program follow the running game: changes of state are printed as single lines, and
 * a JSON file lists the buttons that can be pressed and where they are. frame() is meant to be
 * called once per frame; it compares the game's flags with those kept from the last call, and
 * every tenth call has write() replace the file.
 */
#include "app/UiReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "battle/JoyStick.h"
#include "compose/GameMain.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "frame/GameConfig.h"
#include "profile/UserData.h"
#include "ui/XPButton.h"

namespace app {

void UiReport::frame() {
  ++frames_;
  if (GameConfig::IsBattle() != battle_) {
    battle_ = GameConfig::IsBattle();
    // Cleared at both the start and the end, so the squad's first move is told once per battle.
    moved_ = false;
    if (battle_) {
      std::printf("kettlerun: battle started on map %d\n", UserData::Manage()->mapId());
    } else {
      std::printf("kettlerun: battle over\n");
    }
    // Output to a pipe is buffered, so without the flush a reader would get the line late.
    std::fflush(stdout);
  }
  if (GameConfig::IsPauseGame() != paused_) {
    paused_ = GameConfig::IsPauseGame();
    std::printf("kettlerun: %s\n", paused_ ? "paused" : "playing");
    std::fflush(stdout);
  }
  if (battle_ && !moved_) {
    if (JoyStick* stick = JoyStick::instance();
        stick && stick->knobOffset() != engine::Vector3(0.0f)) {
      moved_ = true;
      std::printf("kettlerun: the squad moves\n");
      std::fflush(stdout);
    }
  }
  if (frames_ % 10 == 0) write();
}

void UiReport::write() {
  const float screenH = static_cast<float>(engine::Screen::height());
  nlohmann::json buttons = nlohmann::json::array();
  if (engine::Canvas* canvas = GameMain::MainCanvas.get()) {
    for (XPButton* b : canvas->gameObject()->GetComponentsInChildren<XPButton>()) {
      if (!b->gameObject()->activeInHierarchy() || b->isDisabled()) continue;
      auto* rt = engine::RectTransform::Of(b->gameObject());
      // Without a valid screen map the button has no position to report yet.
      if (!rt || !rt->screenMap().valid) continue;
      const auto r = rt->rect();
      const engine::Vector2 a = rt->screenMap().apply({r.x, r.y});
      const engine::Vector2 c = rt->screenMap().apply({r.x + r.width, r.y + r.height});
      // The two mapped corners may come out in either order, so the edges are sorted.
      const float left = std::min(a.x, c.x), right = std::max(a.x, c.x);
      // Turns y from counting upwards to counting down from the top: on a 1280 high screen,
      // corners at 100 and 180 give top 1100 and bottom 1180, so "y" is 1140 and "h" 80.
      const float top = screenH - std::max(a.y, c.y), bottom = screenH - std::min(a.y, c.y);
      std::string path;
      for (engine::Transform* t = b->transform(); t && t != canvas->transform(); t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
      nlohmann::json entry{{"path", path},
                           {"x", (left + right) / 2},
                           {"y", (top + bottom) / 2},
                           {"w", right - left},
                           {"h", bottom - top}};
      // The first push_back turns the missing key into an array; a button without callbacks has no
      // "handlers" at all.
      for (const auto& click : b->clickCallBacks())
        entry["handlers"].push_back(click.owner + "." + click.method);
      buttons.push_back(std::move(entry));
    }
  }
  const nlohmann::json doc{{"frame", frames_},
                           {"battle", GameConfig::IsBattle()},
                           {"paused", GameConfig::IsPauseGame()},
                           {"screen", {engine::Screen::width(), engine::Screen::height()}},
                           {"buttons", buttons}};
  // Whole or not at all: the reader may look at any moment.
  const std::string temp = file_ + ".part";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << doc.dump(1) << "\n";
    // Returning here leaves the last report in place.
    if (!out) return;
  }
  // With an error code a failed rename does not throw; a later report tries again.
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
}

}  // namespace app
