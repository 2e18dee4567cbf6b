/*
 * Draws a scene's cameras with instanced shapes, first those that render into pictures, then the
 * screen, the UI and the overlays. Records, one per renderer in the scene's list, cache mesh
 * slots, world matrices and boxes between frames; refreshRecords() updates only what was edited or
 * moved. For each camera, collect() culls the records into slot items and shadow casters,
 * buildRuns() packs those into runs of like instances, and drawRuns() issues one draw per run.
 * Much state lives in members that the next camera overwrites, so these steps must keep their
 * order.
 */
#include "engine/backend/gl/GlRenderer.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <typeinfo>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/backend/gl/Frustum.h"
#include "engine/backend/gl/GlShaders.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEdits.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralPose.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UISystem.h"

namespace engine::gl {
namespace {

// These index programs_ and uniforms_, and are the highest digit of a bucket number.
constexpr int kLit = 0;
constexpr int kUnlit = 1;

// A material counts as transparent through its shader or through a queue of 2500 and up, even if
// its shader is opaque.
bool isTransparent(const Material& m) {
  return m.shader()->transparent() || m.renderQueue() >= 2500;
}

// Opaque buckets in drawing order: program first (fewest switches), then state, then shape.
int bucketOf(int program, BlendMode blend, bool zWrite, bool mirrored, MeshKind kind) {
  // The fields are digits of one number worth 72, 24, 12, 6 and 1. Program 1, blend 2, depth
  // writes on, not mirrored, kind 4 gives 72 + 48 + 12 + 0 + 4 = 136. buildRuns() takes the number
  // apart again, so both have to change together.
  return (((program * 3 + static_cast<int>(blend)) * 2 + (zWrite ? 1 : 0)) * 2 +
          (mirrored ? 1 : 0)) *
             6 +
         static_cast<int>(kind);
}

// Points the per-instance attributes (locations 2..13, or only the matrix for the depth
// program) at the bound array buffer from instance `first` on.
void pointInstances(size_t stride, size_t first, bool matrixOnly) {
  // GL 3.3 has no draw call with a base instance, so the pointers themselves are moved: instance
  // 10 at a stride of 160 starts at byte 1600.
  const auto at = [&](size_t offset) { return reinterpret_cast<void*>(first * stride + offset); };
  const auto s = static_cast<GLsizei>(stride);
  // A matrix attribute takes four locations, one per column.
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(2 + c);
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, s, at(c * 16));
    // A divisor of 1 moves on once per instance instead of once per vertex.
    glVertexAttribDivisor(2 + c, 1);
  }
  // The depth program's buffer holds bare matrices, so reading further would run into the next
  // instance.
  if (matrixOnly) return;
  for (GLuint c = 0; c < 6; ++c) {  // the two normal matrices' columns
    glEnableVertexAttribArray(6 + c);
    // Three-float columns 12 bytes apart: the part's normal matrix at 64, 76 and 88, the object's
    // at 100, 112 and 124.
    glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, s, at(64 + c * 12));
    glVertexAttribDivisor(6 + c, 1);
  }
  glEnableVertexAttribArray(12);
  glVertexAttribPointer(12, 4, GL_FLOAT, GL_FALSE, s, at(136));
  glVertexAttribDivisor(12, 1);
  glEnableVertexAttribArray(13);
  // Two floats at 152 and 156, the surface's add and mixture, which end the 160-byte instance.
  glVertexAttribPointer(13, 2, GL_FLOAT, GL_FALSE, s, at(152));
  glVertexAttribDivisor(13, 1);
}

void setBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage builds up in a picture with a clear background:
      // source alpha 0.5 over 0 leaves 0.5, where the colour factors would leave 0.25.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds the source scaled by its alpha and leaves what is behind undimmed.
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
  }
}

// Camera frustum corners out to `far`, in world space.
void frustumCorners(const Camera& camera, float nearPlane, float farPlane, Vector3 out[8]) {
  const Matrix4 proj =
      camera.orthographic
          ? glm::ortho(-camera.orthographicSize * camera.aspect(),
                       camera.orthographicSize * camera.aspect(), -camera.orthographicSize,
                       camera.orthographicSize, nearPlane, farPlane)
          : glm::perspective(glm::radians(camera.fieldOfView), camera.aspect(), nearPlane,
                             farPlane);
  // The inverse takes the corners of the clip cube back to world space; the division by w below
  // undoes the perspective.
  const Matrix4 inv = glm::inverse(proj * camera.viewMatrix());
  int i = 0;
  for (float x : {-1.0f, 1.0f})
    for (float y : {-1.0f, 1.0f})
      for (float z : {-1.0f, 1.0f}) {
        const Vector4 p = inv * Vector4(x, y, z, 1.0f);
        out[i++] = Vector3(p) / p.w;
      }
}

}  // namespace

GlRenderer::GlRenderer(RendererOptions options) : options_(options) {}

