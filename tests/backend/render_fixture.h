/*
 * Supplies a ready GL scene to the tests that derive from it. SetUp opens the offscreen view,
 * attaches it to the render system, then adds the camera, sun and floor. A test adds its own
 * objects through shape or box, calls frame to step the world and read the picture back, and looks
 * colours up directly or through pixelAt.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/backend/egl/OffscreenView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

// A small lit scene drawn offscreen by the real GL renderer: a camera 10 back and 6 up looking
// at the origin, a sun from above-left, a grey floor.
class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  void SetUp() override {
    std::string why;
    // gles3() is called from SetUp and not a constructor, so a derived fixture's override already
    // takes effect here.
    view = engine::egl::OffscreenView::create(kWidth, kHeight, &why, {}, gles3());
    // A fatal failure in SetUp makes googletest skip the test body, so no test runs with view,
    // camera and floor still null.
    ASSERT_TRUE(view) << "no offscreen GL: " << why;
    view->attach(engine::RenderSystem::get());
    auto* cam = engine::GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    cam->transform()->setPosition({0, 6, -10});
    // Aims at the origin: 6 up over 10 back is atan(0.6), about 31 degrees of downward pitch.
    cam->transform()->setRotation(engine::quatFromEuler({31, 0, 0}));
    auto* sun = engine::GameObject::Create("Sun");
    sun->AddComponent<engine::Light>();
    sun->transform()->setRotation(engine::quatFromEuler({60, 30, 0}));
    floor = box("Floor", {0, -0.5f, 0}, {40, 1, 40}, {0.5f, 0.5f, 0.5f, 1});
  }

  // Draw on an OpenGL ES 3.0 context instead of desktop GL 3.3.
  virtual bool gles3() const { return false; }

  engine::MeshRenderer* shape(const std::string& name, engine::MeshKind kind,
                              engine::Vector3 position, engine::Vector3 scale, engine::Color color,
                              const char* shader = "Standard") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->setPosition(position);
    go->transform()->setLocalScale(scale);
    auto* r = go->AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(kind));
    auto m = engine::Material::Create(shader, name);
    m->setColor(color);
    r->setSharedMaterial(m);
    return r;
  }
  engine::MeshRenderer* box(const std::string& name, engine::Vector3 position,
                            engine::Vector3 scale, engine::Color color) {
    return shape(name, engine::MeshKind::Box, position, scale, color);
  }

  // Renders one frame and returns the colour where the world point lands on screen.
  engine::gl::Image frame() {
    world.runFrames(1);
    return view->read();
  }
  engine::Color pixelAt(const engine::gl::Image& image, engine::Vector3 worldPoint) {
    const engine::Vector3 s = camera->WorldToScreenPoint(worldPoint);
    // Screen points count y from the bottom, picture rows from the top: s.y 0.5 gives row 319, s.y
    // 319.5 gives row 0. The point must project inside the picture.
    return image.at(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  }

  // Declared before view, so it exists before SetUp creates objects and is destroyed after the
  // view.
  engine::Engine world;
  std::unique_ptr<engine::egl::OffscreenView> view;
  engine::Camera* camera = nullptr;
  engine::MeshRenderer* floor = nullptr;
};
