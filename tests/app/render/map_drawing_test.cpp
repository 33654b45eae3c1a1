// Where the corner map puts a marker: north up, east right, held at the border or left out.

#include "app/render/map_drawing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "world/scenes/game_world.h"
#include "world/terrain/landscape.h"

namespace {

TEST(CornerMapTest, MarkersLieNorthUpAndAreHeldAtTheBorderOnlyWhenAsked) {
  // A 200-pixel map over 100 world units around (50, 50), at 2 pixels per minimap unit.
  app::CornerView view{{100.f, 100.f}, {300.f, 300.f}, 50.f, 50.f, 100.f, 2.f};
  struct Case {
    const char* what;
    float x, z;
    bool offScreen;
    std::optional<ImVec2> centre;
    float size;
    bool atBorder;
  };
  const Case cases[] = {
      {"at the centre", 50.f, 50.f, false, ImVec2{200.f, 200.f}, 20.f, false},
      {"north is up", 50.f, 70.f, false, ImVec2{200.f, 160.f}, 20.f, false},
      {"east is right", 75.f, 50.f, false, ImVec2{250.f, 200.f}, 20.f, false},
      {"on the edge still inside", 100.f, 50.f, false, ImVec2{300.f, 200.f}, 20.f, false},
      {"off the map, left out", 150.f, 50.f, false, std::nullopt, 0.f, false},
      // Held 3 units (6 px) plus half its 8-unit (16 px) edge in from the right border.
      {"off east, held", 150.f, 50.f, true, ImVec2{286.f, 200.f}, 16.f, true},
      // Along the way to the target: far north-east and twice as far north as east.
      {"off north-east, held", 100.f, 150.f, true, ImVec2{243.f, 114.f}, 16.f, true},
  };
  for (const Case& c : cases) {
    const auto mark = app::PlaceOnCornerMap(view, c.x, c.z, 10.f, c.offScreen, 3.f, 8.f);
    ASSERT_EQ(mark.has_value(), c.centre.has_value()) << c.what;
    if (!mark) continue;
    EXPECT_NEAR(mark->centre.x, c.centre->x, 1e-3f) << c.what;
    EXPECT_NEAR(mark->centre.y, c.centre->y, 1e-3f) << c.what;
    EXPECT_EQ(mark->size, c.size) << c.what;
    EXPECT_EQ(mark->atBorder, c.atBorder) << c.what;
  }
}

TEST(CornerMapTest, AnEmptyMapPlacesNothing) {
  app::CornerView flat{{100.f, 100.f}, {100.f, 300.f}, 0.f, 0.f, 100.f, 1.f};
  EXPECT_FALSE(app::PlaceOnCornerMap(flat, 0.f, 0.f, 10.f, true, 0.f, 10.f));
  app::CornerView noSpan{{0.f, 0.f}, {100.f, 100.f}, 0.f, 0.f, 0.f, 1.f};
  EXPECT_FALSE(app::PlaceOnCornerMap(noSpan, 0.f, 0.f, 10.f, true, 0.f, 10.f));
}

TEST(CornerMapTest, EveryMarkerKindTheWorldUsesHasAnIcon) {
  for (const char* sprite : {"MapIcon_Player", "MapIcon_Home", "MapIcon_Prey", "MapIcon_Foe"}) {
    EXPECT_TRUE(app::IsMapIcon(sprite)) << sprite;
  }
  EXPECT_FALSE(app::IsMapIcon("mapicon_home"));
  EXPECT_FALSE(app::IsMapIcon("miniMap"));
}

}  // namespace

namespace {

TEST(MapPictureTest, WaterIsBlueWhereItLiesWithNorthAtTheTop) {
  const auto world = world::GameWorld::Default();
  ASSERT_NE(world, nullptr);
  const world::Landscape& land = world->landscape;
  constexpr int kSize = 64;
  const std::vector<uint8_t> pixels = app::MapPicturePixels(land, kSize);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kSize * kSize * 4));
  const float half = land.halfSize();
  const float step = 2.f * half / kSize;
  int water = 0, ground = 0;
  for (int row = 0; row < kSize; ++row) {
    for (int column = 0; column < kSize; ++column) {
      const float x = -half + (column + 0.5f) * step;
      const float z = half - (row + 0.5f) * step;
      const uint8_t* p = &pixels[static_cast<size_t>((row * kSize + column) * 4)];
      EXPECT_EQ(p[3], 255);
      const bool blue = p[2] > p[0] && p[2] > p[1];
      if (land.IsWater(x, z)) {
        ++water;
        EXPECT_TRUE(blue) << x << ", " << z;
      } else {
        ++ground;
        EXPECT_FALSE(blue) << x << ", " << z;
      }
    }
  }
  // The world has both, so the walk above tested something.
  EXPECT_GT(water, 0);
  EXPECT_GT(ground, water);
}

}  // namespace