// Needs the renderer's context current, since it deletes GL objects.
GlRenderer::~GlRenderer() {
  // Goes first, while ui_ still exists to be told that its pictures are gone.
  releaseTextureTargets(false);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (casterVbo_) glDeleteBuffers(1, &casterVbo_);
  if (spriteVbo_) glDeleteBuffers(1, &spriteVbo_);
  if (spriteVao_) glDeleteVertexArrays(1, &spriteVao_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
}

bool GlRenderer::init() {
  // The chain stops at the first program that does not build; ready_ then stays false and
  // renderFrame() draws nothing.
  if (!programs_[kLit].build("lit", shaders::kSurfaceVertex, shaders::kLitFragment) ||
      !programs_[kUnlit].build("unlit", shaders::kSurfaceVertex, shaders::kUnlitFragment) ||
      !depthProgram_.build("depth", shaders::kDepthVertex, shaders::kDepthFragment) ||
      !spriteProgram_.build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment) ||
      !ui_.init())
    return false;
  for (int p = 0; p < 2; ++p) {
    const GlProgram& g = programs_[p];
    // Filled by position, so this order has to follow the fields of SurfaceUniforms.
    uniforms_[p] = {g.uniform("uViewProj"),   g.uniform("uLightViewProj"), g.uniform("uLightDir"),
                    g.uniform("uLightColor"), g.uniform("uAmbient"),       g.uniform("uShadowMap"),
                    g.uniform("uShadowOn"),   g.uniform("uCameraPos"),     g.uniform("uFogColor"),
                    g.uniform("uFogRange")};
  }
  meshes_.init();
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &casterVbo_);
  // Uniform locations are looked up once here, after the programs are linked, and reused each
  // frame.
  depthLightViewProj_ = depthProgram_.uniform("uLightViewProj");
  spriteViewProj_ = spriteProgram_.uniform("uViewProj");

  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteVbo_);
  glBindVertexArray(spriteVao_);
  // A vertex array remembers the buffer bound when its pointers are set, so this binding must come
  // before them.
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  const GLsizei stride = sizeof(SpriteVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);

  // A size of 0 leaves shadowFbo_ at 0, which turns shadows off for good.
  if (options_.shadowMapSize > 0) {
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options_.shadowMapSize,
                 options_.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With the comparison mode below, linear filtering blends the results of neighbouring depth
    // tests and so softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // The framebuffer has depth only; colour drawing and reading are switched off so that it can
    // be complete.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);  // GLES 3 has no glDrawBuffer
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("GL: shadow map framebuffer incomplete; drawing without shadows");
      glDeleteFramebuffers(1, &shadowFbo_);
      // renderShadows() reads 0 as no shadows; the texture stays and is freed by the destructor.
      shadowFbo_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ready_ = true;
  return true;
}

// A width or height of 0 makes renderFrame() use the scene's screen size for it.
void GlRenderer::setOutput(GLuint framebuffer, int width, int height) {
  output_ = framebuffer;
  outputWidth_ = width;
  outputHeight_ = height;
}

void GlRenderer::renderFrame(RenderSystem& scene) {
  if (!ready_) return;
  const auto started = std::chrono::steady_clock::now();
  stats_ = {};
  const int w = outputWidth_ > 0 ? outputWidth_ : scene.screenWidth();
  const int h = outputHeight_ > 0 ? outputHeight_ : scene.screenHeight();
  // Falls back to a target without multisampling; if that fails too, the frame is skipped.
  if (!scene_.ensure(w, h, options_.msaaSamples) && !scene_.ensure(w, h, 0)) return;
  ambient_ = scene.ambientLight;
  // Part of the renderer's own work, timed with the gathering.
  const auto refreshStart = std::chrono::steady_clock::now();
  // Has to run before any camera is drawn, since collect() reads the records without checking
  // whether they are current.
  refreshRecords(scene);
  stats_.buildMilliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - refreshStart)
          .count();

  cameras_.clear();
  for (Camera* c : scene.cameras())
    if (c->isActiveAndEnabled()) cameras_.push_back(c);
  // The sort is stable, so cameras of equal depth keep the scene's order and the later one draws
  // on top.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  // Pictures first: the UI over the screen shows the ones drawn this frame.
  ui_.clearRenderTargets();
  for (Camera* camera : cameras_) {
    if (!camera->targetTexture) continue;
    TextureTarget* target = textureTarget(*camera);
    // A picture that cannot be made costs only its own camera; the others are still drawn.
    if (!target) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, target->samples.framebuffer());
    glViewport(0, 0, target->width, target->height);
    // Starts from zero alpha, so what the camera leaves uncovered stays transparent.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderCamera(scene, *camera, target->width, target->height, true);
    // Resolves the samples into the texture, which the UI can then read.
    target->samples.blitTo(target->framebuffer, target->width, target->height);
    ui_.setRenderTarget(camera->targetTexture->id(), target->texture);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer());
  glViewport(0, 0, w, h);
  // Clears the whole screen, including areas that no camera's rectangle covers.
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* camera : cameras_)
    if (!camera->targetTexture) renderCamera(scene, *camera, w, h, false);

  // The cameras leave their own viewport set, so the full one is restored for the UI and overlays.
  glBindFramebuffer(GL_FRAMEBUFFER, scene_.framebuffer());
  glViewport(0, 0, w, h);
  if (const UISystem* ui = UISystem::find()) {
    ui_.draw(ui->drawList(), w, h);
    stats_.uiDrawCalls = ui_.drawCalls();
    stats_.drawCalls += ui_.drawCalls();
  }
  for (auto& overlay : overlays_) overlay(w, h);

  scene_.blitTo(output_, w, h);
  // Cleaning up every 240 frames, about four seconds at 60 frames a second, keeps the walk over
  // both caches out of most frames.
  if (++frames_ % 240 == 0) {
    // Only entries of meshes no renderer holds go, so no record points at them: a renderer
    // that let its mesh go was edited and is read again before the next walk.
    meshes_.collect();
    releaseTextureTargets(true);
  }
  stats_.cpuMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void GlRenderer::chooseSun(RenderSystem& scene, const Camera& camera) {
  // The directional light that covers every layer the camera draws with the fewest others
  // (a display stage's own light over the world's sun); without one, the first that is on.
  const Light* sun = nullptr;
  const Light* first = nullptr;
  // One more than the 32 layers a mask can hold, so any light that qualifies beats it.
  int fewest = 33;
  for (Light* light : scene.lights()) {
    if (!light->isActiveAndEnabled() || light->type != LightType::Directional) continue;
    if (!first) first = light;
    // Skips a light that misses any of the camera's layers. For a camera drawing one layer, a
    // light on just that layer counts 1 and wins over a sun on all 32.
    if ((light->cullingMask & camera.cullingMask) != camera.cullingMask) continue;
    const int layers = std::popcount(static_cast<unsigned>(light->cullingMask));
    if (layers < fewest) {
      fewest = layers;
      sun = light;
    }
  }
  if (!sun) sun = first;
  // Without a light the colour stays black: only ambient light remains and renderShadows() gives
  // up early. The direction is still set, so the shader gets a usable unit vector.
  lightColor_ = {0, 0, 0, 1};
  towardLight_ = glm::normalize(Vector3(0.3f, 1.0f, -0.4f));
  if (!sun) return;
  // The transform looks the way the light travels; shading wants the direction back to it.
  towardLight_ = -glm::normalize(sun->transform()->forward());
  lightColor_ = {sun->color.r * sun->intensity, sun->color.g * sun->intensity,
                 sun->color.b * sun->intensity, 1};
}

