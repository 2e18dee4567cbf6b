#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl/GlMeshCache.h"
#include "engine/backend/gl/GlProgram.h"
#include "engine/backend/gl/GlTarget.h"
#include "engine/backend/gl/GlUiRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
class Material;
class Camera;
}  // namespace engine

namespace engine::gl {

struct RendererOptions {
  int msaaSamples = 4;
  int shadowMapSize = 2048;
  float shadowDistance = 50.0f;  // from the camera, world units
  bool fog = true;
};

// What the last frame cost.
struct FrameStats {
  int drawCalls = 0;
  int culled = 0;  // renderers outside every camera's view
  int triangles = 0;
  int particles = 0;
  int uiDrawCalls = 0;
  double cpuMilliseconds = 0;    // the whole frame on the calling thread: building, issuing, driver
  double buildMilliseconds = 0;  // gathering, culling, posing and sorting the draw lists
};

// The OpenGL 3.3 core renderer of the render model: a shadow map for the scene's first
// directional light, forward-lit opaque meshes sorted by program and material, then the
// transparent ones back to front, then particles and trails, then the UI toolkit's draw list
// (world-space and screen canvases), then the overlay drawers (developer overlay), all into a
// multisampled target that is resolved into the output framebuffer. Needs a current GL context from
// construction to destruction. The draw path reuses its lists from frame to frame and allocates
// nothing once they have grown.
class GlRenderer : public RenderBackend {
 public:
  using OverlayDrawer = std::function<void(int width, int height)>;

  explicit GlRenderer(RendererOptions options = {});
  ~GlRenderer() override;

  // Builds the programs; false (logged) when the GL cannot run them.
  bool init();
  // Frames go to this framebuffer (0: the window's), of this size in pixels.
  void setOutput(GLuint framebuffer, int width, int height);
  void addOverlay(OverlayDrawer drawer) { overlays_.push_back(std::move(drawer)); }

  void renderFrame(RenderSystem& scene) override;
  const FrameStats& stats() const { return stats_; }
  GlMeshCache& meshes() { return meshes_; }

 private:
  struct DrawItem {
    const GpuSlot* slot;
    const Material* material;
    Matrix4 model;  // the transform, posed by the object's animation state
    float depth;
    int program;  // index into programs_
  };
  struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
  };
  struct SurfaceUniforms {
    GLint model, normalMatrix, viewProj, lightViewProj, color, add, mixture, lightDir, lightColor,
        ambient, shadowMap, shadowOn, cameraPos, fogColor, fogRange;
  };

  // A camera's picture when it draws into a RenderTexture: drawn multisampled, resolved into a
  // texture the UI samples.
  struct TextureTarget {
    GlTarget samples;
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    int64_t lastUsed = 0;
  };
  TextureTarget* textureTarget(const Camera& camera);
  void releaseTextureTargets(bool unusedOnly);
  // Into the bound framebuffer of `width` × `height`; `flipRows` draws upside down, so a
  // texture's first row is the picture's top, as the UI samples it.
  void renderCamera(RenderSystem& scene, Camera& camera, int width, int height, bool flipRows);
  void chooseSun(RenderSystem& scene, const Camera& camera);
  void collect(RenderSystem& scene, const Camera& camera, const Matrix4& viewProj);
  void renderShadows(const Camera& camera, const Vector3& towardLight);
  void drawItems(std::vector<DrawItem>& items, const Camera& camera, const Matrix4& viewProj);
  void drawSprites(RenderSystem& scene, const Camera& camera, const Matrix4& viewProj);
  void setSurfaceUniforms(int program, const Camera& camera, const Matrix4& viewProj);

  RendererOptions options_;
  GlProgram programs_[2];  // lit, unlit
  SurfaceUniforms uniforms_[2]{};
  GlProgram depthProgram_;
  GLint depthModel_ = -1, depthLightViewProj_ = -1;
  GlProgram spriteProgram_;
  GLint spriteViewProj_ = -1;
  GLuint spriteVao_ = 0, spriteVbo_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  bool shadowOn_ = false;
  Matrix4 lightViewProj_{1.0f};
  Vector3 towardLight_{0.0f, 1.0f, 0.0f};
  Color lightColor_{};
  GlMeshCache meshes_;
  GlUiRenderer ui_;
  GlTarget scene_;
  GLuint output_ = 0;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  bool ready_ = false;
  Color ambient_{};
  std::vector<OverlayDrawer> overlays_;
  std::vector<Camera*> cameras_;
  std::unordered_map<TextureId, TextureTarget> textureTargets_;
  std::vector<DrawItem> opaque_;
  std::vector<DrawItem> transparent_;
  std::vector<DrawItem> casters_;
  std::vector<SpriteVertex> sprites_;
  FrameStats stats_;
  int64_t frames_ = 0;
};

}  // namespace engine::gl
