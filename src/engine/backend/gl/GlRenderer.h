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
#include "engine/render/Shader.h"

namespace engine {
class Animator;
class Material;
class Camera;
class GameObject;
class Renderer;
class Transform;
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
  double buildMilliseconds = 0;  // keeping its records, gathering, culling, posing, sorting
};

// The OpenGL 3.3 core renderer of the render model: a shadow map for the scene's first
// directional light, forward-lit opaque meshes sorted by program and material, then the
// transparent ones back to front, then particles and trails, then the UI toolkit's draw list
// (world-space and screen canvases), then the overlay drawers (developer overlay), all into a
// multisampled target that is resolved into the output framebuffer. Needs a current GL context from
// construction to destruction. The draw path reuses its lists from frame to frame and allocates
// nothing once they have grown, except when its records are gathered afresh.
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
  // What one instance of a shape carries (the surface program's per-instance attributes).
  struct Instance {
    Matrix4 model;  // the part in the world: the object's matrix, posed, times the part's
    glm::mat3 partNormal;
    glm::mat3 objectNormal;
    Color color;
    float add;
    float mixture;
  };
  // Consecutive instances of one shape drawn in one call with one program and state.
  struct Run {
    MeshKind kind;
    bool mirrored;
    int program;  // index into programs_
    BlendMode blend;
    bool zWrite;
    int first;
    int count;
  };
  // A renderer's material slot: sorted as a whole (as the draws were before instancing, so
  // surfaces that meet at the same depth still cover each other the same way), then drawn
  // part by part.
  struct SlotItem {
    const std::vector<GpuPart>* parts;
    const Material* material;
    const Matrix4* partModels;  // the parts in the world (into partModels_)
    glm::mat3 objectNormal;
    float depth;
    int program;
  };
  // Opaque instances by program, blend, depth writes, mirroring and shape (see bucketOf).
  static constexpr int kBuckets = 2 * 3 * 2 * 2 * 6;
  struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
  };
  struct SurfaceUniforms {
    GLint viewProj, lightViewProj, lightDir, lightColor, ambient, shadowMap, shadowOn, cameraPos,
        fogColor, fogRange;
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
  // Brings the records up to date with what the scene reported since the last frame.
  void refreshRecords(RenderSystem& scene);
  void rebuildRecords(const std::vector<Renderer*>& renderers);
  void appendRecords(const std::vector<Renderer*>& renderers);
  void fillRecord(uint32_t index, Renderer& renderer);
  void placeRecord(uint32_t index);
  void collect(const Camera& camera, const Matrix4& viewProj);
  void renderShadows(const Camera& camera, const Vector3& towardLight);
  void buildRuns();
  // Streams the frame's instances into `buffer`, bucket by bucket, without gathering them.
  template <typename T, size_t N>
  static void upload(GLuint buffer, const std::vector<T> (&buckets)[N], size_t total,
                     const std::vector<T>* tail);
  void drawRuns(size_t first, size_t last, const Camera& camera, const Matrix4& viewProj);
  void drawSprites(RenderSystem& scene, const Camera& camera, const Matrix4& viewProj);
  void setSurfaceUniforms(int program, const Camera& camera, const Matrix4& viewProj);

  RendererOptions options_;
  GlProgram programs_[2];  // lit, unlit
  SurfaceUniforms uniforms_[2]{};
  GlProgram depthProgram_;
  GLint depthLightViewProj_ = -1;
  GLuint instanceVbo_ = 0, casterVbo_ = 0;
  GLenum frontFace_ = GL_CW;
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
  std::vector<Instance> buckets_[kBuckets];
  std::vector<Matrix4> casterBuckets_[6];  // by shape
  struct SortKey {
    int program;
    const Material* material;
    float depth;
    uint32_t item;  // index into opaque_
  };
  // What the renderer keeps of each of the scene's renderers from frame to frame, index for
  // index with RenderSystem::renderers(). Written only when the scene reports a change (an
  // edit of the renderer, a move of a watched transform, a rare scene edit), so the walk of a
  // frame reads these arrays and not the objects, transforms and materials behind them.
  struct RecordSlot {
    const std::vector<GpuPart>* parts;
    const Material* material;
    int program;
    bool clear;  // drawn in the transparent pass
    bool casts;
  };
  struct Record {
    const GameObject* object;  // the key of its animator, never read
    const GpuMesh* mesh;       // null: not drawn
    uint32_t layerBit;         // 0: not drawn
    uint32_t firstSlot;
    uint32_t slotCount;
    uint32_t firstPart;  // into partModels_, the slots' parts in order
    bool partsKept;      // partModels_ holds them, unposed, for the current matrix
  };
  std::vector<Record> records_;
  std::vector<Matrix4> models_;  // world matrices, before posing
  std::vector<Bounds> boxes_;    // world boxes
  std::vector<Transform*> transforms_;
  std::vector<RecordSlot> recordSlots_;
  // Each renderer's parts in the world, for the shadow casters and the instances alike; an
  // unposed renderer's are kept until it moves (most of a map never does).
  std::vector<Matrix4> partModels_;
  // Every transform on a renderer's way to the root, with the renderer's index, sorted.
  std::vector<std::pair<const Transform*, uint32_t>> chains_;
  std::unordered_map<const Renderer*, uint32_t> recordOf_;
  const RenderSystem* recordsOf_ = nullptr;
  uint64_t sceneEdits_ = 0;
  size_t partsAtRebuild_ = 0;
  bool recordsValid_ = false;
  std::vector<Transform*> moves_;
  std::vector<uint32_t> moved_;  // the records under them
  std::vector<Renderer*> edits_;
  // The enabled animators by object, sorted.
  std::vector<std::pair<const GameObject*, const Animator*>> animated_;
  std::vector<SlotItem> opaque_;
  std::vector<SortKey> opaqueOrder_;
  std::vector<SlotItem> transparent_;
  std::vector<Instance> clearInstances_;  // the transparent parts in drawing order
  // Runs index the instance buffer: the opaque buckets in key order, then clearInstances_.
  std::vector<Run> runs_;
  size_t opaqueRuns_ = 0;  // runs_[0, opaqueRuns_) are opaque
  size_t instanceCount_ = 0;
  std::vector<Run> casterRuns_;  // index the caster buckets in shape order
  size_t casterCount_ = 0;
  std::vector<SpriteVertex> sprites_;
  FrameStats stats_;
  int64_t frames_ = 0;
};

}  // namespace engine::gl