// Gives the GL side of a camera's picture, made on first use and again when its size changes. On
// failure the new size is not stored, so the next frame tries again.
GlRenderer::TextureTarget* GlRenderer::textureTarget(const Camera& camera) {
  const RenderTexture& picture = *camera.targetTexture;
  TextureTarget& t = textureTargets_[picture.id()];
  // Marked before the early return, so a picture in steady use does not look idle to
  // releaseTextureTargets().
  t.lastUsed = frames_;
  const int w = picture.width(), h = picture.height();
  if (t.texture && t.width == w && t.height == h) return &t;
  // The camera draws into these samples; the texture below only receives the resolved result.
  if (!t.samples.ensure(w, h, options_.msaaSamples) && !t.samples.ensure(w, h, 0)) return nullptr;
  if (!t.texture) glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (!t.framebuffer) glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) {
    Log::Error("GL: the picture '", picture.name(), "' (", w, "x", h, ") cannot be drawn into");
    return nullptr;
  }
  t.width = w;
  t.height = h;
  return &t;
}

// With unusedOnly, drops pictures not drawn for 240 frames. One last used at frame 100 stays at
// frame 240, a gap of 140, and goes at frame 480, a gap of 380.
void GlRenderer::releaseTextureTargets(bool unusedOnly) {
  for (auto it = textureTargets_.begin(); it != textureTargets_.end();) {
    if (unusedOnly && frames_ - it->second.lastUsed < 240) {
      ++it;
      continue;
    }
    // The UI lets go of the texture before it is deleted, so it does not draw with a dead name.
    ui_.setRenderTarget(it->first, 0);
    if (it->second.framebuffer) glDeleteFramebuffers(1, &it->second.framebuffer);
    if (it->second.texture) glDeleteTextures(1, &it->second.texture);
    it = textureTargets_.erase(it);
  }
}

// Brings the records up to date by the cheapest way that is enough: a full rebuild, or else
// appending new renderers, refilling edited ones and placing moved ones.
void GlRenderer::refreshRecords(RenderSystem& scene) {
  // Moves and edits are both taken before the rebuild test, so a rebuild, which reads everything
  // anew, uses them up as well.
  const bool movesKnown = Transform::takeMoves(this, moves_);
  scene.takeEdited(edits_);
  const auto& renderers = scene.renderers();
  // Edited records take new slots at the end; the old ones are dropped at the next rebuild.
  // Renderers only ever join at the end of the list, so new ones are records added at the end;
  // one leaving is a scene edit.
  if (!recordsValid_ || recordsOf_ != &scene || sceneEdits_ != SceneEdits::count() ||
      records_.size() > renderers.size() || recordSlots_.size() > 4 * records_.size() + 256 ||
      partModels_.size() > 4 * partsAtRebuild_ + 1024) {
    // The size limits bound what edits leave behind: 100 records allow 656 slots before a rebuild,
    // and 500 parts at the last rebuild allow 3024.
    rebuildRecords(renderers);
    recordsOf_ = &scene;
    return;
  }
  // Comes before the edits, so an edited renderer that has just joined already has a record to be
  // found.
  if (records_.size() < renderers.size()) appendRecords(renderers);
  for (Renderer* r : edits_)
    if (auto it = recordOf_.find(r); it != recordOf_.end()) fillRecord(it->second, *r);
  if (!movesKnown) {
    // Without a usable list of moves, each record has to be taken as moved.
    for (uint32_t i = 0; i < records_.size(); ++i) placeRecord(i);
    return;
  }
  moved_.clear();
  for (const Transform* t : moves_) {
    // chains_ is sorted by transform, then record, so a search with record 0 lands on the
    // transform's first entry and the loop reads on through the rest.
    auto it = std::lower_bound(chains_.begin(), chains_.end(), std::make_pair(t, uint32_t{0}));
    for (; it != chains_.end() && it->first == t; ++it) moved_.push_back(it->second);
  }
  // A record turns up once for each moved transform above it, so duplicates are removed to place
  // it once. Ascending order also walks the arrays forwards.
  std::sort(moved_.begin(), moved_.end());
  moved_.erase(std::unique(moved_.begin(), moved_.end()), moved_.end());
  // Reading the transforms waits on memory: ask for the ones ahead (the transform, then its
  // parent once the transform has come) while this one is placed.
  auto ask = [](const void* p, int lines) {
    // Steps of 64 bytes, so four lines cover the first 256 bytes of the object.
    for (int l = 0; l < lines; ++l) __builtin_prefetch(static_cast<const char*>(p) + 64 * l);
  };
  const size_t n = moved_.size();
  for (size_t k = 0; k < n; ++k) {
    if (k + 8 < n)
      if (const Transform* t = transforms_[moved_[k + 8]]) ask(t, 4);
    // This transform was asked for four steps earlier, so reading its parent pointer here should
    // no longer wait.
    if (k + 4 < n)
      if (const Transform* t = transforms_[moved_[k + 4]]; t && t->parent()) ask(t->parent(), 4);
    placeRecord(moved_[k]);
  }
}

