/*
 * Checks that quads appended under the same texture and clip share one draw command, that colours
 * pack to bytes in RGBA order, and that a texture keeps its content when it grows. The first test
 * alternates setState with quad, so a quad belongs to the state set last before it, and then reads
 * the commands, indices and vertices that have built up in the list.
 */
#include <gtest/gtest.h>

#include "engine/ui/DrawList.h"

using namespace engine;

namespace {
void quad(DrawList& list, uint32_t color = 0xffffffffu) {
  const Vector2 p[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const Vector2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  list.addQuad(p, uv, color);
}
}  // namespace

TEST(UIDrawList, CommandsBreakOnTextureOrClipAndBatchOtherwise) {
  UITexture atlas("atlas", 4, 4);
  const UIClipRect clipA{0, 0, 100, 100};
  const UIClipRect clipB{0, 0, 50, 50};
  DrawList list;
  list.setState(nullptr, nullptr);
  quad(list);
  quad(list);
  list.setState(&atlas, nullptr);
  quad(list);
  list.setState(&atlas, &clipA);
  quad(list);
  list.setState(&atlas, &clipA);  // same state: same command
  quad(list);
  list.setState(&atlas, &clipB);
  quad(list);
  // Six quads fall into runs of 2, 1, 2 and 1, and a quad adds 4 vertices and 6 indices. The third
  // command therefore starts at index (2 + 1) * 6 = 18.
  ASSERT_EQ(list.commands.size(), 4u);
  EXPECT_EQ(list.commands[0].texture, kWhiteTexture);
  EXPECT_EQ(list.commands[0].indexCount, 12u);
  EXPECT_EQ(list.commands[1].texture, atlas.id());
  EXPECT_FALSE(list.commands[1].clipped);
  EXPECT_TRUE(list.commands[2].clipped);
  EXPECT_EQ(list.commands[2].indexOffset, 18u);
  EXPECT_EQ(list.commands[2].indexCount, 12u);
  EXPECT_EQ(list.commands[3].clip, clipB);
  EXPECT_EQ(list.indices.size(), 36u);
  EXPECT_EQ(list.vertices.size(), 24u);
  ASSERT_EQ(list.textures.size(), 2u);
  EXPECT_EQ(list.textures[1], &atlas);
  // The last quad's indices point at its own vertices.
  EXPECT_EQ(list.indices[30], 20u);
}

TEST(UIDrawList, ColourPacksInMemoryOrderRGBA) {
  const uint32_t c = packColor(Color{1.0f, 0.0f, 0.5f, 0.25f});
  const auto* bytes = reinterpret_cast<const uint8_t*>(&c);
  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[1], 0);
  // 0.5 * 255 is 127.5 and packs as 128, so the value is rounded, not cut off; likewise 0.25 gives
  // 63.75 and then 64.
  EXPECT_EQ(bytes[2], 128);
  EXPECT_EQ(bytes[3], 64);
  EXPECT_NEAR(unpackColor(c).b, 0.5f, 0.01f);
}

TEST(UITexture, GrowthKeepsRowsAndBumpsVersion) {
  UITexture t("glyphs", 2, 2);
  EXPECT_NE(t.id(), kWhiteTexture);
  t.mutablePixels()[0] = 7;
  t.markDirty(0, 1);
  const uint64_t v = t.version();
  t.resize(2, 4);
  EXPECT_GT(t.version(), v);
  EXPECT_EQ(t.height(), 4);
  EXPECT_EQ(t.pixels()[0], 7);
  EXPECT_EQ(t.pixels().size(), 2u * 4u * 4u);
  EXPECT_EQ(t.dirtyBottom(), 4);
  const auto& white = UITexture::white();
  EXPECT_EQ(white->id(), kWhiteTexture);
  EXPECT_EQ(white->pixels()[3], 255);
}
