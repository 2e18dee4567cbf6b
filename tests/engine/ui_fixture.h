#pragma once
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

// A screen-space canvas on a 720 × 1280 screen (scale 1) and helpers to hang elements on it.
struct UIFixture {
  engine::Engine engine;
  engine::Canvas* canvas = nullptr;

  explicit UIFixture(int width = 720, int height = 1280) {
    engine::Screen::setSize(width, height);
    canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
  }
  engine::RectTransform* root() { return canvas->rectTransform(); }

  // An element with a rectangle, anchored at the parent's centre unless told otherwise.
  static engine::RectTransform* element(const std::string& name, engine::RectTransform* parent,
                                        engine::Vector2 size, engine::Vector2 pos = {0, 0}) {
    auto* go = engine::GameObject::Create(name, parent->transform());
    auto* rt = engine::RectTransform::Of(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(pos);
    return rt;
  }
  static engine::Image* image(const std::string& name, engine::RectTransform* parent,
                              engine::Vector2 size, engine::Vector2 pos = {0, 0}) {
    auto* rt = element(name, parent, size, pos);
    return rt->gameObject()->AddComponent<engine::Image>();
  }
  void layout() { engine::UISystem::get().layoutAll(); }
  // Screen position of a rectangle's local point.
  static engine::Vector2 screenOf(engine::RectTransform* rt, engine::Vector2 local = {0, 0}) {
    return rt->screenMap().apply(local);
  }
};