// The lists refer to each other by index, so they are emptied together and filled again from the
// first renderer.
void GlRenderer::rebuildRecords(const std::vector<Renderer*>& renderers) {
  records_.clear();
  recordSlots_.clear();
  partModels_.clear();
  chains_.clear();
  recordOf_.clear();
  appendRecords(renderers);
  // Taken after filling, as the baseline for the growth limit in refreshRecords().
  partsAtRebuild_ = partModels_.size();
  sceneEdits_ = SceneEdits::count();
  recordsValid_ = true;
}

void GlRenderer::appendRecords(const std::vector<Renderer*>& renderers) {
  // Records already there stay as they are; only renderers from this index on are added.
  const size_t from = records_.size(), n = renderers.size();
  const auto chainsFrom = static_cast<std::ptrdiff_t>(chains_.size());
  // A record's index is its renderer's place in the list. Renderers of other types get an empty
  // record, so the indices keep matching.
  records_.resize(n, Record{});
  models_.resize(n);
  boxes_.resize(n);
  transforms_.resize(n, nullptr);
  for (auto i = static_cast<uint32_t>(from); i < n; ++i) {
    Renderer* r = renderers[i];
    recordOf_.emplace(r, i);
    // Drawn or not yet, a mesh renderer's moves are watched: enabling it later is an edit of
    // its own, which does not walk its transforms again.
    if (typeid(*r) != typeid(MeshRenderer)) continue;
    // Enters the object's transform and every ancestor, since moving any of them moves the object.
    // An object two levels below a root adds three pairs.
    for (Transform* t = r->transform(); t; t = t->parent()) {
      t->watch();
      chains_.emplace_back(t, i);
    }
    fillRecord(i, *r);
  }
  // Only the new tail is sorted and then merged, as the front is already in order.
  std::sort(chains_.begin() + chainsFrom, chains_.end());
  std::inplace_merge(chains_.begin(), chains_.begin() + chainsFrom, chains_.end());
}

// Reads one renderer into its record, with fresh slots and part matrices at the ends of the shared
// lists. A renderer with nothing to draw leaves the record empty, without a mesh.
void GlRenderer::fillRecord(uint32_t index, Renderer& renderer) {
  Record& rec = records_[index];
  rec = {};
  // MeshRenderer is final: a type check is enough, and cheaper than a cast per renderer.
  if (typeid(renderer) != typeid(MeshRenderer)) return;
  auto& mr = static_cast<MeshRenderer&>(renderer);
  rec.object = mr.gameObject();
  // Set before the early return, because moves of a disabled renderer still reach
  // refreshRecords(), which looks ahead through these pointers.
  transforms_[index] = mr.transform();
  const auto& materials = mr.sharedMaterials();
  if (!mr.mesh() || !mr.isActiveAndEnabled() || materials.empty()) return;
  const GpuMesh& mesh = meshes_.mesh(mr.mesh(), static_cast<int>(materials.size()));
  // The pointer stays good while the cache grows, since an unordered_map does not move its
  // elements when it rehashes.
  rec.mesh = &mesh;
  rec.layerBit = 1u << (mr.gameObject()->layer() & 31);
  rec.firstSlot = static_cast<uint32_t>(recordSlots_.size());
  for (size_t i = 0; i < mesh.slots.size(); ++i) {
    const Material* m = materials[std::min(i, materials.size() - 1)].get();
    const auto& parts = mesh.slots[i];
    // A slot without a material or without parts is neither drawn nor casts a shadow.
    if (!m || parts.empty()) continue;
    const Shader& shader = *m->shader();
    // Faded scenery still throws its shadow, so fading a wall does not move the light.
    recordSlots_.push_back({&parts, m, shader.lit() ? kLit : kUnlit, isTransparent(*m),
                            shader.blend() != BlendMode::Additive});
  }
  rec.slotCount = static_cast<uint32_t>(recordSlots_.size()) - rec.firstSlot;
  rec.firstPart = static_cast<uint32_t>(partModels_.size());
  // Reserves one matrix per part, slot after slot. Slots of 3 and 2 parts take five places, the
  // second slot starting at firstPart + 3; collect() counts through them in this order.
  for (uint32_t s = rec.firstSlot; s < rec.firstSlot + rec.slotCount; ++s)
    partModels_.resize(partModels_.size() + recordSlots_[s].parts->size());
  placeRecord(index);
}

void GlRenderer::placeRecord(uint32_t index) {
  Record& rec = records_[index];
  if (!rec.mesh) return;
  // Only marks the part matrices as out of date; collect() makes them when the object is next seen
  // or casts, so moving hidden objects stays cheap.
  rec.partsKept = false;
  models_[index] = transforms_[index]->localToWorldMatrix();
  boxes_[index] = rec.mesh->bounds.transformed(models_[index]);
}

