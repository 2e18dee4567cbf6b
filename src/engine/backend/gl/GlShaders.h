#pragma once

namespace engine::gl::shaders {

// Lit and unlit surfaces share the vertex stage.
extern const char* const kSurfaceVertex;
extern const char* const kLitFragment;
extern const char* const kUnlitFragment;
// Depth only, for the directional light's shadow map.
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
// Camera-facing particle quads and trail strips, coloured per vertex.
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;

}  // namespace engine::gl::shaders
