#include "engine/backend/gl/GlMeshCache.h"

#include <algorithm>
#include <cstddef>

namespace engine::gl {

GlMeshCache::~GlMeshCache() {
  for (auto& [key, entry] : entries_) release(entry);
}

void GlMeshCache::release(Entry& entry) {
  for (GpuSlot& s : entry.slots) {
    glDeleteBuffers(1, &s.vbo);
    glDeleteVertexArrays(1, &s.vao);
  }
  entry.slots.clear();
}

const std::vector<GpuSlot>& GlMeshCache::slots(const std::shared_ptr<const Mesh>& mesh,
                                               int materialCount) {
  materialCount = std::max(1, materialCount);
  auto it = entries_.find(mesh.get());
  if (it != entries_.end()) {
    // Same address but a different (newer) mesh, or the renderer's slot count changed.
    if (it->second.mesh.lock() == mesh && it->second.materialCount == materialCount)
      return it->second.slots;
    release(it->second);
  } else {
    it = entries_.emplace(mesh.get(), Entry{}).first;
  }
  Entry& entry = it->second;
  entry.mesh = mesh;
  entry.materialCount = materialCount;
  for (int slot = 0; slot < materialCount; ++slot) {
    scratch_.clear();
    appendMeshSlot(*mesh, slot, slot == materialCount - 1, scratch_);
    GpuSlot s;
    s.vertexCount = static_cast<GLsizei>(scratch_.size());
    if (s.vertexCount > 0) {
      glGenVertexArrays(1, &s.vao);
      glGenBuffers(1, &s.vbo);
      glBindVertexArray(s.vao);
      glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Vertex)),
                   scratch_.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, position)));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<void*>(offsetof(Vertex, normal)));
      glBindVertexArray(0);
    }
    entry.slots.push_back(s);
  }
  return entry.slots;
}

void GlMeshCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.mesh.expired()) {
      release(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::gl