// Sorts the records into opaque items, transparent items and shadow casters for one camera. It
// reads shadowOn_ and lightViewProj_, so renderShadows() has to run before it.
void GlRenderer::collect(const Camera& camera, const Matrix4& viewProj) {
  for (auto& b : casterBuckets_) b.clear();
  // Only an enabled animator poses its model: most renderers' objects have none, and a search
  // of this short list costs less than looking through their components.
  animated_.clear();
  if (const AnimationSystem* animation = AnimationSystem::find())
    for (const Animator* a : animation->animatorSlots())
      if (a) animated_.emplace_back(a->gameObject(), a);
  // Ordered by object, as the binary search below requires.
  std::sort(animated_.begin(), animated_.end());
  opaque_.clear();
  transparent_.clear();
  const Frustum frustum(viewProj);
  const Frustum lightFrustum(lightViewProj_);
  const Vector3 eye = camera.transform()->position();
  const Vector3 forward = camera.transform()->forward();
  const auto mask = static_cast<uint32_t>(camera.cullingMask);
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& rec = records_[i];
    // The camera's mask limits shadow casters too: an object on a layer it does not draw throws no
    // shadow in its view.
    if (!(rec.layerBit & mask)) continue;
    const Bounds& b = boxes_[i];
    const bool visible = frustum.intersects(b);
    // An object outside the view can still throw its shadow into it, so casters are tested against
    // the light's volume.
    const bool caster = shadowOn_ && lightFrustum.intersects(b);
    if (!visible) ++stats_.culled;
    if (!visible && !caster) continue;
    Matrix4 model = models_[i];
    // The parts in the world, once for the shadow casters and the instances: kept from the last
    // frame for what neither moved nor is posed, else made again in the record's place.
    const Matrix4* partModels = partModels_.data() + rec.firstPart;
    bool posed = false;
    if (auto it =
            std::lower_bound(animated_.begin(), animated_.end(), rec.object,
                             [](const auto& e, const GameObject* go) { return e.first < go; });
        it != animated_.end() && it->first == rec.object && it->second->isActiveAndEnabled()) {
      // Multiplied on the right, the pose acts in the object's own space before the object is
      // placed in the world.
      model = model * proceduralPose(*it->second);
      posed = true;
    }
    if (posed || !rec.partsKept) {
      // Written in the order fillRecord() reserved them. The list is not resized until the next
      // refresh, so the items can hold pointers into it.
      Matrix4* out = partModels_.data() + rec.firstPart;
      for (uint32_t s = rec.firstSlot; s < rec.firstSlot + rec.slotCount; ++s)
        for (const GpuPart& part : *recordSlots_[s].parts) *out++ = model * part.local;
      // Posed matrices are not kept: the pose can change without a move, and they would be wrong
      // once the animator stops. Others also serve the frame's next camera.
      rec.partsKept = !posed;
    }
    // Shadow drawing uses no normals, so the inverse is skipped for objects that only cast.
    const glm::mat3 normal = visible ? glm::inverseTranspose(glm::mat3(model)) : glm::mat3(1.0f);
    // Distance of the box's centre along the view direction, not from the eye: something 10 ahead
    // and 5 to the side has depth 10.
    const float depth = glm::dot(b.center - eye, forward);
    for (uint32_t s = rec.firstSlot; s < rec.firstSlot + rec.slotCount; ++s) {
      const RecordSlot& slot = recordSlots_[s];
      if (visible)
        (slot.clear ? transparent_ : opaque_)
            .push_back({slot.parts, slot.material, partModels, normal, depth, slot.program});
      if (caster && slot.casts) {
        const auto& parts = *slot.parts;
        // Casters are grouped by shape alone, as the depth pass needs no material.
        for (size_t p = 0; p < parts.size(); ++p)
          casterBuckets_[static_cast<int>(parts[p].kind)].push_back(partModels[p]);
      }
      // Steps past this slot's matrices whether or not it was drawn or cast, so the next slot
      // finds its own.
      partModels += slot.parts->size();
    }
  }
}

// Turns the sorted items into instance data and the runs that draw it. A run's first counts
// instances from the start of the buffer, which holds the opaque buckets in order and then the
// transparent instances.
void GlRenderer::buildRuns() {
  // Clearing keeps the memory, so later frames of similar size allocate little.
  for (auto& b : buckets_) b.clear();
  for (const SortKey& key : opaqueOrder_) {
    const SlotItem& item = opaque_[key.item];
    const Shader& shader = *item.material->shader();
    const Material::Surface& surface = item.material->surface();
    const auto& parts = *item.parts;
    for (size_t p = 0; p < parts.size(); ++p) {
      // Parts of one slot can land in different buckets, by shape and mirroring. Colour travels
      // with each instance, so different materials share a draw.
      const GpuPart& part = parts[p];
      buckets_[bucketOf(item.program, shader.blend(), shader.zWrite(), part.mirrored, part.kind)]
          .push_back({item.partModels[p], part.normal, item.objectNormal, surface.color,
                      surface.add, surface.mixture});
    }
  }
  runs_.clear();
  size_t first = 0;
  for (int key = 0; key < kBuckets; ++key) {
    const auto& bucket = buckets_[key];
    if (bucket.empty()) continue;
    // The reverse of bucketOf(): 136 gives kind 4, not mirrored, depth writes on, blend 2 and
    // program 1.
    const int kind = key % 6, mirrored = (key / 6) % 2, zWrite = (key / 12) % 2,
              blend = (key / 24) % 3, program = key / 72;
    runs_.push_back({static_cast<MeshKind>(kind), mirrored != 0, program,
                     static_cast<BlendMode>(blend), zWrite != 0, static_cast<int>(first),
                     static_cast<int>(bucket.size())});
    // Buckets of 5 and 3 instances give runs starting at 0 and 5, and the transparent ones begin
    // at 8.
    first += bucket.size();
  }
  // Marks where the opaque runs end, so that the two groups can be drawn with different culling.
  opaqueRuns_ = runs_.size();
  // Back to front as whole slots; within a slot the parts keep their order, and consecutive
  // parts of one shape and state share a draw.
  clearInstances_.clear();
  for (const SlotItem& item : transparent_) {
    const Shader& shader = *item.material->shader();
    const Material::Surface& surface = item.material->surface();
    const auto& parts = *item.parts;
    for (size_t p = 0; p < parts.size(); ++p) {
      const GpuPart& part = parts[p];
      // The last opaque run is not extended, even if it matches, because its instances lie
      // elsewhere in the buffer.
      Run* last = runs_.size() > opaqueRuns_ ? &runs_.back() : nullptr;
      if (!last || last->kind != part.kind || last->mirrored != part.mirrored ||
          last->program != item.program || last->blend != shader.blend() ||
          last->zWrite != shader.zWrite()) {
        // The run starts with a count of 0; the line after each added instance counts it in.
        runs_.push_back({part.kind, part.mirrored, item.program, shader.blend(), shader.zWrite(),
                         static_cast<int>(first + clearInstances_.size()), 0});
        last = &runs_.back();
      }
      clearInstances_.push_back({item.partModels[p], part.normal, item.objectNormal, surface.color,
                                 surface.add, surface.mixture});
      ++last->count;
    }
  }
  instanceCount_ = first + clearInstances_.size();
  casterRuns_.clear();
  casterCount_ = 0;
  for (int kind = 0; kind < 6; ++kind) {
    const auto& bucket = casterBuckets_[kind];
    if (bucket.empty()) continue;
    // The shadow pass reads only the kind, first and count of these runs; the other fields are
    // fillers.
    casterRuns_.push_back({static_cast<MeshKind>(kind), false, 0, BlendMode::Opaque, true,
                           static_cast<int>(casterCount_), static_cast<int>(bucket.size())});
    casterCount_ += bucket.size();
  }
}

template <typename T, size_t N>
void GlRenderer::upload(GLuint buffer, const std::vector<T> (&buckets)[N], size_t total,
                        const std::vector<T>* tail) {
  // The buffer stays bound on return, and the shadow pass relies on that when it points its
  // attributes.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  // Passing no data asks for new storage, so the driver need not wait for draws that still read
  // the last contents.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(T)), nullptr,
               GL_STREAM_DRAW);
  GLintptr offset = 0;
  auto put = [&](const std::vector<T>& v) {
    if (v.empty()) return;
    const auto bytes = static_cast<GLsizeiptr>(v.size() * sizeof(T));
    glBufferSubData(GL_ARRAY_BUFFER, offset, bytes, v.data());
    offset += bytes;
  };
  // This order must be the one buildRuns() counted in, and total must cover all the lists, or the
  // runs would start at the wrong instances.
  for (const auto& b : buckets) put(b);
  if (tail) put(*tail);
}

// Fits an orthographic light volume around the part of the view that gets shadows. It only
// computes the matrix and shadowOn_; the map is drawn later in renderCamera().
void GlRenderer::renderShadows(const Camera& camera, const Vector3& towardLight) {
  shadowOn_ = false;
  // Black light throws no shadow, so the pass is saved.
  if (!shadowFbo_ || lightColor_.r + lightColor_.g + lightColor_.b <= 0.0f) return;
  Vector3 corners[8];
  // A shorter range spreads the map's texels over less ground: a far plane of 500 with a shadow
  // distance of 80 covers 80.
  const float farPlane = std::min(camera.farClipPlane, options_.shadowDistance);
  frustumCorners(camera, std::max(camera.nearClipPlane, 0.01f), farPlane, corners);
  Vector3 center(0.0f);
  for (const Vector3& c : corners) center += c / 8.0f;
  // lookAt breaks down when the view direction is parallel to up, so a light from nearly overhead
  // uses another axis.
  const Vector3 up = std::fabs(towardLight.y) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
  const Matrix4 view = glm::lookAt(center + towardLight * 100.0f, center, up);
  // Starts inside out, so the first corner sets both ends. The light looks down negative Z:
  // corners from z = -120 to -80 give a near plane of 80 - 60 = 20 and a far plane of 120 + 5 =
  // 125.
  Vector3 lo(1e30f), hi(-1e30f);
  for (const Vector3& c : corners) {
    const Vector3 p = Vector3(view * Vector4(c, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Casters between the sun and the visible slice count too: reach further towards the light.
  lightViewProj_ = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 60.0f, -lo.z + 5.0f) * view;
  shadowOn_ = true;
}

void GlRenderer::setSurfaceUniforms(int program, const Camera& camera, const Matrix4& viewProj) {
  const SurfaceUniforms& u = uniforms_[program];
  // glUniform calls act on the program in use, so it has to be selected first.
  glUseProgram(programs_[program].id());
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
  glUniform3f(u.lightDir, towardLight_.x, towardLight_.y, towardLight_.z);
  glUniform3f(u.lightColor, lightColor_.r, lightColor_.g, lightColor_.b);
  glUniform3f(u.ambient, ambient_.r, ambient_.g, ambient_.b);
  // Texture unit 0, where renderCamera() binds the shadow map.
  glUniform1i(u.shadowMap, 0);
  glUniform1f(u.shadowOn, shadowOn_ ? 1.0f : 0.0f);
  const Vector3 eye = camera.transform()->position();
  glUniform3f(u.cameraPos, eye.x, eye.y, eye.z);
  const Color& fog = camera.backgroundColor;
  glUniform3f(u.fogColor, fog.r, fog.g, fog.b);
  const float farPlane = camera.farClipPlane;
  // The range runs from 35% of the far distance to all of it, 70 to 200 for a far plane of 200.
  // Without fog it is moved a billion units away, so the shader needs no switch.
  if (options_.fog)
    glUniform2f(u.fogRange, farPlane * 0.35f, farPlane);
  else
    glUniform2f(u.fogRange, 1e9f, 2e9f);
}

// Draws runs [first, last) and changes GL state only where one run differs from the one before.
// The instances must have been uploaded already.
void GlRenderer::drawRuns(size_t first, size_t last, const Camera& camera,
                          const Matrix4& viewProj) {
  static_assert(offsetof(Instance, partNormal) == 64 && offsetof(Instance, objectNormal) == 100 &&
                    offsetof(Instance, color) == 136 && offsetof(Instance, add) == 152 &&
                    sizeof(Instance) == 160,
                "pointInstances reads this layout");
  // No program has this number, so the first run sets its program and uniforms.
  int current = -1;
  BlendMode blend = BlendMode::Opaque;
  // stateSet forces blend and depth writes to be set for the first run, whatever GL was left with.
  bool zWrite = true, stateSet = false;
  GLenum face = frontFace_;
  // pointInstances() reads the buffer bound here; binding a vertex array does not change that
  // binding.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (size_t i = first; i < last; ++i) {
    const Run& run = runs_[i];
    if (run.program != current) {
      current = run.program;
      setSurfaceUniforms(current, camera, viewProj);
    }
    if (!stateSet || run.blend != blend || run.zWrite != zWrite) {
      stateSet = true;
      blend = run.blend;
      zWrite = run.zWrite;
      setBlend(blend);
      glDepthMask(zWrite ? GL_TRUE : GL_FALSE);
    }
    // A mirroring part winds its triangles the other way round.
    const GLenum want = run.mirrored ? (frontFace_ == GL_CW ? GL_CCW : GL_CW) : frontFace_;
    if (want != face) {
      face = want;
      glFrontFace(face);
    }
    const GpuShape& shape = meshes_.shape(run.kind);
    glBindVertexArray(shape.vao);
    pointInstances(sizeof(Instance), static_cast<size_t>(run.first), false);
    glDrawArraysInstanced(GL_TRIANGLES, 0, shape.vertexCount, run.count);
    ++stats_.drawCalls;
    // A shape of 36 vertices drawn 10 times counts 36 / 3 * 10 = 120 triangles.
    stats_.triangles += shape.vertexCount / 3 * run.count;
  }
  if (face != frontFace_) glFrontFace(frontFace_);
  // Depth writes must be back on, since glClear leaves the depth buffer alone while they are off.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void GlRenderer::renderCamera(RenderSystem& scene, Camera& camera, int width, int height,
                              bool flipRows) {
  const Rect r = camera.rect;
  const int x = static_cast<int>(r.x * width);
  // In a flipped picture the rectangle is measured from the other edge: y = 0 with height 0.25 in
  // 400 rows starts at (1 - 0 - 0.25) * 400 = 300.
  const int y = static_cast<int>((flipRows ? 1.0f - r.y - r.height : r.y) * height);
  // At least one pixel, so a rectangle that rounds to nothing still gives a valid viewport.
  const int w = std::max(1, static_cast<int>(r.width * width));
  const int h = std::max(1, static_cast<int>(r.height * height));
  // Scaling Y by -1 after projection turns the picture upside down; this also reverses the
  // winding, which frontFace_ allows for below.
  const Matrix4 flip = glm::scale(Matrix4(1.0f), Vector3(1.0f, flipRows ? -1.0f : 1.0f, 1.0f));
  const Matrix4 viewProj = flip * camera.projectionMatrix() * camera.viewMatrix();
  // The shadow pass binds its own framebuffer, so the caller's is noted here and bound again
  // afterwards.
  const GLuint framebuffer = [] {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    return static_cast<GLuint>(bound);
  }();
  chooseSun(scene, camera);

  const auto buildStart = std::chrono::steady_clock::now();
  // The order matters: the sun's direction shapes the shadow volume, and the volume decides which
  // casters are collected.
  renderShadows(camera, towardLight_);
  collect(camera, viewProj);
  opaqueOrder_.clear();
  for (size_t i = 0; i < opaque_.size(); ++i)
    opaqueOrder_.push_back(
        {opaque_[i].program, opaque_[i].material, opaque_[i].depth, static_cast<uint32_t>(i)});
  // Comparing materials by address only groups equal ones. Within a material the nearest come
  // first, so the depth test can reject more of what lies behind.
  std::sort(opaqueOrder_.begin(), opaqueOrder_.end(), [](const SortKey& a, const SortKey& b) {
    if (a.program != b.program) return a.program < b.program;
    if (a.material != b.material) return a.material < b.material;
    return a.depth < b.depth;
  });
  // A lower queue draws first whatever its distance; within a queue the farthest come first, as
  // blending needs.
  std::sort(transparent_.begin(), transparent_.end(), [](const SlotItem& a, const SlotItem& b) {
    const int qa = a.material->renderQueue(), qb = b.material->renderQueue();
    if (qa != qb) return qa < qb;
    return a.depth > b.depth;
  });
  buildRuns();
  stats_.buildMilliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - buildStart)
          .count();

  if (shadowOn_) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, options_.shadowMapSize, options_.shadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // With culling off both sides cast, so thin or mirrored parts need no special care.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_.id());
    glUniformMatrix4fv(depthLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj_));
    upload<Matrix4>(casterVbo_, casterBuckets_, casterCount_, nullptr);
    for (const Run& run : casterRuns_) {
      const GpuShape& shape = meshes_.shape(run.kind);
      glBindVertexArray(shape.depthVao);
      pointInstances(sizeof(Matrix4), static_cast<size_t>(run.first), true);
      glDrawArraysInstanced(GL_TRIANGLES, 0, shape.vertexCount, run.count);
      ++stats_.drawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(x, y, w, h);
  // glClear ignores the viewport but obeys the scissor, so this keeps the clear inside the
  // camera's rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  if (camera.clearFlags == CameraClearFlags::Skybox ||
      camera.clearFlags == CameraClearFlags::SolidColor) {
    const Color& bg = camera.backgroundColor;
    // A picture keeps the background's alpha, so a stage can stand on the window behind it.
    glClearColor(bg.r, bg.g, bg.b, flipRows ? bg.a : 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clearFlags == CameraClearFlags::Depth) {
    // Keeps the colours of earlier cameras and draws over them; with any other flag nothing is
    // cleared.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glDisable(GL_SCISSOR_TEST);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The engine's world is left-handed: its view flips Z, so front faces wind clockwise (and
  // counter-clockwise again in a picture drawn upside down).
  glEnable(GL_CULL_FACE);
  frontFace_ = flipRows ? GL_CCW : GL_CW;
  glFrontFace(frontFace_);
  glCullFace(GL_BACK);

  // One upload holds the opaque and the transparent instances, so both calls of drawRuns() read
  // the same buffer.
  upload(instanceVbo_, buckets_, instanceCount_, &clearInstances_);
  drawRuns(0, opaqueRuns_, camera, viewProj);

  // Faded walls must show what stands behind them and their own far side.
  glDisable(GL_CULL_FACE);
  drawRuns(opaqueRuns_, runs_.size(), camera, viewProj);
  // Sprites come last, so they blend over everything else, while the depth test still hides them
  // behind solid objects.
  drawSprites(scene, camera, viewProj);
  glBindVertexArray(0);
  glUseProgram(0);
}

// Builds particles and trails as world-space triangles on the CPU and draws them all in one call.
// Culling must already be off, as trail quads can face either way.
void GlRenderer::drawSprites(RenderSystem& scene, const Camera& camera, const Matrix4& viewProj) {
  sprites_.clear();
  const Vector3 right = camera.transform()->right();
  const Vector3 up = camera.transform()->up();
  const Vector3 eye = camera.transform()->position();
  // Takes the centre and two half axes. Built on the camera's right and up, the square faces the
  // viewer.
  auto quad = [&](const Vector3& c, const Vector3& ax, const Vector3& ay, const Color& col) {
    const SpriteVertex v[4] = {{c - ax - ay, {0, 0}, col},
                               {c + ax - ay, {1, 0}, col},
                               {c + ax + ay, {1, 1}, col},
                               {c - ax + ay, {0, 1}, col}};
    sprites_.insert(sprites_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
  };
  for (ParticleSystem* ps : scene.particleSystems()) {
    if (!ps->isActiveAndEnabled()) continue;
    for (const Particle& p : ps->particles()) {
      const float half = p.size * 0.5f;
      Color c = p.color;
      // Fades a particle out over its life: age 1.5 of 2 gives t = 0.75 and leaves a quarter of
      // its alpha. A lifetime of 0 counts as over and leaves none.
      const float t = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
      c.a *= std::clamp(1.0f - t, 0.0f, 1.0f);
      quad(p.position, right * half, up * half, c);
      ++stats_.particles;
    }
  }
  for (Renderer* r : scene.renderers()) {
    auto* trail = dynamic_cast<TrailRenderer*>(r);
    // A trail needs two points for a segment, and this also keeps n - 1 below from being 0.
    if (!trail || !trail->isActiveAndEnabled() || trail->positionCount() < 2) continue;
    const auto& pts = trail->points();
    const size_t n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) {
      // 0 is the oldest point: the tail gets the end width and colour.
      const float t0 = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);
      // With three points the first segment runs from 1 to 0.5 and the second from 0.5 to 0, so
      // neighbours meet with the same width and colour.
      const float t1 = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n - 1);
      const Vector3 a = pts[i].position, b = pts[i + 1].position;
      // Perpendicular to both the segment and the line to the eye, so the ribbon turns its flat
      // side to the camera.
      Vector3 side = glm::cross(b - a, eye - a);
      const float len = glm::length(side);
      // A segment without length, or one pointing straight at the eye, has no side direction;
      // dividing would give invalid numbers.
      if (len < 1e-6f) continue;
      side /= len;
      auto mixc = [&](float t) {
        const Color &s = trail->startColor, &e = trail->endColor;
        return Color{s.r + (e.r - s.r) * t, s.g + (e.g - s.g) * t, s.b + (e.b - s.b) * t,
                     s.a + (e.a - s.a) * t};
      };
      // Half the width, because the quad reaches this far to each side of the line.
      const float w0 = (trail->startWidth + (trail->endWidth - trail->startWidth) * t0) * 0.5f;
      const float w1 = (trail->startWidth + (trail->endWidth - trail->startWidth) * t1) * 0.5f;
      const Color c0 = mixc(t0), c1 = mixc(t1);
      const SpriteVertex v[4] = {{a - side * w0, {0.5f, 0}, c0},
                                 {a + side * w0, {0.5f, 1}, c0},
                                 {b + side * w1, {0.5f, 1}, c1},
                                 {b - side * w1, {0.5f, 0}, c1}};
      sprites_.insert(sprites_.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
  }
  if (sprites_.empty()) return;
  glUseProgram(spriteProgram_.id());
  glUniformMatrix4fv(spriteViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
  setBlend(BlendMode::AlphaBlend);
  // Sprites are tested against depth but do not write it, so overlapping ones do not cut holes in
  // each other.
  glDepthMask(GL_FALSE);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites_.size() * sizeof(SpriteVertex)),
               sprites_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites_.size()));
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine::gl
